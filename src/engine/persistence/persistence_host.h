// What the main window gives its persistence and history view: the history
// bar's controls, and the picture cycle and read-outs that a new trace runs.
#pragma once

#include <string>

#include "platform/ui/vcl.h"
#include "widgets/gr_speed_button.h"

namespace engine::picture {
class PictureController;
}
namespace engine::front_panel {
class FrontPanelController;
}
namespace engine::acquisition {
class AcquisitionController;
}
namespace engine::markers {
class MarkersController;
}
namespace engine::persistence {

// The history bar under the picture (positions 0 oldest .. 1000 newest), its
// pop-up menu, the "History" button that shows the hidden bar again, and the
// history file dialogs. nullptr until built.
struct HistoryControls {
  TScrollBar* ScrollBar1 = nullptr;
  TPopupMenu* HistoryMenu = nullptr;
  TMenuItem* ClearHistory1 = nullptr;
  TMenuItem* SaveHistory1 = nullptr;
  TMenuItem* OpenHistory1 = nullptr;
  TMenuItem* HideHistoryBar1 = nullptr;
  TMenuItem* ShowHint1 = nullptr;
  TGrSpeedButton* History = nullptr;
  TSaveDialog* SaveHistoryDialog = nullptr;
  TOpenDialog* OpenHistoryDialog = nullptr;
};

class PersistenceHost {
 public:
  virtual engine::picture::PictureController& PictureCycle() = 0;
  virtual engine::markers::MarkersController& Markers() = 0;
  virtual engine::acquisition::AcquisitionController& Acquisition() = 0;
  virtual engine::front_panel::FrontPanelController& FrontPanel() = 0;

 protected:
  ~PersistenceHost() = default;
};

}  // namespace engine::persistence
