// The scope window's view options: the controller made and its View and
// Options items and bit view button built, each bound to the controller.
#include <memory>

#include "engine/main_form.h"
#include "engine/view_options/view_options_controller.h"

void TForm1::CreateViewOptionsController() {
  view_options_ = std::make_unique<engine::view_options::ViewOptionsController>(
      engine::ScopeStates{ScopeState, DisplayState, HistoryState, PersistenceState}, *this, *this, *this, *this,
      *this, *this, MainView, device_);
  // View "Bright Grid", Options "Colors..." and "Hardware Setup...", and the
  // bit view button under the front panel.
  ViewOptions().BuildColorControls(*MainMenu1);
  ViewOptions().BuildHardwareSetupControls();
  ViewOptions().BuildBitViewControls(*FrontPanelArea);
}

void TForm1::CreateViewOptionControls() { ViewOptions().BuildViewOptionControls(); }
