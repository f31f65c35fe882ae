// Every Save of the program over a file the user already has: the file keeps
// who may read it, a symbolic link stays a link with its target rewritten,
// and what a killed save left beside it goes at the next save there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bode/bode_plot.h"
#include "engine/files/files_controller.h"
#include "engine/main_form.h"
#include "engine/persistence/persistence_controller.h"
#include "engine/scope_state.h"
#include "generator/wave_editor.h"
#include "generator/wave_sequence.h"
#include "io_test_files.h"
#include "recorder/recorder_form.h"
#include "support/held_startup_test.h"
#include "support/program_states.h"

namespace {

using io_test::ReadBytes;
namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

void Write(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SavingOverFiles : public HeldStartupTest {
 protected:
  void SetUp() override {
    HeldStartupTest::SetUp();
    ScopeState().DocumentsFolder = harness_->Home().Path() + "/Documents/";
    fs::create_directories(ScopeState().DocumentsFolder);
  }
  std::string Docs() const { return ScopeState().DocumentsFolder; }
};

TEST_F(SavingOverFiles, EveryWriterKeepsTheModeWritesThroughALinkAndClearsLeftovers) {
  struct Case {
    std::string what;
    std::string name;  // with the extension the dialog would add
    std::function<void()> save;
  };
  const std::vector<Case> cases = {
      {"scope picture PNG", "pic.png", [] { Form1->Files().SaveClick(Form1); }},
      {"scope picture BMP", "pic.bmp", [] { Form1->Files().SaveClick(Form1); }},
      {"scope data", "scope.txt", [] { Form1->Files().SaveDSOData1Click(Form1); }},
      {"spectrum table", "spectrum.txt", [] { Form1->Files().SaveDataAs1Click(Form1); }},
      {"waveform export", "wave.lib", [] { Form1->Files().ExportWaveformCH11Click(Form1); }},
      {"history", "past.hst", [] { Form1->Persistence().SaveHistory1Click(Form1); }},
      {"recorder picture", "rec.png", [] { Form1_rec->SaveClick(Form1_rec); }},
      {"recorder data", "rec.txt", [this] {
         RecorderState().RecPos = 3;
         Form1_rec->N1Click(Form1_rec);
       }},
      {"Bode picture", "bode.png", [] { Bode_plot->SaveImage1Click(Bode_plot); }},
      {"Bode data", "bode.txt", [] { Bode_plot->SaveData1Click(Bode_plot); }},
      {"wave editor library", "edit.lib", [] { Wave_editor1->SaveAs1Click(nullptr); }},
      {"wave editor bitmap", "edit.bmp", [] { Wave_editor1->SaveAsBitmap1Click(nullptr); }},
      {"wave sequence", "seq.txt", [] { Form900->Saveas1Click(nullptr); }},
  };
  Wave_editor1->Memo1->Lines().Add("0.5");
  Form900->Memo1->Lines().Add("1");
  Bode_plot->Memo1->Lines().Add("1000 Hz");
  // One case at a time, so that a failed one does not end the others.
  const auto check = [this](const Case& c) {
    const std::string path = Docs() + c.name;

    // A private file, with what a killed save left beside it and a name
    // that only looks like such a leftover.
    const std::string stem = Docs() + "." + c.name + ".tmp" + std::to_string(EndedProcess());
    Write(path, "old", 0600);
    Write(stem + "_0_123", "half", 0600);
    Write(stem + "_0_123.bak", "mine", 0600);
    harness_->Dialogs().AnswerFile(path);
    c.save();
    const std::string saved = ReadBytes(path);
    EXPECT_NE(saved, "old");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_FALSE(fs::exists(stem + "_0_123"));
    EXPECT_EQ(ReadBytes(stem + "_0_123.bak"), "mine");

    // A link to a file elsewhere: the link stays, its target gets the bytes.
    const std::string link = Docs() + "link-" + c.name;
    const std::string target = harness_->Home().Path() + "/elsewhere/" + c.name;
    fs::create_directories(fs::path(target).parent_path());
    Write(target, "old", 0640);
    fs::create_symlink("../elsewhere/" + c.name, link);
    harness_->Dialogs().AnswerFile(link);
    c.save();
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../elsewhere/" + c.name);
    EXPECT_EQ(ReadBytes(target), saved);
    EXPECT_EQ(ModeOf(target), 0640u);

    for (const auto& shown : harness_->Dialogs().Messages()) ADD_FAILURE() << shown.Text;
    EXPECT_EQ(harness_->Dialogs().PendingAnswers(), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

}  // namespace
