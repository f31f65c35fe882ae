#include "platform/os/folders.h"

#include "platform/os/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {
namespace {

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  std::string home = GetEnv("HOME");
  if (home.empty()) {
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) home = "/";
  return StripTrailingSlashes(home);
}

// XDG base folders must be absolute; a relative one is ignored.
std::string XdgBase(const char* variable, const char* fallback_under_home) {
  std::string v = GetEnv(variable);
  if (!v.empty() && v[0] == '/') return StripTrailingSlashes(v);
  return HomeFolder() + fallback_under_home;
}

// "$HOME/x" or "${HOME}/x" relative to home, or an absolute path; else "".
std::string ExpandHome(const std::string& value) {
  for (const char* prefix : {"$HOME", "${HOME}"}) {
    std::string p = prefix;
    if (value.compare(0, p.size(), p) == 0 && (value.size() == p.size() || value[p.size()] == '/'))
      return StripTrailingSlashes(HomeFolder() + value.substr(p.size()));
  }
  if (!value.empty() && value[0] == '/') return StripTrailingSlashes(value);
  return "";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file (shell syntax:
// NAME="value" with backslash escapes); the last assignment wins.
std::string DocumentsFromUserDirs(const std::string& file) {
  // Read without waiting: a FIFO in the file's place would hold the start-up.
  const WholeFile whole = ReadWholeFile(file, 1u << 20);
  if (!whole.Ok()) return "";
  std::istringstream in(whole.Bytes);
  const std::string name = "XDG_DOCUMENTS_DIR";
  std::string result;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] == '#') continue;
    if (line.compare(i, name.size(), name) != 0) continue;
    i += name.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          value += line[++i];
        } else if (line[i] == '"') {
          closed = true;
          break;
        } else {
          value += line[i];
        }
      }
      if (!closed) continue;
    } else {
      std::size_t end = line.find_first_of(" \t#", i);
      value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }
    std::string path = ExpandHome(value);
    if (!path.empty()) result = path;
  }
  return result;
}

// Where a write to path lands: the file its chain of symbolic links ends at
// (made when missing), else path itself; still a link when the chain does
// not end.
std::string FinalTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) break;
    std::string next(buf.data(), static_cast<std::size_t>(n));
    if (next[0] != '/') {
      const std::size_t slash = target.rfind('/');
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  return target;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// ".<name>.tmp<pid>_<n>_<ticks>": every writer's temporary file beside its target.
std::string TempNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::string base = FileNameOnly(path);
  const std::string dir = FolderOf(path);
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return (dir == "/" ? "" : dir) + "/." + base + ".tmp" + std::to_string(::getpid()) + "_" +
         std::to_string(counter++) + "_" + std::to_string(ticks % 1000000);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id when name is exactly a temporary file's name, else 0.
pid_t TempFileWriter(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  const std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string_view::npos || tmp < 2) return 0;  // the target's name is not empty
  const std::string_view tail = name.substr(tmp + 4);
  const std::size_t first = tail.find('_');
  const std::size_t second = first == std::string_view::npos ? first : tail.find('_', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view pid = tail.substr(0, first);
  if (!AllDigits(pid) || !AllDigits(tail.substr(first + 1, second - first - 1)) || !AllDigits(tail.substr(second + 1)))
    return 0;
  if (pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// When the process now holding pid started, in the wall clock's seconds;
// nullopt when that cannot be told.
std::optional<double> ProcessStart(pid_t pid) {
  const WholeFile stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", 4096);
  if (!stat.Ok()) return std::nullopt;
  // The command name may hold spaces and parentheses: fields count from the last ")".
  const std::size_t close = stat.Bytes.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.Bytes.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22; ++n) {
    if (!(fields >> field)) return std::nullopt;
  }
  if (!AllDigits(field)) return std::nullopt;
  const long hz = ::sysconf(_SC_CLK_TCK);
  timespec real {}, boot {};
  if (hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
    return std::nullopt;
  const double booted = (real.tv_sec - boot.tv_sec) + (real.tv_nsec - boot.tv_nsec) * 1e-9;
  return booted + std::stod(field) / static_cast<double>(hz);
}

// Whether the process that wrote a temporary file last changed at mtime may
// still be at work: a process of that id runs and started before then.
bool WriterMayRun(pid_t pid, const struct timespec& mtime) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  const std::optional<double> started = ProcessStart(pid);
  if (!started) return true;
  // The clocks behind the two times differ by a little; a file is only
  // taken for another process's when it is clearly older than this one.
  constexpr double kSlackSeconds = 5.0;
  return *started <= mtime.tv_sec + mtime.tv_nsec * 1e-9 + kSlackSeconds;
}

// A copy is of a file the program ships; nothing near this size.
constexpr std::uintmax_t kLargestCopy = 256u << 20;

std::string Reason(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The one way the program replaces a file: the bytes go to a new file beside
// the target, synced, which then takes the target's name in one step. A
// symbolic link is written through, and a file that was there keeps its
// permissions and, where allowed, its owner. With replace false an existing
// target is kept and the call fails. On failure errno tells why and, given
// why, a sentence names the file or folder.
bool ReplaceByRename(const std::string& path, std::string_view bytes, unsigned newFileMode, bool replace,
                     std::string* why) {
  if (path.empty()) {
    errno = EINVAL;
    if (why) *why = std::strerror(EINVAL);
    return false;
  }
  const std::string target = FinalTarget(path);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {  // links in a ring
    if (why) *why = Reason(path, ELOOP);
    errno = ELOOP;
    return false;
  }
  const std::string dir = FolderOf(target);
  RemoveStaleTempFiles(dir);

  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = TempNameBeside(target);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode & 07777);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    if (why) *why = Reason("cannot create a file in " + dir, error);
    errno = error;
    return false;
  }

  int error = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) error = EISDIR;
    else if (!replace) error = EEXIST;
    else {
      // The owner first: changing it may clear the set-id bits the mode restores.
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)!::fchown(fd, old.st_uid, old.st_gid);
      (void)::fchmod(fd, old.st_mode & 07777);
    }
  }
  for (std::size_t done = 0; !error && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error) {
    // link() refuses an existing name, so a file that appeared meanwhile stays.
    const int placed = replace ? ::rename(tmp.c_str(), target.c_str()) : ::link(tmp.c_str(), target.c_str());
    if (placed != 0) error = errno;
  }
  if (error || !replace) ::unlink(tmp.c_str());
  if (error) {
    if (why) *why = Reason(target, error);
    errno = error;
    return false;
  }
  // Make the new name itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace

std::string UserHomeFolder() { return HomeFolder(); }

std::string LocalAppDataFolder() { return XdgBase("XDG_DATA_HOME", "/.local/share"); }

std::string DocumentsFolder() {
  std::string direct = ExpandHome(GetEnv("XDG_DOCUMENTS_DIR"));
  if (!direct.empty()) return direct;
  std::string from_file = DocumentsFromUserDirs(XdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  if (!from_file.empty()) return from_file;
  return HomeFolder() + "/Documents";
}

std::string ProgramFileFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) break;
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string exe(buf.data(), static_cast<std::size_t>(n));
      const std::string deleted = " (deleted)";
      if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
      std::size_t slash = exe.rfind('/');
      if (slash != std::string::npos) return exe.substr(0, slash + 1);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string("./") : StripTrailingSlashes(cwd) + (cwd == "/" ? "" : "/");
}

std::string GetSpecialFolderPath(int csidl) {
  switch (csidl) {
    case kCsidlPersonal: return DocumentsFolder();
    case kCsidlLocalAppData: return LocalAppDataFolder();
    default: return "";
  }
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return DirectoryExists(path);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& src, const std::string& dst, bool overwrite) {
  if (src.empty() || dst.empty()) return false;
  // Without waiting: a FIFO source is refused, not read.
  const WholeFile source = ReadWholeFile(src, kLargestCopy);
  if (!source.Ok() || !source.Stat) return false;
  return ReplaceByRename(dst, source.Bytes, source.Stat->st_mode & 0777, overwrite, nullptr);
}

std::string FileNameOnly(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, unsigned newFileMode, std::string* why) {
  return ReplaceByRename(path, bytes, newFileMode, true, why);
}

int RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  const int dfd = ::dirfd(dir);
  const uid_t me = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = TempFileWriter(entry->d_name);
    if (writer <= 0) continue;
    struct stat st {};
    if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only this user's plain files: never a link, a folder or another user's file.
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    if (WriterMayRun(writer, st.st_mtim)) continue;
    if (::unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace os
