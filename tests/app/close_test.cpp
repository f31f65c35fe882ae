// The program's close: the wave editor is asked first, a cancelled close
// changes nothing, and a second request while it asks adds no question; a
// close from a signal asks nothing (a box open then counts as answered) and
// tells on standard error what it lost. Every close ends a recording as the
// recorder's own close does, and tells the files it could not write in one
// message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/windows.h"
#include "engine/device_fixture.h"
#include "engine/startup_fixture.h"
#include "generator/generator_form.h"
#include "generator/wave_editor.h"
#include "recorder/recorder_fixture.h"
#include "support/program_states.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string ReadFile(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Scripted answers that first let `during` happen while the question is open.
struct AskedThen : ScriptedDialogs {
  explicit AskedThen(std::function<void()> d) : during(std::move(d)) {}
  int Message(const MessageRequest& r) override {
    if (auto d = std::exchange(during, nullptr)) d();
    return ScriptedDialogs::Message(r);
  }
  std::function<void()> during;
};

void Signal() {
  ::raise(SIGTERM);
  Application->ProcessMessages();
}

// A fixture whose program closes on termination signals.
template <class Base>
class SignalsClose : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(CloseOnTerminationSignals());
  }
  bool Ended() { return this->harness_->PumpUntil([] { return Application->Terminated(); }, 3000); }
};

class CloseTest : public SignalsClose<device_test::DeviceTest> {
 protected:
  int GeneratorPackets() const {
    int n = 0;
    for (const auto& w : Writes()) n += w.size() == 7 && w[0] == 0x0E && w[1] == 0x05;
    return n;
  }
};

TEST_F(CloseTest, CancelledCloseChangesNothingAndASignalCloseTellsOfTheLostWave) {
  OpenDevice();
  const std::string ini = Form1_fgen->GeneratorIni->FileName();
  std::ofstream(ini) << "[Calibration]\nGain=5\n";
  Wave_editor1->Memo1->SetText("0\r\n255");
  // A signal, then the close box, arrives while the question is open; the
  // answer is Cancel. (The signal first: it must not leave the close box's
  // question unasked.)
  for (auto second : {Signal, +[] { Form1->Close(); }}) {
    Wave_editor1->Memo1->SetModified(true);
    Device().ClearLog();
    AskedThen dialogs(second);
    dialogs.AnswerMessage(mrCancel);
    CaptureStderr();
    Form1->Close();
    harness_->Pump(50);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(dialogs.CountMessages("Save changes to file?"), 1);
    EXPECT_FALSE(Application->Terminated());
    // The editor is in sight with its text; the generator's engine window,
    // which has nothing to show, stays hidden; output and file untouched.
    EXPECT_TRUE(Wave_editor1->Visible());
    EXPECT_FALSE(Form1_fgen->Visible());
    EXPECT_EQ(Wave_editor1->Memo1->Text(), "0\r\n255");
    EXPECT_EQ(GeneratorPackets(), 0);
    EXPECT_EQ(ReadFile(ini), "[Calibration]\nGain=5\n");
  }
  // A signal with no question open: nothing asked, the program ends.
  CaptureStderr();
  Signal();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(GetCapturedStderr(), "darvik48: Wave Editor: the edited wave was not saved\n");
  EXPECT_TRUE(Dialogs().Messages().empty());
  EXPECT_GT(GeneratorPackets(), 0);
  EXPECT_NE(ReadFile(ini).find("[MainForm]"), std::string::npos);
}

TEST_F(CloseTest, SignalsDuringACalibrationCloseOnceAndTellTheVerdict) {
  ScopeState().DocumentsFolder = harness_->Home().Path() + "/";
  Device().SetResponse(SimFrontEnd{}.AsResponse());
  OpenDevice();
  QTimer::singleShot(0, [] {
    Signal();
    Signal();
  });
  CaptureStderr();
  Form1->Calibration().calibrate();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(GetCapturedStderr(),
            "darvik48: CALIBRATION FAILED. Please check 'Calibration.log' file for more details\n");
  EXPECT_TRUE(Dialogs().Messages().empty());
}

// ---- A box open when the signal comes

struct OpenBoxCase {
  const char* name;
  bool ch2Stuck, logUnwritable;  // the calibration fails; a folder in the report's place
  const char* told;              // the verdict, on standard error
  int offs2;                     // the new record's CH2 offset, kept in the settings file
};
class OpenBoxSignalTest : public CloseTest, public ::testing::WithParamInterface<OpenBoxCase> {};

// The calibration's closing boxes are real ones that nobody answers (should
// one stay, someone presses OK after three seconds): the signal's close
// counts them as answered, keeps the new record and ends within a second.
TEST_P(OpenBoxSignalTest, SignalEndsTheProgramAndKeepsTheNewRecord) {
  const OpenBoxCase& c = GetParam();
  const std::string log = harness_->Home().Path() + "/Calibration.log";
  ScopeState().DocumentsFolder = harness_->Home().Path() + "/";
  if (c.logUnwritable) std::filesystem::create_directories(log);
  OpenDevice();
  SimFrontEnd model;
  model.Ch1 = {.Zero3V = 120, .Slope3V = 1, .Zero1V = 100, .Slope1V = 2, .Stuck = {}};
  model.Ch2 = {.Zero3V = 130, .Slope3V = 7, .Zero1V = 170, .Slope1V = 3, .Stuck = {}};
  if (c.ch2Stuck) model.Ch2.Stuck = 0;
  Device().SetResponse(model.AsResponse());
  const std::string ini = Form1->ScopeIni->FileName();
  SetDialogAnswerer(nullptr);  // the harness puts its own back
  using SteadyClock = std::chrono::steady_clock;
  std::optional<SteadyClock::time_point> signalled;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && !signalled) signalled = SteadyClock::now(), ::raise(SIGTERM);
    else if (box && SteadyClock::now() - *signalled > std::chrono::seconds(3)) box->buttons().front()->click();
  });
  watch.start(10);
  CaptureStderr();
  Form1->Calibration().calibrate();
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(signalled.has_value());
  EXPECT_LT(SteadyClock::now() - *signalled, std::chrono::milliseconds(1000));
  std::istringstream err(GetCapturedStderr());
  std::string told;
  for (std::string line; std::getline(err, line);)
    if (line.rfind("darvik48: ", 0) == 0) told += line.substr(10) + "\n";
  EXPECT_EQ(told, (c.logUnwritable ? "Unable to write to " + log + "\n" : "") + c.told + "\n");
  TIniFile kept(ini);
  EXPECT_EQ(kept.ReadString("Calibration", "offs_1", ""), "120");
  EXPECT_EQ(kept.ReadString("Calibration", "offs_2", ""), std::to_string(c.offs2));
  EXPECT_EQ(kept.ReadString("Status", "Running", ""), "0");
}

const char* const kSucceeded = "Calibration completed successfully.";
INSTANTIATE_TEST_SUITE_P(
    CalibrationBoxes, OpenBoxSignalTest,
    ::testing::Values(OpenBoxCase{"Succeeded", false, false, kSucceeded, 130},
                      OpenBoxCase{"Failed", true, false,
                                  "CALIBRATION FAILED. Please check 'Calibration.log' file for more details", 59},
                      OpenBoxCase{"ReportUnwritable", false, true, kSucceeded, 130}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A recording under way

using Closer = std::pair<const char*, void (*)()>;
class RecordingCloseTest : public SignalsClose<recorder_test::RecorderDemoTest>,
                           public ::testing::WithParamInterface<Closer> {};

// However the program closes, the AutoSave log ends as the recorder's own
// close ends it: an empty line, the stop time and the annotation.
TEST_P(RecordingCloseTest, TheAutoSaveLogGetsItsClosingLines) {
  Rec().Show();
  Form_9rec->Memo1->Lines().Add("Pump test");
  RecorderState().RecNoteX = 100;
  RecorderState().RecNoteY = 80;
  Form_9rec->Button1->Click();
  Dialogs().AnswerFile(DocPath("log.txt"));
  Rec().N2->Click();
  Rec().SpeedButtonRun->Click();
  ASSERT_EQ(Tick(30), 30);
  GetParam().second();
  ASSERT_TRUE(Ended());
  std::vector<std::string> lines = recorder_test::Lines(recorder_test::ReadFile(DocPath("log.txt")));
  ASSERT_EQ(lines.size(), 12u + 30u + 8u);
  EXPECT_EQ(lines[12 + 29].rfind("29\t", 0), 0u);
  EXPECT_EQ(lines[12 + 31].rfind("STOP:  \t", 0), 0u);
  lines[12 + 31] = "STOP";
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12 + 30, lines.end()),
            (std::vector<std::string>{"", "STOP", "COMMENT", "1", "100", "80", "0", "Pump test"}));
}

INSTANTIATE_TEST_SUITE_P(Closers, RecordingCloseTest,
                         ::testing::Values(Closer{"RecorderCloseBox", [] { Form1_rec->Close(); }},
                                           Closer{"Signal", Signal}, Closer{"ScopeWindowClose", [] { Form1->Close(); }}),
                         [](const auto& info) { return std::string(info.param.first); });

// ---- Files the close cannot write

struct UnwritableCase {
  const char* name;
  bool lastSettings, generator, main;  // which settings files have a folder in their place
  bool bySignal;
};
class UnwritableFilesTest : public SignalsClose<startup_test::StartupTest>,
                            public ::testing::WithParamInterface<UnwritableCase> {};

// One cause, one message: the close names every file it could not write in
// one box, or, closed by a signal, in one line on standard error.
TEST_P(UnwritableFilesTest, TheCloseTellsThemInOneMessage) {
  const UnwritableCase& c = GetParam();
  StartAndRun();
  Form1->SaveRecallLastSettings1->Click();
  std::vector<std::string> unwritable;
  for (const auto& [refused, path] : {std::pair{c.lastSettings, ScopeState().DataFolder + "settings48.ini"},
                                      {c.generator, Form1_fgen->GeneratorIni->FileName()}, {c.main, IniPath()}})
    if (refused) {
      std::filesystem::remove(path);
      std::filesystem::create_directories(path);
      unwritable.push_back(path);
    }
  std::string expected = "Unable to write to these files:";
  for (const std::string& path : unwritable) expected += "\r" + path;
  Dialogs().ClearRecords();
  CaptureStderr();
  if (c.bySignal) Signal();
  else Form1->Close();
  ASSERT_TRUE(Ended());
  const std::string err = GetCapturedStderr();
  if (c.bySignal) std::replace(expected.begin(), expected.end(), '\r', ' ');
  EXPECT_EQ(err, c.bySignal ? "darvik48: " + expected + "\n" : "");
  ASSERT_EQ(Dialogs().Messages().size(), c.bySignal ? 0u : 1u);
  if (!c.bySignal) EXPECT_EQ(Dialogs().Messages()[0].Text, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFilesTest,
                         ::testing::Values(UnwritableCase{"GeneratorAndMain", false, true, true, false},
                                           UnwritableCase{"AllThree", true, true, true, false},
                                           UnwritableCase{"AllThreeBySignal", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
