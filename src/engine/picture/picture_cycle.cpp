// The traces of the scope picture: the shared view code run on Image1, each
// step mirrored on the Big Screen while it shows.
#include <algorithm>
#include <initializer_list>

#include "engine/picture/picture_controller.h"

#include "display/display_state.h"
#include "display/persistence_state.h"
#include "display/scope_view.h"
#include "engine/add_text.h"
#include "engine/big_screen.h"
#include "engine/capture_unpack.h"
#include "engine/control_panel.h"
#include "engine/picture_settings.h"
#include "engine/scope_state.h"
#include "platform/ui/vcl.h"

namespace engine::picture {

namespace {

bool BigScreenShown() { return Form10 && Form10->Visible(); }

}  // namespace

PictureController::PictureController(const engine::WithScopeStates& states, TForm& window, TImage* const& picture,
                                     display::ScopeView& view, FrontPanelControls& panel)
    : engine::WithScopeStates(states), window_(window), picture_(picture), view_(view), panel_(panel) {}

void PictureController::putsataanko() {
  if (ScopeState.ClearPending) {
    display::WipePicture(view_, DisplayState.BackgroundColor);
    DisplayState.FreqMarkerShown = 0;
    DoGrid();
    picture_->Invalidate();
    if (BigScreenShown()) Form10->putsataanko();
    ScopeState.ClearPending = 0;
    if (ScopeState.Settings.DigitalMode)
      TulostaTeksti(ScopeState.DemoMode ? "Not supported in Demo Mode" : "Digital function is active",
                    view_.X0 + view_.Texts.Notice, view_.TopTextY, clRed);
  }
  // Autoset works on the plain channel traces only.
  const bool autoset = ScopeState.MathOff && !ScopeState.SpectrumMode;
  for (FrontPanelControls* panel : {&panel_, static_cast<FrontPanelControls*>(Form11)}) {
    if (!panel) continue;
    for (TControl* button : {panel->Autoset1, panel->Autoset2})
      if (button) button->SetEnabled(autoset);
  }
}

void PictureController::poisto() {
  if (display::EraseTraces(view_, engine::CurrentPictureSettings(*this))) ScopeState.PlotMethod = 0;
  if (BigScreenShown()) Form10->poisto();
}

void PictureController::piirrot() { DrawPicture(engine::CurrentPictureSettings(*this)); }

void PictureController::DrawCapture(const display::Capture& capture) {
  display::PictureSettings s = engine::CurrentPictureSettings(*this);
  s.Samples = engine::ShownSamples(*this, capture);
  DrawPicture(s);
}

void PictureController::DrawPicture(display::PictureSettings s) {
  if (ScopeState.Settings.DigitalMode) engine::ExpandBitView(*this);
  if (display::DrawTraces(view_, s)) s.PlotMethod = ScopeState.PlotMethod = 0;
  if (BigScreenShown()) Form10->DrawPicture(s);
  if (Form_9) {
    if (ScopeState.ScopeNoteShown) Form_9->note();
    if (ScopeState.ParametersOnScreen) Form_9->note_1();
  }
  picture_->Invalidate();
}

void PictureController::piirra(int trace) {
  if (display::PlotTraceOn(view_, engine::CurrentPictureSettings(*this), trace)) ScopeState.PlotMethod = 0;
}
void PictureController::piirto(int first, int end) {
  display::DrawPlain(view_, engine::CurrentPictureSettings(*this), first, end);
}
void PictureController::piirto30(int first, int end, int step) {
  display::DrawSine(view_, engine::CurrentPictureSettings(*this), first, end, step);
}
void PictureController::piirto10(int first, int end, int step) {
  display::DrawLinear(view_, engine::CurrentPictureSettings(*this), first, end, step);
}
void PictureController::Kayran_Piirto(int count) {
  display::DrawPlotPoints(view_, engine::CurrentPictureSettings(*this), count);
}
void PictureController::viiva() { display::DrawTriggerTick(view_, engine::CurrentPictureSettings(*this)); }

void PictureController::RedrawWithoutPositionOffset() {
  if (DisplayState.Channels[0].CapturePos == 0 && DisplayState.Channels[1].CapturePos == 0) return;
  poisto();
  DisplayState.Channels[0].CapturePos = 0;
  DisplayState.Channels[1].CapturePos = 0;
  piirrot();
}

}  // namespace engine::picture
