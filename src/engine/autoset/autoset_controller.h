// Autoset of the scope window: for one channel, a volts/div range that fills
// more than the middle half of the screen without clipping, a time base that
// shows a few periods and a trigger level in the middle of the signal.
#pragma once

#include "engine/front_panel.h"
#include "engine/scope_states.h"
#include "platform/ui/vcl.h"

namespace device {
class ScopeDevice;
}
namespace engine::acquisition {
class AcquisitionController;
}
namespace engine::front_panel {
class FrontPanelController;
}
namespace engine::markers {
class MarkersController;
}
namespace engine::picture {
class PictureController;
}

namespace engine::autoset {

// The panel "AUTOSET - Please wait..." over the picture while an autoset runs.
struct AutosetControls {
  TPanel* Panel1 = nullptr;
};

// What the autoset needs of the scope window: the front panel it presses,
// the acquisition whose single captures it takes, the RMS read-outs of a
// capture, and the hidden read-outs taken off before it runs again.
class AutosetHost {
 public:
  virtual engine::front_panel::FrontPanelController& FrontPanel() = 0;
  virtual engine::acquisition::AcquisitionController& Acquisition() = 0;
  virtual engine::markers::MarkersController& Markers() = 0;
  virtual engine::picture::PictureController& PictureCycle() = 0;

 protected:
  ~AutosetHost() = default;
};

class AutosetController : public engine::WithScopeStates {
 public:
  // `window` is the scope window, locked while an autoset runs.
  AutosetController(const engine::ScopeStates& states, AutosetHost& host, AutosetControls& controls,
                    FrontPanelControls& panel, TForm& window, device::ScopeDevice& device);

  // Builds the wait panel over the middle of `picture` and binds both
  // "Autoset" buttons to this controller.
  void CreateAutosetControls(const TImage& picture);

  // "Autoset" of CH1 and of CH2: the search by the front-panel handlers and
  // blocking single captures, then Run. Nothing without a device or demo mode.
  void Autoset1Click(TObject* Sender);
  void Autoset2Click(TObject* Sender);

 private:
  void AutosetChannel(int channel);
  // Shows or hides the wait panels and locks the windows the user could
  // press while the search runs.
  void ShowAutosetPanels(bool show);

  AutosetHost& host_;
  AutosetControls& controls_;
  FrontPanelControls& panel_;
  TForm& window_;
  device::ScopeDevice& device_;
};

}  // namespace engine::autoset
