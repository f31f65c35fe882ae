// The View and Options toggles of the main window, each mirrored onto the
// twin panel's item of the same name.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "display/display_state.h"
#include "display/marker_readouts.h"
#include "display/scope_view.h"
#include "engine/big_screen.h"
#include "engine/control_panel.h"
#include "engine/markers/markers_controller.h"
#include "engine/measurement_window.h"
#include "engine/picture/picture_controller.h"
#include "engine/scope_state.h"
#include "engine/view_options/view_options_controller.h"
#include "widgets/control_maker.h"

namespace engine::view_options {

namespace {

constexpr std::int32_t kUnplaced = -300;

using TwinItem = TMenuItem* TForm11::*;

bool Toggle(TMenuItem* item, TwinItem twin) {
  item->SetChecked(!item->Checked());
  MirrorCheck(item, twin);
  return item->Checked();
}

}  // namespace

ViewOptionsController::ViewOptionsController(const engine::ScopeStates& states, ViewOptionsHost& host,
                                             ViewOptionControls& controls, FrontPanelControls& panel,
                                             AnalysisControls& analysis, markers::MarkerControls& markerItems,
                                             TForm& window, display::ScopeView& view, device::ScopeDevice& device)
    : engine::WithScopeStates(states),
      host_(host),
      controls_(controls),
      panel_(panel),
      analysis_(analysis),
      marker_items_(markerItems),
      window_(window),
      view_(view),
      device_(device) {}

void ViewOptionsController::BuildViewOptionControls() {
  ViewOptionControls& c = controls_;
  ControlMaker make(&window_);
  auto item = [&](TMenuItem* parent, const char* name, const char* caption,
                  void (ViewOptionsController::*handler)(TObject*)) {
    return make.Item(parent, name, caption, [this, handler](TObject* s) { (this->*handler)(s); });
  };
  c.MarkersFFT1 = item(c.View1, "MarkersFFT1", "Markers (FFT)  f && V", &ViewOptionsController::MarkersFFT1Click);
  c.MarkersFFTdBf1 =
      item(c.View1, "MarkersFFTdBf1", "Markers (FFT)  f && dV", &ViewOptionsController::MarkersFFTdBf1Click);
  if (!c.MarkersFFTSpectralDensity1)
    c.MarkersFFTSpectralDensity1 = item(c.View1, "MarkersFFTSpectralDensity1",
                                        "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)",
                                        &ViewOptionsController::MarkersFFTSpectralDensity1Click);
  // The spectrum markers wait for spectrum mode.
  for (TMenuItem* m : {c.MarkersFFT1, c.MarkersFFTdBf1, c.MarkersFFTSpectralDensity1})
    m->SetEnabled(ScopeState.SpectrumMode != 0);
  c.dBmValue1 = item(c.View1, "dBmValue1", "dBm Value", &ViewOptionsController::dBmValue1Click);
  c.SampleRate1 = item(c.View1, "SampleRate1", "Sample Rate", &ViewOptionsController::SampleRate1Click);
  c.DotJoin1 = item(c.View1, "DotJoin1", "Dot Join", &ViewOptionsController::DotJoin1Click);
  c.ClearDisplayonRunSingleClick1 = item(c.View1, "ClearDisplayonRunSingleClick1", "Clear Display on Run/Single Click",
                                         &ViewOptionsController::ClearDisplayonRunSingleClick1Click);
  c.View1->OnClick = [this](TObject* s) { View1Click(s); };
  c.TriggerOptions1 = make.Item(c.Options1, "TriggerOptions1", "Trigger Options");
  c.HFReject1 = item(c.TriggerOptions1, "HFReject1", "Noise Reject", &ViewOptionsController::HFReject1Click);
}

void ViewOptionsController::ApplyViewMenuChecks() {
  struct Check {
    TMenuItem* Item;
    TwinItem Twin;
    std::uint8_t Flag;
  };
  const Check checks[] = {{controls_.DotJoin1, &TForm11::DotJoin1, ScopeState.DotJoin},
                          {marker_items_.RMSCalculation1, &TForm11::RMSCalculation1, ScopeState.RmsOn},
                          {controls_.dBmValue1, &TForm11::dBmValue1, ScopeState.DbmOn},
                          {controls_.SampleRate1, &TForm11::SampleRate1, ScopeState.SampleRateOn},
                          {controls_.ClearDisplayonRunSingleClick1, nullptr, ScopeState.ClearOnRunSingle}};
  for (const Check& c : checks) {
    if (!c.Item) continue;
    c.Item->SetChecked(c.Flag != 0);
    MirrorCheck(c.Item, c.Twin);
  }
}

// ---------------------------------------------------------------- spectrum markers

void ViewOptionsController::SpectrumMarkersClick(TMenuItem* chosen, bool density, bool secondAtBottom) {
  const std::pair<TMenuItem*, TwinItem> items[] = {
      {controls_.MarkersFFT1, &TForm11::MarkersFFT1},
      {controls_.MarkersFFTdBf1, &TForm11::MarkersFFTdBf1},
      {controls_.MarkersFFTSpectralDensity1, &TForm11::MarkersFFTSpectralDensity1}};
  bool on = false;
  for (const auto& [item, twin] : items) {
    if (item == chosen)
      on = Toggle(item, twin);
    else
      item->SetChecked(false);
    MirrorCheck(item, twin);
  }
  DisplayState.FftMarkersOn = on ? 1 : 0;
  DisplayState.FftDensityMarkers = on && density ? 1 : 0;
  // The marker's spectrum point follows where its line is, on both pictures.
  DisplayState.FreqMarkerBin = static_cast<std::uint16_t>(std::clamp(
      display::FreqMarkerBinAt(DisplayState.FreqMarker1X, ScopeState.ScreenX0, ScopeState.DisplayStart, DisplayState.SpectrumZoom), 0, 65535));
  if (Form10) Form10->FreqMarkerBinFromX();
  ScopeState.ClearPending = 1;
  if (on) {
    DisplayState.LevelMarker2Y = secondAtBottom ? ScopeState.ScreenY0 + 240 : kUnplaced;
    if (Form10) Form10->BigLevelMarker2Y = secondAtBottom ? Form10->BigScreenY0 + 496 : kUnplaced;
    host_.PictureCycle().putsataanko();
    host_.Markers().kursoridb();
    host_.Markers().kursoritaajuus();
    host_.PictureCycle().piirrot();
  } else {
    host_.PictureCycle().putsataanko();
    host_.PictureCycle().piirrot();
    host_.PictureCycle().tekstit();
  }
}

void ViewOptionsController::MarkersFFT1Click(TObject*) { SpectrumMarkersClick(controls_.MarkersFFT1, false, false); }
void ViewOptionsController::MarkersFFTdBf1Click(TObject*) {
  SpectrumMarkersClick(controls_.MarkersFFTdBf1, false, true);
}
void ViewOptionsController::MarkersFFTSpectralDensity1Click(TObject*) {
  SpectrumMarkersClick(controls_.MarkersFFTSpectralDensity1, true, false);
}

// ---------------------------------------------------------------- read-outs and drawing style

void ViewOptionsController::dBmValue1Click(TObject*) {
  host_.PictureCycle().putsataanko();
  ScopeState.DbmOn = Toggle(controls_.dBmValue1, &TForm11::dBmValue1) ? 1 : 0;
  if (!ScopeState.DbmOn)
    host_.PictureCycle().TulostaTeksti(ScopeState.DbmText, view_.X0 + view_.Texts.Dbm, view_.TextLineY, DisplayState.BackgroundColor);
}

void ViewOptionsController::SampleRate1Click(TObject*) {
  ScopeState.SampleRateOn = Toggle(controls_.SampleRate1, &TForm11::SampleRate1) ? 1 : 0;
  host_.PictureCycle().TulostaTeksti(ScopeState.SampleRateText, view_.X0 + view_.Texts.SampleRate, view_.TopTextY,
                      ScopeState.SampleRateOn ? DisplayState.TimeMarkerColor : DisplayState.BackgroundColor);
}

void ViewOptionsController::DotJoin1Click(TObject*) {
  host_.PictureCycle().poisto();
  ScopeState.DotJoin = Toggle(controls_.DotJoin1, &TForm11::DotJoin1) ? 1 : 0;
  host_.PictureCycle().piirrot();
}

void ViewOptionsController::View1Click(TObject*) {
  controls_.SampleRate1->SetEnabled(!ScopeState.SpectrumMode);
  if (Form_99) marker_items_.MoreData1->SetChecked(Form_99->Visible());
}

void ViewOptionsController::HFReject1Click(TObject*) {
  ScopeState.CaptureCount = 0;
  ScopeState.NoiseRejectOn = Toggle(controls_.HFReject1, &TForm11::HFReject1) ? 1 : 0;
}

void ViewOptionsController::ClearDisplayonRunSingleClick1Click(TObject*) {
  ScopeState.ClearOnRunSingle = Toggle(controls_.ClearDisplayonRunSingleClick1, nullptr) ? 1 : 0;
}

}  // namespace engine::view_options
