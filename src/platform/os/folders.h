// Special folders (XDG) and the few file operations the program needs from the
// system. Paths use "/"; folders come without a trailing "/" unless said.
#pragma once

#include <string>
#include <string_view>

namespace os {

// Shell special-folder ids the program asks for.
constexpr int kCsidlPersonal = 5;       // the user's documents
constexpr int kCsidlLocalAppData = 28;  // per-user application data

// $HOME, else the home folder of the user's password entry.
std::string UserHomeFolder();
// $XDG_DATA_HOME, else ~/.local/share.
std::string LocalAppDataFolder();
// $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of user-dirs.dirs in
// $XDG_CONFIG_HOME (or ~/.config) with $HOME expanded, else ~/Documents.
std::string DocumentsFolder();
// The folder of the running program, with a trailing "/".
std::string ProgramFileFolder();
// 5: documents, 28: local application data; other ids: "".
std::string GetSpecialFolderPath(int csidl);

// Creates the folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// An existing file that is not a folder.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Removes a file (not a folder); true when it was removed.
bool DeleteFile(const std::string& path);
// Copies src to dst as WriteWholeFile writes, a new dst getting src's
// permission bits; with overwrite false an existing dst is kept and the call
// fails. (Note: the reverse sense of the Windows call's "fail if exists".)
bool CopyFile(const std::string& src, const std::string& dst, bool overwrite);
// Every writer of a whole file goes through here. The bytes are written to
// a temporary file beside the file, synced, then renamed over it, so the
// file holds either its old or its new content. A symbolic link is written
// through: the file it leads to gets the bytes and the link stays. A file
// that was there keeps its permissions and, where allowed, its owner; a new
// one gets newFileMode less the umask. False when anything failed (the old
// file is then left as it was; errno tells why, and why, when given, gets a
// sentence naming the file or folder).
bool WriteWholeFile(const std::string& path, std::string_view bytes, unsigned newFileMode = 0644,
                    std::string* why = nullptr);
// Removes from the folder the temporary files ".<name>.tmp<pid>_<n>_<ticks>"
// that writers killed before their rename left: only this user's plain files
// of exactly that name whose process no longer runs (a process now holding
// the id that started after the file was last written is another one).
// Nothing else is touched. The number removed.
int RemoveStaleTempFiles(const std::string& folder);

// The last part of a path: "/a/b.txt" gives "b.txt".
std::string FileNameOnly(const std::string& path);

}  // namespace os
