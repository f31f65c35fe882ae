// The scope window's links to the other instruments: the buttons
// "Function Generator", "Circuit Analyzer" and "Transient Recorder", the
// "Big Screen" button, File "Exit to Menu", and the generator's panel with
// its "Tools" menu and timers.
#pragma once

#include <cstdint>

#include "engine/scope_states.h"
#include "platform/ui/vcl.h"
#include "widgets/gr_speed_button.h"

class GeneratorPanel;

namespace engine {
class ScopeWindow;
}

namespace engine::instruments {

// The controls of the links; nullptr until the controller has built them.
struct InstrumentControls {
  // Beside the bit view button; "Big Screen" is down while the Big Screen shows.
  TGrSpeedButton* SpeedButton25 = nullptr;   // "Function Generator"
  TGrSpeedButton* SpeedButton26 = nullptr;   // "Circuit Analyzer"
  TGrSpeedButton* SpeedButton27 = nullptr;   // "Transient Recorder"
  TGrSpeedButton* GrSpeedButton1 = nullptr;  // "Big Screen"
  // One shot: opens the Big Screen again once the recorder has handed back.
  TTimer* Timer7 = nullptr;
  TMenuItem* ExittoMenu1 = nullptr;  // "Exit to Menu"
  // The generator's controls under the picture and the front panel, and the
  // "Tools" menu that holds its tool items. The window owns the panel.
  GeneratorPanel* GeneratorControls = nullptr;
  TMenuItem* Tools1 = nullptr;
  // The recorder's demo tables are built the first time it opens in demo mode.
  std::uint8_t RecorderDemoBuilt = 0;
};

// `scope` is the window the controls are on, as the other instruments get it.
class InstrumentsController : public engine::WithScopeStates {
 public:
  InstrumentsController(const engine::ScopeStates& states, engine::ScopeWindow& scope, InstrumentControls& controls);

  // Builds the buttons beside the bit view button, Timer7 and "Exit to Menu"
  // at the end of `file`, bound to this controller.
  void CreateInstrumentControls(TMenuItem& file);
  // Builds "Tools" on `menu` and the generator's panel under the analysis
  // buttons, its options under `options`.
  void CreateGeneratorControls(TMainMenu& menu, TMenuItem* options);

  void SpeedButton25Click(TObject* Sender);
  void SpeedButton26Click(TObject* Sender);
  void SpeedButton27Click(TObject* Sender);
  void GrSpeedButton1Click(TObject* Sender);
  void Timer7Timer(TObject* Sender);
  void ExittoMenu1Click(TObject* Sender);
  void Timer5Timer(TObject* Sender);   // generator mailbox poll
  void Timer91Timer(TObject* Sender);  // generator sweep progress bar

 private:
  engine::ScopeWindow& scope_;
  InstrumentControls& controls_;
};

}  // namespace engine::instruments
