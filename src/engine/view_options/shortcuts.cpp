// The keyboard shortcuts the Big Screen hands to the main window: Run and
// Single, ranges and time base, trigger, channels, the math traces and the
// waveform parameters.
#include <cstddef>
#include <optional>

#include "engine/acquisition/acquisition_controller.h"
#include "engine/autoset.h"
#include "engine/big_screen.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/markers/markers_controller.h"
#include "engine/scope_state.h"
#include "engine/settings_packet.h"
#include "engine/spectrum/spectrum_controller.h"
#include "engine/step_tables.h"
#include "engine/view_options/view_options_controller.h"

namespace engine::view_options {

namespace {

// The row of a channel's range.
std::optional<std::size_t> RangeRowOfChannel(const engine::ScopeSharedState& scope, int channel) {
  if (const engine::RangeStep* row = engine::RangeRowOfCode(scope.Settings.GainCode(channel)))
    return static_cast<std::size_t>(row - engine::RangeTable.data());
  return std::nullopt;
}

}  // namespace

void ViewOptionsController::Form10KeyDown(unsigned short Key, TShiftState Shift) {
  using engine::acquisition::AcquisitionController;
  using engine::front_panel::FrontPanelController;
  TObject* const sender = &window_;
  // The handler is that of a controller: `handler` of `target`.
  auto press = [sender](TGrSpeedButton* button, auto& target, auto handler) {
    button->SetDown(true);
    (target.*handler)(sender);
  };
  auto toggle = [sender](TGrSpeedButton* button, auto& target, auto handler) {
    button->SetDown(!button->Down());
    (target.*handler)(sender);
  };
  FrontPanelControls& p = panel_;
  const int channel = Shift == ssShift ? 2 : 1;
  switch (Key) {
    case 'R': toggle(p.SpeedButtonRun, host_.Acquisition(), &AcquisitionController::SpeedButtonRunClick); break;
    case 'S':
      if (p.SpeedButtonSingle->Enabled())
        toggle(p.SpeedButtonSingle, host_.Acquisition(), &AcquisitionController::SpeedButtonSingleClick);
      break;
    case VK_DOWN:
    case VK_UP: {
      const auto row = RangeRowOfChannel(ScopeState, channel);
      if (!row) break;
      const auto next = Key == VK_DOWN ? engine::MoreSensitiveRange(*row) : engine::LessSensitiveRange(*row);
      if (next) host_.FrontPanel().RangeCodeClick(channel, engine::RangeTable[*next].Code);
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const std::size_t row = ScopeState.Settings.TimeBaseRow;
      const auto next = Key == VK_LEFT ? engine::SlowerTimeRow(row) : engine::FasterTimeRow(row);
      if (next) host_.FrontPanel().TimeBaseStepClick(*next);
      break;
    }
    case 'T':
      if (ScopeState.Settings.TriggerOff != 0)
        press(p.SpeedButton7, host_.FrontPanel(), &FrontPanelController::SpeedButton7Click);
      else
        press(p.SpeedButton8, host_.FrontPanel(), &FrontPanelController::SpeedButton8Click);
      break;
    case 'C':
      if (engine::TriggerSourceIndex(ScopeState.Settings) == 0)
        press(p.SpeedButton4, host_.FrontPanel(), &FrontPanelController::SpeedButton4Click);
      else
        press(p.SpeedButton3, host_.FrontPanel(), &FrontPanelController::SpeedButton3Click);
      break;
    case 'E':
      if (ScopeState.Settings.TriggerSlope != 0)
        press(p.SpeedButton6, host_.FrontPanel(), &FrontPanelController::SpeedButton6Click);
      else
        press(p.SpeedButton5, host_.FrontPanel(), &FrontPanelController::SpeedButton5Click);
      break;
    case '1':
    case '2': {
      // "On" takes the state opposite to the settings', then its click runs.
      const int c = Key == '1' ? 1 : 2;
      (c == 1 ? p.CH1on : p.CH2on)->SetDown(!ScopeState.Settings.On(c));
      host_.FrontPanel().ChannelOnClick(c);
      break;
    }
    case VK_F1: host_.Spectrum().CH1CH21Click(sender); break;
    case VK_F2: host_.Spectrum().CH1CH22Click(sender); break;
    case VK_F3: host_.Spectrum().MultiClick(sender); break;
    case VK_F4: host_.Spectrum().DiviClick(sender); break;
    case VK_F5: host_.Spectrum().xyplot1Click(sender); break;
    case VK_F6: host_.Spectrum().InvertCH21Click(sender); break;
    case 'W':
      host_.Markers().MoreData1Click(sender);
      if (Form10 && Form10->Timer1) Form10->Timer1->SetEnabled(true);
      break;
    default: break;
  }
}

}  // namespace engine::view_options
