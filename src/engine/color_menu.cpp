// The channel labels of a front panel in the channel colours.
#include "engine/color_menu.h"

#include <initializer_list>
#include <utility>

#include "display/display_state.h"
#include "engine/front_panel.h"
#include "platform/ui/vcl.h"

namespace engine {

constexpr TColor kChannelOffGrey = 0x808080;  // a CH label while its channel is hidden

void ColourChannelLabels(FrontPanelControls& panel, const display::DisplaySharedState& display) {
  for (auto [label, colour] : {std::pair{panel.LabelCh1, display.Ch1Color}, std::pair{panel.LabelCh2, display.Ch2Color}}) {
    if (!label || label->Font().Color == kChannelOffGrey) continue;
    TFont font = label->Font();
    font.Color = colour;
    label->SetFont(font);
  }
}

}  // namespace engine
