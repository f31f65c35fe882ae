// The graticule of the scope picture with its not-xor items (trigger ticks,
// ground markers, marker lines) and its screen texts: the shared view code
// run on Image1, each step mirrored on the Big Screen while it shows.
#include <string>

#include "engine/picture/picture_controller.h"

#include "display/display_state.h"
#include "display/graticule.h"
#include "engine/big_screen.h"
#include "engine/ground_levels.h"
#include "engine/picture_settings.h"
#include "engine/scope_state.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/vcl.h"

namespace engine::picture {

namespace {

constexpr std::size_t kTextChars = 51;   // texts are short strings
constexpr std::size_t kLabelChars = 50;  // range and time-base labels

const char* const kCalibrationFailedText = "Communication error. Calibration failed.";

std::string ShortLabel(const std::string& s) { return s.substr(0, kLabelChars); }

}  // namespace

void PictureController::DoGrid() {
  display::RebuildGridItems(*this, view_, DisplayState.XYPlotMode && !ScopeState.MathOff, ScopeState.SpectrumMode != 0,
                            DisplayState.TriggerOn != 0, display::GraticuleColors::Of(engine::CurrentColorTable(*this)));
}

void PictureController::t_viiva() {
  display::DrawTriggerLevelTick(view_, ScopeState.Settings.TriggerLevel,
                                display::InvertedCh2Source(engine::CurrentPictureSettings(*this)),
                                display::TriggerPenColor(engine::CurrentColorTable(*this), ScopeState.Settings.TriggerSource));
  if (TForm10* big = ShownBigScreen()) big->t_viiva();
}

void PictureController::kursorit() {
  if (ScopeState.SpectrumMode || !DisplayState.MarkersOn) return;
  display::DrawScopeMarkerLines(view_, display::ShownChannelPen(engine::CurrentColorTable(*this), ScopeState.Settings.Channels[0].On != 0),
                                DisplayState.TimeMarkerPenColor, DisplayState.BackgroundColor);
  if (TForm10* big = ShownBigScreen()) big->kursorit();
}

void PictureController::fft_kursorit() {
  if (!ScopeState.SpectrumMode || !DisplayState.FftMarkersOn) return;
  display::DrawLevelMarkerLines(view_, display::ShownChannelPen(engine::CurrentColorTable(*this), ScopeState.Settings.Channels[0].On != 0),
                                DisplayState.BackgroundColor);
  if (TForm10* big = ShownBigScreen()) big->fft_kursorit();
}

void PictureController::fft_viiva_on() {
  if (TForm10* big = ShownBigScreen()) big->fft_viiva_on();
  if (!DisplayState.FftMarkersOn || !ScopeState.SpectrumMode || DisplayState.FreqMarkerShown) return;
  const int x = display::FreqMarkerPixel(view_, DisplayState.FreqMarkerBin, ScopeState.DisplayStart, DisplayState.SpectrumZoom);
  if (x < 0) {
    DisplayState.FreqMarker1X = 0;
    return;
  }
  DisplayState.FreqMarker1X = x;
  display::DrawFreqMarkerLine(view_, x, DisplayState.TimeMarkerPenColor);
  DisplayState.FreqMarkerShown = 1;
}

void PictureController::fft_viiva_off() {
  if (TForm10* big = ShownBigScreen()) big->fft_viiva_off();
  if (DisplayState.FreqMarkerShown && DisplayState.FreqMarker1X >= view_.X0)
    display::DrawFreqMarkerLine(view_, DisplayState.FreqMarker1X, DisplayState.TimeMarkerPenColor);
  DisplayState.FreqMarkerShown = 0;
}

void PictureController::TulostaTeksti(const std::string& text, int x, int y, TColor color) {
  display::PrintText(view_, text, x, y, color);
  // The Big Screen prints its own marker read-outs from its own markers.
  if (TForm10* big = ShownBigScreen(); big && !display::IsMarkerReadout(text)) big->TulostaTekstix(text, x, y, color);
}

void PictureController::tekstit() {
  display::PrintLabels(view_, engine::CurrentPictureSettings(*this), [this](const std::string& t, int x, int y, TColor c) {
    display::PrintText(view_, t, x, y, c);
  });
  if (TForm10* big = ShownBigScreen()) big->tekstit();
}

void PictureController::tekstit_pois() {
  display::EraseLabels(view_, engine::CurrentPictureSettings(*this), [this](const std::string& t, int x, int y, TColor c) {
    display::PrintText(view_, t, x, y, c);
  });
  if (TForm10* big = ShownBigScreen()) big->tekstit_pois();
}

void PictureController::f_alue() {
  const int x = view_.X0 + view_.Texts.TimeDiv;
  TulostaTeksti(DisplayState.SpanText, x, view_.TopTextY, DisplayState.BackgroundColor);
  // A time base without a span (none of the span buttons gives one) keeps the label.
  if (const char* label = display::SpanLabel(ScopeState.TimePerDiv)) DisplayState.SpanText = std::string(label).substr(0, kTextChars);
  TulostaTeksti(DisplayState.SpanText, x, view_.TopTextY, DisplayState.TimeMarkerColor);
}

// ---------------------------------------------------------------- labels of the front-panel settings

void PictureController::ShowRangeLabel(int channel, const std::string& label) {
  const bool ch1 = channel == 1;
  const int x = ScopeState.ScreenX0 + (ch1 ? 10 : 70);
  engine::ScopeChannelState& state = ScopeState.Channel(channel);
  std::string& shown = state.RangeText;
  TulostaTeksti(shown, x, display::kTopTextY, DisplayState.BackgroundColor);
  // The coupling buttons re-apply the label through here, so it is kept bare.
  state.RangeLabel = ShortLabel(label);
  std::string text = label;
  if (ScopeState.Settings.Ac(channel)) text += "~";
  text = ShortLabel(text);
  if (ch1 && ScopeState.Settings.Channels[0].On) TulostaTeksti(text, x, display::kTopTextY, DisplayState.Ch1Color);
  if (!ch1 && ScopeState.Settings.Channels[1].On) {
    TulostaTeksti(text, x, display::kTopTextY, DisplayState.Ch2Color);
    if (ScopeState.InvertCh2Mode && !ScopeState.MathOff) TulostaTeksti(text, x, display::kTopTextY, DisplayState.Math2Color);
  }
  shown = text;
}

void PictureController::ShowTimeBaseLabels(const std::string& label, const std::string& rateText) {
  TulostaTeksti(ScopeState.TimeDivText, ScopeState.ScreenX0 + 592, display::kTopTextY, DisplayState.BackgroundColor);
  ScopeState.TimeDivText = ShortLabel(label);
  TulostaTeksti(ScopeState.TimeDivText, ScopeState.ScreenX0 + 592, display::kTopTextY, DisplayState.TimeMarkerColor);
  TulostaTeksti(ScopeState.SampleRateText, ScopeState.ScreenX0 + 492, display::kTopTextY, DisplayState.BackgroundColor);
  ScopeState.SampleRateText = ShortLabel(rateText);
  if (ScopeState.SampleRateOn) TulostaTeksti(ScopeState.SampleRateText, ScopeState.ScreenX0 + 492, display::kTopTextY, DisplayState.TimeMarkerColor);
}

void PictureController::ClearHiddenReadouts() {
  if (!ScopeState.RmsOn) TulostaTeksti(ScopeState.RmsText, ScopeState.ScreenX0 + 510, ScopeState.TextLineY, DisplayState.BackgroundColor);
  if (!ScopeState.DbmOn) TulostaTeksti(ScopeState.DbmText, ScopeState.ScreenX0 + 595, ScopeState.TextLineY, DisplayState.BackgroundColor);
}

// ---------------------------------------------------------------- ground-level markers

void PictureController::y1_viiva() {
  engine::PlaceGroundMarker(*this, view_, 1);
  if (TForm10* big = ShownBigScreen()) big->y1_viiva();
}

void PictureController::y2_viiva() {
  engine::PlaceGroundMarker(*this, view_, 2);
  if (TForm10* big = ShownBigScreen()) big->y2_viiva();
}

void PictureController::y_viivat() {
  const engine::GroundMarkerOutcome ch1 = engine::PlaceGroundMarker(*this, view_, 1);
  engine::PlaceGroundMarker(*this, view_, 2);
  if (TForm10* big = ShownBigScreen()) big->y_viivat();
  if (ch1 == engine::GroundMarkerOutcome::NoCalibration) PostCalibrationNotice();
}

void PictureController::PostCalibrationNotice() {
  // The rebuild that found the record unusable runs inside a handler, often
  // in the middle of the picture cycle: the warning waits until that is
  // over, and rebuilds meanwhile do not stack more warnings behind it.
  if (CalibrationNoticePending) return;
  const bool posted = PostToMessageLoop(&window_, [this] {
    CalibrationNoticePending = 0;
    MessageDlgPos(kCalibrationFailedText, mtWarning, mbOK, 0, window_.Left() + 200, window_.Top() + 200);
  });
  if (posted) CalibrationNoticePending = 1;
}

}  // namespace engine::picture
