// The channel labels of the scope window's panels in the channel colours.
// The "Colors..." and "Bright Grid" items and the pens are the view options'
// (engine/view_options/).
#pragma once

struct FrontPanelControls;
namespace display {
struct DisplaySharedState;
}

namespace engine {

// The "CH1" and "CH2" labels of a front panel in the channel colours; a grey
// label stands for a hidden channel and stays grey.
void ColourChannelLabels(FrontPanelControls& panel, const display::DisplaySharedState& display);

}  // namespace engine
