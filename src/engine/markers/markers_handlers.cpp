// The main window's markers controller, which binds the marker items and
// the picture's mouse, and the window's read-out steps and handlers that
// other parts of the program call.
#include "engine/markers/markers_controller.h"

#include <memory>

#include "engine/main_form.h"

void TForm1::CreateMarkerControls() {
  markers_ = std::make_unique<engine::markers::MarkersController>(*this, *this, *this, MainView);
  Markers().BuildControls(*this, *View1, *Image1);
}



