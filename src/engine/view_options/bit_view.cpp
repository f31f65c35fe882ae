// The bit view ("10110010"): each captured byte of a channel shown as eight
// successive logic levels, CH1 in the upper half of the picture and CH2 in
// the lower half. The expansion itself runs with every drawing (piirrot).
#include "display/display_state.h"
#include "engine/control_panel.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/picture/picture_controller.h"
#include "engine/scope_state.h"
#include "engine/view_options/view_options_controller.h"
#include "platform/ui/vcl.h"

namespace engine::view_options {

namespace {

constexpr int kBitButtonWidth = 80;
constexpr int kBitButtonHeight = 21;
constexpr int kBitViewGroup = 15;

}  // namespace

void ViewOptionsController::BuildBitViewControls(const TPanel& frontPanelArea) {
  auto* button = new TGrSpeedButton(&window_);
  controls_.GrSpeedButton15 = button;
  button->Name = "GrSpeedButton15";
  button->SetParent(&window_);
  button->SetGlyph(*MakeButtonStrip(kBitButtonWidth, kBitButtonHeight, kButtonBaseColor));
  button->SetNumGlyphs(4);
  button->SetTransparentColor(clRed);
  // Under the front panel, beside the horizontal position bar.
  button->SetBounds(frontPanelArea.Left(), frontPanelArea.Top() + frontPanelArea.Height() + 6, kBitButtonWidth,
                    kBitButtonHeight);
  button->SetCaption("10110010");
  button->SetGroupIndex(kBitViewGroup);
  button->SetAllowAllUp(true);
  button->OnClick = [this](TObject* s) { GrSpeedButton15Click(s); };
}

void ViewOptionsController::GrSpeedButton15Click(TObject* /*Sender*/) {
  if (!controls_.GrSpeedButton15->Down()) {
    ScopeState.Settings.DigitalMode = 0;
    ScopeState.ClearPending = 1;
    host_.FrontPanel().ReapplyTimeBase();
    host_.PictureCycle().piirrot();
    return;
  }
  host_.PictureCycle().poisto();
  ScopeState.Settings.DigitalMode = 1;
  // Logic levels are steps: no sine ringing between them.
  DisplayState.InterpolationChoice = 1;
  // The time base is applied again for eight samples per byte (and the
  // device told to send bits).
  host_.FrontPanel().ReapplyTimeBase();
  host_.PictureCycle().piirrot();
  panel_.SpeedButton005us->SetDown(true);
  if (Form11) Form11->SpeedButton005us->SetDown(true);
  host_.PictureCycle().TulostaTeksti(ScopeState.DemoMode ? "Not supported in Demo Mode" : "Digital function is active",
                      ScopeState.ScreenX0 + 265, 3, clRed);
  // An average over bits means nothing.
  ScopeState.AveragingOn = 0;
  ScopeState.AverageRunning = 0;
  ScopeState.AverageCount = 0;
  ScopeState.AverageLength = 4;
  if (analysis_.Off1) analysis_.Off1->SetChecked(true);
}

}  // namespace engine::view_options
