// The scope window's picture cycle: the traces wiped, erased and drawn on
// Image1, the graticule with its not-xor items (trigger ticks, ground
// markers, marker lines) and the screen texts, each step mirrored on the Big
// Screen while it shows. The drawing itself is the shared view code of
// display/.
#pragma once

#include <cstdint>
#include <string>

#include "display/capture.h"
#include "display/scope_view.h"
#include "engine/front_panel.h"
#include "engine/scope_states.h"
#include "platform/ui/vcl.h"

namespace engine::picture {

class PictureController : public engine::WithScopeStates {
 public:
  // `window` is the scope window (the calibration warning is posted to it and
  // placed by it), `picture` its Image1 and `view` Image1 as the drawing code
  // sees it; `panel` holds the Autoset buttons the cycle enables.
  PictureController(const engine::WithScopeStates& states, TForm& window, TImage* const& picture,
                    display::ScopeView& view, FrontPanelControls& panel);

  // ---- Traces (picture_cycle.cpp)
  void putsataanko();  // wipe and rebuild the picture when a wipe is pending
  void poisto();       // erase the traces
  void piirrot();      // draw the traces
  // The picture of a capture: its traces, or the spectrum or bit view made of it.
  void DrawCapture(const display::Capture& capture);
  // piirrot's steps with the settings given: main picture, Big Screen, notes.
  void DrawPicture(display::PictureSettings settings);
  // Plots and draws trace 1 (CH1), 2 (CH2) or 3 (math, with the math pen in
  // Ch2PenColor) with the current time base and interpolation.
  void piirra(int trace);
  // Plain, spectrum, math and XY plot of block indexes first .. end.
  void piirto(int first, int end);
  // Sine and linear interpolation at the two finest time bases (step 2 or 1).
  void piirto30(int first, int end, int step);
  void piirto10(int first, int end, int step);
  // Draws the first count points of display::PlotPoints.
  void Kayran_Piirto(int count);
  // Trigger-position tick (not-xor: drawing it twice removes it).
  void viiva();
  // The traces again without the captures' position offsets, when they have one.
  void RedrawWithoutPositionOffset();

  // ---- Graticule, not-xor items and screen texts (graticule_items.cpp)
  void DoGrid();  // graticule, markers and texts
  // Picture items drawn with the not-xor pen (drawing one twice removes it).
  void t_viiva();        // trigger-level tick in the trigger source's pen
  void kursorit();       // scope marker lines (scope view with markers on)
  void fft_kursorit();   // level-marker lines (spectrum view with markers on)
  void fft_viiva_on();   // frequency-marker line, when not shown
  void fft_viiva_off();  // takes the frequency-marker line off
  // Every label and read-out of the current view; the same in the background colour.
  void tekstit();
  void tekstit_pois();
  void TulostaTeksti(const std::string& text, int x, int y, TColor color);  // one screen text
  void f_alue();  // spectrum span label
  // The volts/div label of channel 1 or 2 (with "~" when AC coupled), the
  // time/div and sample-rate labels, and the RMS and dBm read-outs taken off
  // while they are switched off.
  void ShowRangeLabel(int channel, const std::string& label);
  void ShowTimeBaseLabels(const std::string& label, const std::string& rateText);
  void ClearHiddenReadouts();

  // ---- Ground-level markers (graticule_items.cpp)
  void y1_viiva();  // CH1 ground-level marker
  void y2_viiva();  // CH2 ground-level marker
  // Both ground markers, as every rebuild of the picture draws them. A CH1
  // record that gives no line draws level 0 and raises "Calibration
  // failed", posted so that it shows once the rebuild is over.
  void y_viivat();
  std::uint8_t CalibrationNoticePending = 0;  // that notice is posted and not shown yet

 private:
  void PostCalibrationNotice();

  TForm& window_;
  TImage* const& picture_;
  display::ScopeView& view_;
  FrontPanelControls& panel_;
};

}  // namespace engine::picture
