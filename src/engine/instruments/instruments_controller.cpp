// Moving between the instruments (function generator, circuit analyzer,
// transient recorder), the Big Screen on and off, leaving to the menu
// program, and the generator's panel on the scope window.
#include "engine/instruments/instruments_controller.h"

#include <filesystem>

#include "engine/acquisition/acquisition_controller.h"
#include "engine/big_screen.h"
#include "engine/instrument_links.h"
#include "engine/instruments.h"
#include "engine/scope_state.h"
#include "engine/scope_window.h"
#include "engine/spectrum/analysis_controls.h"
#include "engine/view_options/view_options_controller.h"
#include "widgets/control_maker.h"

namespace engine::instruments {

namespace {

constexpr int kBigScreenW = 84;
constexpr int kScopeGeneratorLeft = 6;

void Restore(TForm& form) {
  form.Show();
  if (form.WindowState() == wsMinimized) form.SetWindowState(wsNormal);
}

}  // namespace

InstrumentsController::InstrumentsController(const engine::ScopeStates& states, engine::ScopeWindow& scope,
                                             InstrumentControls& controls)
    : engine::WithScopeStates(states), scope_(scope), controls_(controls) {}

void InstrumentsController::CreateInstrumentControls(TMenuItem& file) {
  TForm& window = scope_.Window();
  ControlMaker make(&window);
  InstrumentControls& c = controls_;
  // Under the front panel, beside the bit view button.
  const TGrSpeedButton* bitView = scope_.BitViewButton();
  int x = bitView->Left() + bitView->Width() + 10;
  const int y = bitView->Top();
  const engine::InstrumentButtons buttons = engine::MakeInstrumentButtons(make, &window, x, y);
  c.SpeedButton25 = buttons.FunctionGenerator;
  c.SpeedButton26 = buttons.CircuitAnalyzer;
  c.SpeedButton27 = buttons.TransientRecorder;
  x = c.SpeedButton27->Left() + c.SpeedButton27->Width() + 10;
  c.GrSpeedButton1 = make.Button(&window, "GrSpeedButton1", "Big Screen", 44, x, y, kBigScreenW);
  c.GrSpeedButton1->SetAllowAllUp(true);
  c.SpeedButton25->OnClick = [this](TObject* s) { SpeedButton25Click(s); };
  c.SpeedButton26->OnClick = [this](TObject* s) { SpeedButton26Click(s); };
  c.SpeedButton27->OnClick = [this](TObject* s) { SpeedButton27Click(s); };
  c.GrSpeedButton1->OnClick = [this](TObject* s) { GrSpeedButton1Click(s); };
  c.Timer7 = make.Timer("Timer7", 100, [this](TObject* s) { Timer7Timer(s); });

  c.ExittoMenu1 = make.Item(&file, "ExittoMenu1", "Exit to Menu", [this](TObject* s) { ExittoMenu1Click(s); });
}

void InstrumentsController::SpeedButton25Click(TObject*) {
  std::error_code ec;
  if (!ScopeState.ProgramFolder.empty()) std::filesystem::current_path(ScopeState.ProgramFolder, ec);
  // The generator's controls are on this window: it comes to the front.
  Restore(scope_.Window());
}

void InstrumentsController::SpeedButton26Click(TObject*) {
  scope_.BitViewButton()->SetDown(false);
  scope_.ViewOptions().GrSpeedButton15Click(&scope_.Window());
  scope_.Acquisition().StopAndSettle();
  if (ScopeState.OtherInstruments.OpenBodePlotter) ScopeState.OtherInstruments.OpenBodePlotter(scope_);
}

void InstrumentsController::SpeedButton27Click(TObject*) {
  if (ScopeState.OtherInstruments.OpenRecorder) ScopeState.OtherInstruments.OpenRecorder(scope_);
}

void InstrumentsController::GrSpeedButton1Click(TObject*) {
  if (!Form10) return;
  if (controls_.GrSpeedButton1->Down()) {
    Form10->Show();
    Form10->Rebuild();
    ScopeState.BigScreenOn = 1;
  } else {
    Form10->Hide();
    ScopeState.BigScreenOn = 0;
  }
}

void InstrumentsController::Timer7Timer(TObject*) {
  controls_.Timer7->SetEnabled(false);
  GrSpeedButton1Click(&scope_.Window());
}

void InstrumentsController::ExittoMenu1Click(TObject*) {
  engine::StartMenuProgram(ScopeState.ProgramFolder);
  scope_.Window().Close();
}

void InstrumentsController::CreateGeneratorControls(TMainMenu& menu, TMenuItem* options) {
  TForm& window = scope_.Window();
  TMenuItem* tools = new TMenuItem(&window);
  tools->Name = "Tools1";
  tools->SetCaption("&Tools");
  menu.Items()->Add(tools);
  controls_.Tools1 = tools;
  // Under the picture, its position bar and the row of analysis buttons.
  const TGroupBox* fft = scope_.Analysis().FftView;
  const int top = fft->Top() + fft->Height() + 4;
  if (const auto& make = ScopeState.OtherInstruments.MakeGeneratorPanel)
    controls_.GeneratorControls = make({&window, &window, kScopeGeneratorLeft, top, true, options, tools});
}

void InstrumentsController::Timer91Timer(TObject* /*Sender*/) {
  if (ScopeState.OtherInstruments.StepSweepProgress) ScopeState.OtherInstruments.StepSweepProgress();
}

void InstrumentsController::Timer5Timer(TObject* /*Sender*/) {
  if (ScopeState.OtherInstruments.ServeGeneratorMailbox) ScopeState.OtherInstruments.ServeGeneratorMailbox(scope_);
}

}  // namespace engine::instruments
