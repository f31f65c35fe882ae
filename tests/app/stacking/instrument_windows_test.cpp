// The windows the user moves between, as the X server shows them with a
// window manager: the window asked for ends in front and active, the scope
// window keeps its place however often the recorder takes it over, and the
// tool windows first open clear of the main window's menus.
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bode/bode_plot.h"
#include "bode/bode_state.h"
#include "engine/main_form.h"
#include "engine/measurement_window.h"
#include "engine/notice_dialogs.h"
#include "generator/fine_tune.h"
#include "generator/generator_form.h"
#include "generator/more_functions.h"
#include "generator/wave_editor.h"
#include "generator/wave_sequence.h"
#include "platform/ui/menus.h"
#include "platform/ui/window_place.h"
#include "recorder/recorder_form.h"
#include "support/app_harness.h"
#include "support/program_states.h"
#include "x_session.h"

namespace {

std::string Describe(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" + std::to_string(r.x()) + ", " +
         std::to_string(r.y()) + ")";
}

// The screen's free area once the window manager has put up its task bar.
QRect FreeArea(AppHarness& app) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  app.PumpUntil([&] { return screen->availableGeometry().height() < screen->geometry().height(); }, 5000);
  return screen->availableGeometry();
}

// True once the window manager has framed the shown window and it has held
// still for a while.
bool Settled(AppHarness& app, const QWidget& w) {
  const auto framed = [&] { return w.isVisible() && w.frameGeometry().size() != w.geometry().size(); };
  if (!app.PumpUntil(framed, 5000)) return false;
  for (int i = 0; i < 20; ++i) {
    const QRect before = w.frameGeometry();
    app.Pump(200);
    if (w.frameGeometry() == before) return true;
  }
  return false;
}

#define SKIP_WITHOUT_X()                                                                       \
  if (XSessionProblem.rfind("no X server", 0) == 0) GTEST_SKIP() << XSessionProblem;          \
  ASSERT_TRUE(XSessionProblem.empty()) << XSessionProblem

AppHarness::Options RealTime() {
  AppHarness::Options options;
  options.RealClock = true;  // the window manager and the X server keep real time
  return options;
}

}  // namespace

// "Circuit Analyzer" on the scope window and on the recorder: the Bode
// Plotter shows, its hint opens over it and centred on it, and after OK the Bode Plotter is in
// front of the window it was asked from and active; the recorder keeps its
// own instrument button pressed.
TEST(InstrumentWindows, CircuitAnalyzerLeavesTheBodePlotterInFrontAndActive) {
  SKIP_WITHOUT_X();
  AppHarness app(RealTime());
  Form1->Timer3->SetEnabled(false);  // no start-up notices in between
  struct Case {
    const char* from;
    TForm* window;
    std::function<void()> open;   // brings the window up
    std::function<void()> press;  // its "Circuit Analyzer"
  };
  const Case cases[] = {
      {"the scope window", Form1, [] { Form1->Show(); }, [] { Form1->SpeedButton26->Click(); }},
      {"the recorder", Form1_rec, [] { Form1->SpeedButton27->Click(); }, [] { Form1_rec->SpeedButton3->Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Bode_plot->Hide();
    c.open();
    ASSERT_TRUE(MakeActive(app, *c.window->Widget()));
    const auto where = [&] {
      QWidget* active = QApplication::activeWindow();
      return "the Bode Plotter at " + std::to_string(StackingIndex(*Bode_plot->Widget())) + ", " + c.from + " at " +
             std::to_string(StackingIndex(*c.window->Widget())) + ", active: " +
             (active ? active->windowTitle().toStdString() : std::string("none"));
    };
    const auto bodeInFront = [&] {
      const int from = StackingIndex(*c.window->Widget());
      return from >= 0 && StackingIndex(*Bode_plot->Widget()) > from;
    };
    app.BodeState().Bodehelp = 1;
    bool hinted = false;
    app.Dialogs().AnswerModal([&](TForm& f) {
      hinted = true;
      EXPECT_EQ(&f, OKBottomDlg);
      const auto hintOnTop = [&] { return bodeInFront() && StackingIndex(*f.Widget()) > StackingIndex(*Bode_plot->Widget()); };
      app.PumpUntil(hintOnTop, 5000);
      app.Pump(300);  // and it stays there
      EXPECT_TRUE(hintOnTop()) << "the hint at " << StackingIndex(*f.Widget()) << ", " << where();
      // It belongs to the Bode Plotter: centred on it.
      const QPoint centre = Bode_plot->Widget()->frameGeometry().center();
      EXPECT_LE((f.Widget()->frameGeometry().center() - centre).manhattanLength(), 2 * ui::kFrameTitleHeight)
          << Describe(f.Widget()->frameGeometry()) << ", the Bode Plotter " << Describe(Bode_plot->Widget()->frameGeometry());
      return mrOk;
    });
    c.press();
    EXPECT_TRUE(hinted);
    const auto asked = [&] { return bodeInFront() && QApplication::activeWindow() == Bode_plot->Widget(); };
    app.PumpUntil(asked, 5000);
    app.Pump(300);  // and it stays so
    EXPECT_TRUE(asked()) << where();
    if (c.window == Form1_rec) {
      EXPECT_TRUE(Form1_rec->SpeedButton6->Down());
      EXPECT_FALSE(Form1_rec->SpeedButton3->Down());
    }
  }
}

// Round trips to the recorder, which is taller than the scope window and
// must move up to fit on the screen: the scope window comes back at its own
// place and size each time, and the recorder opens at one place each time.
// Where the user moves the recorder, the scope window follows.
TEST(InstrumentWindows, TheScopeWindowKeepsItsPlaceThroughTheRecorder) {
  SKIP_WITHOUT_X();
  AppHarness app(RealTime());
  Form1->Timer3->SetEnabled(false);
  const QRect area = FreeArea(app);
  ASSERT_GT(Form1_rec->Height(), Form1->Height());
  Form1->SetBounds(area.x(), area.bottom() - Form1->Height() - 80, Form1->Width(), Form1->Height());
  Form1->Show();
  ASSERT_TRUE(Settled(app, *Form1->Widget()));
  const QRect scopeAt = Form1->Widget()->frameGeometry();

  struct Round {
    const char* what;
    QPoint userMove;  // how far the user drags the recorder
  };
  const Round rounds[] = {{"first round trip", {}}, {"second round trip", {}}, {"the user moves the recorder", {0, -60}}};
  QRect firstRecorderAt;
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    Form1->SpeedButton27->Click();
    ASSERT_TRUE(Settled(app, *Form1_rec->Widget()));
    const QRect recorderAt = Form1_rec->Widget()->frameGeometry();
    EXPECT_TRUE(area.contains(recorderAt)) << Describe(recorderAt);
    if (firstRecorderAt.isNull()) firstRecorderAt = recorderAt;
    EXPECT_EQ(recorderAt, firstRecorderAt) << Describe(recorderAt) << ", first " << Describe(firstRecorderAt);
    if (!r.userMove.isNull()) {
      Form1_rec->Widget()->move(recorderAt.topLeft() + r.userMove);
      app.PumpUntil([&] { return Form1_rec->Widget()->frameGeometry().topLeft() == recorderAt.topLeft() + r.userMove; },
                    3000);
    }
    Form1_rec->SpeedButton5->Click();
    const QRect expected = scopeAt.translated(r.userMove);
    ASSERT_TRUE(Settled(app, *Form1->Widget()));
    EXPECT_EQ(Form1->Widget()->frameGeometry(), expected)
        << Describe(Form1->Widget()->frameGeometry()) << ", was " << Describe(expected);
  }
}

// A tool window with no stored place first opens clear of the main window's
// menus and inside the screen's free area; a stored place still wins.
TEST(WindowPlaces, AToolWindowFirstOpensClearOfTheMainWindowsMenus) {
  SKIP_WITHOUT_X();
  AppHarness app(RealTime());
  Form1->Timer3->SetEnabled(false);
  const QRect area = FreeArea(app);
  Form1->SetBounds(area.x(), area.y(), Form1->Width(), Form1->Height());
  Form1->Show();
  ASSERT_TRUE(Settled(app, *Form1->Widget()));
  ASSERT_TRUE(MakeActive(app, *Form1->Widget()));
  const QMenuBar* bar = Form1->Menu()->MenuBar();
  int itemsRight = 0;
  for (QAction* a : bar->actions())
    if (a->isVisible()) itemsRight = std::max(itemsRight, bar->actionGeometry(a).right() + 1);
  const QRect menus(bar->mapToGlobal(QPoint(0, 0)), QSize(itemsRight, bar->height()));

  // The wave editor's place is in the generator's settings file.
  const QRect stored(area.x(), area.y() + 10, 500, 400);
  std::ofstream(ScopeState().DataFolder + "FGen48.ini")
      << "[MainForm]\r\nStatus=1\r\n[Wave_Editor]\r\nTop=" << stored.y() << "\r\nLeft=" << stored.x()
      << "\r\nWidth=" << stored.width() << "\r\nHeight=" << stored.height() << "\r\n";
  Form1_fgen->ReadGeneratorSettings();

  struct Case {
    const char* window;
    TForm* form;
    bool storedPlace;
  };
  const Case cases[] = {
      {"Wave Sequence", Form900, false},       {"More Functions", BtnBottomDlg1_fgen, false},
      {"Waveform Parameters", Form_99, false}, {"Fine Tune", Form8, false},
      {"Bode Plotter", Bode_plot, false},      {"Wave Editor", Wave_editor1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.form->Show();
    QWidget& w = *c.form->Widget();
    ASSERT_TRUE(Settled(app, w));
    const QRect at = w.frameGeometry();
    if (c.storedPlace) {
      EXPECT_EQ(at.topLeft(), stored.topLeft()) << Describe(at);
      EXPECT_EQ(w.size(), stored.size());
    } else {
      EXPECT_FALSE(at.intersects(menus)) << Describe(at) << ", the menus " << Describe(menus);
      EXPECT_TRUE(area.contains(at)) << Describe(at);
    }
    c.form->Hide();
  }
}
