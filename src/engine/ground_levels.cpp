// Ground-level markers of the scope pictures.
#include "engine/ground_levels.h"

#include "display/display_state.h"
#include "display/ground_markers.h"
#include "engine/calibration.h"
#include "engine/scope_state.h"
#include "platform/ui/vcl.h"

namespace engine {

GroundMarkerOutcome PlaceGroundMarker(const WithScopeStates& states, display::ScopeView& view, int channel) {
  const GroundMark mark = FindGroundMarker(states, channel);
  if (mark.Outcome != GroundMarkerOutcome::NotShown) display::DrawGroundGlyph(view, channel, mark.DrawnAt, mark.Pen);
  return mark.Outcome;
}

GroundMark FindGroundMarker(const WithScopeStates& states, int channel) {
  const bool ch1 = channel == 1;
  const ScopeChannelSettings& settings = states.ScopeState.Settings.Channel(channel);
  ScopeChannelState& state = states.ScopeState.Channel(channel);
  if (states.ScopeState.SpectrumMode || !settings.On) return {};
  // The inverted CH2 trace is mirrored about mid-screen, and so is its ground.
  const bool mirrored = !ch1 && states.ScopeState.InvertCh2Mode && !states.ScopeState.MathOff;

  GroundMarkerOutcome outcome = GroundMarkerOutcome::Placed;
  std::int32_t level = 0;
  std::int32_t drawnAt = 0;
  if (states.ScopeState.DemoMode) {
    // The demo signals sit two codes per bar step from mid-screen; only the
    // glyph of an inverted CH2 is mirrored, the level stays as the demo made it.
    level = settings.Position * 2 + 128;
    drawnAt = mirrored ? 255 - level : level;
  } else {
    const GroundLevelLine line = ChannelGroundLevelFit(states.ScopeState, channel);
    if (line.Valid) {
      level = GroundLevelAt(line, state.OffsetDac);
      if (mirrored) level = 255 - level;
      state.MarkerLevel = level;
    } else {
      outcome = GroundMarkerOutcome::NoCalibration;
    }
    drawnAt = level;
  }
  state.GroundLevel = level;
  return {outcome, drawnAt, ch1 ? states.DisplayState.Ch1PenColor : states.DisplayState.Ch2PenColor};
}

}  // namespace engine
