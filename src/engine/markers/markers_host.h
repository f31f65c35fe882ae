// What the main window gives its markers and measurements: their View items,
// and the picture cycle and screen texts they redraw with.
#pragma once

#include "platform/ui/vcl.h"

namespace engine::picture {
class PictureController;
}

namespace engine::markers {

// View "Markers (DSO) ", "RMS Value" and "Waveform Parameters..."; nullptr until built.
struct MarkerControls {
  TMenuItem* Markers1 = nullptr;
  TMenuItem* RMSCalculation1 = nullptr;
  TMenuItem* MoreData1 = nullptr;
};

class MarkersHost {
 public:
  virtual engine::picture::PictureController& PictureCycle() = 0;

 protected:
  ~MarkersHost() = default;
};

}  // namespace engine::markers
