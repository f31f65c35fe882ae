// The twin panel's instrument buttons, "Normal Screen", its close and its
// menus: each item forwards to the main window's handler, whose check marks
// come back here.
#include "engine/big_screen.h"
#include "engine/measurement_window.h"
#include "engine/calibration.h"
#include "engine/control_panel.h"
#include "engine/autoset/autoset_controller.h"
#include "engine/instruments.h"
#include "engine/instruments/instruments_controller.h"
#include "engine/calibration/calibration_controller.h"
#include "engine/markers/markers_controller.h"
#include "engine/scope_state.h"
#include "engine/scope_window.h"
#include "engine/view_options/view_options_controller.h"
#include "widgets/control_maker.h"

namespace {

// An item's click that runs `work` on the main window's scope, while there is one.
template <typename Work>
TNotifyEvent OnScope(Work work) {
  return [work](TObject*) {
    if (engine::ScopeWindow* scope = engine::TheScopeWindow()) work(*scope);
  };
}

}  // namespace

void MirrorCheck(const TMenuItem* item, TMenuItem* TForm11::*twin) {
  if (Form11 && twin && Form11->*twin && item) (Form11->*twin)->SetChecked(item->Checked());
}

void TForm11::CreateMenusAndInstruments() {
  ControlMaker make(this);
  // An item of the main window's view options.
  using engine::view_options::ViewOptionsController;
  auto view = [&](TMenuItem* parent, const char* name, const char* caption, void (ViewOptionsController::*handler)(TObject*)) {
    return make.Item(parent, name, caption, OnScope([handler](engine::ScopeWindow& scope) {
      (scope.ViewOptions().*handler)(&scope.Window());
    }));
  };

  // Under "Normal Screen" and "Logic Analyzer", inside the panel's design size.
  const engine::InstrumentButtons buttons =
      engine::MakeInstrumentButtons(make, this, GrSpeedButton1->Left(), Digi->Top() + Digi->Height() + 8, true);
  SpeedButton25 = buttons.FunctionGenerator;
  SpeedButton26 = buttons.CircuitAnalyzer;
  SpeedButton27 = buttons.TransientRecorder;
  SpeedButton25->OnClick =
      OnScope([](engine::ScopeWindow& scope) { scope.Instruments().SpeedButton25Click(&scope.Window()); });
  SpeedButton26->OnClick = [this](TObject* s) { SpeedButton26Click(s); };
  SpeedButton27->OnClick = [this](TObject* s) { SpeedButton27Click(s); };
  Autoset1->OnClick = OnScope([](engine::ScopeWindow& scope) { scope.Autoset().Autoset1Click(&scope.Window()); });
  Autoset2->OnClick = OnScope([](engine::ScopeWindow& scope) { scope.Autoset().Autoset2Click(&scope.Window()); });

  Calibrate1 = make.Item(File1, "Calibrate1", "Calibrate", [this](TObject* s) { Calibrate1Click(s); });
  CalibrateExit1 = make.Item(File1, "CalibrateExit1", "Calibrate && Exit", OnScope([](engine::ScopeWindow& scope) {
                               scope.Calibration().CalibrateExit1Click(&scope.Window());
                             }));
  ExittoMenu1 = make.Item(File1, "ExittoMenu1", "Exit to Menu", [this](TObject* s) { ExittoMenu1Click(s); });

  View1 = make.Item("View1", "&View");
  MainMenu1->Items()->Add(View1);
  View1->OnClick = [this](TObject* s) { View1Click(s); };
  Markers1 = make.Item(View1, "Markers1", "Markers (DSO) ", OnScope([](engine::ScopeWindow& scope) {
                         scope.Markers().Markers1Click(&scope.Window());
                       }));
  MarkersFFT1 = view(View1, "MarkersFFT1", "Markers (FFT)  f && V", &ViewOptionsController::MarkersFFT1Click);
  MarkersFFTdBf1 = view(View1, "MarkersFFTdBf1", "Markers (FFT)  f && dV", &ViewOptionsController::MarkersFFTdBf1Click);
  MarkersFFTSpectralDensity1 = view(View1, "MarkersFFTSpectralDensity1",
                                    "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)",
                                    &ViewOptionsController::MarkersFFTSpectralDensity1Click);
  MoreData1 = make.Item(View1, "MoreData1", "Waveform Parameters...", OnScope([](engine::ScopeWindow& scope) {
                          scope.Markers().MoreData1Click(&scope.Window());
                        }));
  BrightGrid1 = view(View1, "BrightGrid1", "Bright Grid", &ViewOptionsController::BrightGrid1Click);
  RMSCalculation1 = make.Item(View1, "RMSCalculation1", "RMS Value", OnScope([](engine::ScopeWindow& scope) {
                                scope.Markers().RMSCalculation1Click(&scope.Window());
                              }));
  dBmValue1 = view(View1, "dBmValue1", "dBm Value", &ViewOptionsController::dBmValue1Click);
  SampleRate1 = view(View1, "SampleRate1", "Sample Rate", &ViewOptionsController::SampleRate1Click);
  DotJoin1 = view(View1, "DotJoin1", "Dot Join", &ViewOptionsController::DotJoin1Click);
  // The same start as the main window's items.
  for (TMenuItem* m : {MarkersFFT1, MarkersFFTdBf1, MarkersFFTSpectralDensity1}) m->SetEnabled(false);
  if (engine::ScopeWindow* scope = engine::TheScopeWindow()) {
    const engine::markers::MarkerControls& markers = scope->MarkerItems();
    const engine::view_options::ViewOptionControls& items = scope->ViewItems();
    const std::pair<TMenuItem*, TMenuItem*> same[] = {{Markers1, markers.Markers1},
                                                      {BrightGrid1, items.BrightGrid1},
                                                      {RMSCalculation1, markers.RMSCalculation1},
                                                      {dBmValue1, items.dBmValue1},
                                                      {SampleRate1, items.SampleRate1},
                                                      {DotJoin1, items.DotJoin1}};
    for (const auto& [twin, main] : same)
      if (main) twin->SetChecked(main->Checked());
  }

  TMenuItem* options = FindComponentAs<TMenuItem>("Options1");
  Hardware1 = view(options, "Hardware1", "Hardware Setup...", &ViewOptionsController::Hardware1Click);
  Colors1 = view(options, "Colors1", "Colors...", &ViewOptionsController::Colors1Click);
  TMenuItem* trigger = make.Item(options, "TriggerOptions1", "Trigger Options");
  HFReject1 = view(trigger, "HFReject1", "Noise Reject", &ViewOptionsController::HFReject1Click);
}

void TForm11::LeaveBigScreen() {
  if (Form10) Form10->Hide();
  Hide();
  if (engine::ScopeWindow* scope = engine::TheScopeWindow()) scope->Window().Show();
}

void TForm11::GrSpeedButton1Click(TObject*) {
  LeaveBigScreen();
  ScopeState.BigScreenOn = 0;
  // The main window's button goes up too, so that the next press or Alt+B
  // opens the Big Screen again.
  if (engine::ScopeWindow* scope = engine::TheScopeWindow())
    if (TGrSpeedButton* button = scope->BigScreenButton()) button->SetDown(false);
}

void TForm11::ExitClick(TObject*) {
  if (engine::ScopeWindow* scope = engine::TheScopeWindow()) scope->Window().Close();
}

void TForm11::FormClose(TObject*, TCloseAction& Action) {
  // The panel stays; the main window's close ends the program.
  Action = caHide;
  if (engine::ScopeWindow* scope = engine::TheScopeWindow()) scope->Window().Close();
}

void TForm11::SpeedButton26Click(TObject*) {
  LeaveBigScreen();
  if (engine::ScopeWindow* scope = engine::TheScopeWindow())
    scope->Instruments().SpeedButton26Click(&scope->Window());
}

void TForm11::SpeedButton27Click(TObject*) {
  LeaveBigScreen();
  if (engine::ScopeWindow* scope = engine::TheScopeWindow())
    scope->Instruments().SpeedButton27Click(&scope->Window());
}

void TForm11::View1Click(TObject*) {
  SampleRate1->SetEnabled(!ScopeState.SpectrumMode);
  if (Form_99) MoreData1->SetChecked(Form_99->Visible());
}

void TForm11::Calibrate1Click(TObject*) {
  engine::ScopeWindow* scope = engine::TheScopeWindow();
  if (!scope) return;
  if (ScopeState.DemoMode) engine::TellCalibrationNeedsDevice();
  else scope->Calibration().RunMenuCalibration(false);
}

void TForm11::ExittoMenu1Click(TObject*) {
  engine::StartMenuProgram(ScopeState.ProgramFolder);
  Close();
}
