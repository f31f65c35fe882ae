// The View and Options items of the scope window: the toggles mirrored onto
// the twin panel, the spectrum marker items, the screen colours and "Bright
// Grid", the bit view button, "Hardware Setup..." and the Big Screen's
// keyboard shortcuts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/front_panel.h"
#include "engine/scope_states.h"
#include "engine/spectrum/analysis_controls.h"
#include "engine/markers/markers_host.h"
#include "platform/ui/vcl.h"
#include "widgets/gr_speed_button.h"

namespace device {
class ScopeDevice;
}
namespace display {
struct ScopeView;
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
namespace engine::persistence {
class PersistenceController;
}
namespace engine::picture {
class PictureController;
}
namespace engine::spectrum {
class SpectrumController;
}

namespace engine::view_options {

// The window's View and Options menus, the items below them that this
// controller handles, and the bit view button; nullptr until built.
struct ViewOptionControls {
  TMenuItem* View1 = nullptr;
  TMenuItem* BrightGrid1 = nullptr;
  TMenuItem* MarkersFFT1 = nullptr;                    // "Markers (FFT)  f && V"
  TMenuItem* MarkersFFTdBf1 = nullptr;                 // "Markers (FFT)  f && dV"
  TMenuItem* MarkersFFTSpectralDensity1 = nullptr;     // "... f && Spectral Density  dBV/sqrt(Hz)"
  TMenuItem* dBmValue1 = nullptr;                      // "dBm Value"
  TMenuItem* SampleRate1 = nullptr;                    // "Sample Rate"
  TMenuItem* DotJoin1 = nullptr;                       // "Dot Join"
  TMenuItem* ClearDisplayonRunSingleClick1 = nullptr;  // "Clear Display on Run/Single Click"
  TMenuItem* Options1 = nullptr;
  TMenuItem* Colors1 = nullptr;                        // "Colors..."
  TMenuItem* Hardware1 = nullptr;                      // "Hardware Setup..."
  TMenuItem* TriggerOptions1 = nullptr;                // "Trigger Options"
  TMenuItem* HFReject1 = nullptr;                      // "Noise Reject"
  // "10110010": down shows both inputs as logic levels, eight per captured byte.
  TGrSpeedButton* GrSpeedButton15 = nullptr;
};

// What the view options ask of the scope window: the controllers whose
// handlers the shortcuts and Hardware Setup run, and the picture steps.
class ViewOptionsHost {
 public:
  virtual acquisition::AcquisitionController& Acquisition() = 0;
  virtual front_panel::FrontPanelController& FrontPanel() = 0;
  virtual spectrum::SpectrumController& Spectrum() = 0;
  virtual markers::MarkersController& Markers() = 0;
  virtual persistence::PersistenceController& Persistence() = 0;
  virtual picture::PictureController& PictureCycle() = 0;

 protected:
  ~ViewOptionsHost() = default;
};

class ViewOptionsController : public engine::WithScopeStates {
 public:
  // `window` owns the controls built here, places the notices and is the
  // sender of the handlers run on its behalf.
  ViewOptionsController(const engine::ScopeStates& states, ViewOptionsHost& host, ViewOptionControls& controls,
                        FrontPanelControls& panel, AnalysisControls& analysis,
                        markers::MarkerControls& markerItems, TForm& window, display::ScopeView& view,
                        device::ScopeDevice& device);

  // Building, in the order of the menus: View "Bright Grid" and Options
  // "Colors..." (with the View and Options menus when `menu` has none yet);
  // "Hardware Setup..."; the bit view button under the front panel; the
  // later View items and Options "Trigger Options".
  void BuildColorControls(TMainMenu& menu);
  void BuildHardwareSetupControls();
  void BuildBitViewControls(const TPanel& frontPanelArea);
  void BuildViewOptionControls();
  // The View and Options items take the options the settings file gave.
  void ApplyViewMenuChecks();

  // Screen colours (screen_colors.cpp). The not-xor pens from the colours;
  // the grid pen follows "Bright Grid". The colour dialog: OK takes the
  // colours with new pens, a preset loads it, Cancel leaves every colour as
  // it was.
  void DerivePens();
  void Colors1Click(TObject* Sender);
  void BrightGrid1Click(TObject* Sender);

  // View and Options toggles (view_items.cpp).
  void MarkersFFT1Click(TObject* Sender);
  void MarkersFFTdBf1Click(TObject* Sender);
  void MarkersFFTSpectralDensity1Click(TObject* Sender);
  void dBmValue1Click(TObject* Sender);
  void SampleRate1Click(TObject* Sender);
  void DotJoin1Click(TObject* Sender);
  void View1Click(TObject* Sender);
  void HFReject1Click(TObject* Sender);
  void ClearDisplayonRunSingleClick1Click(TObject* Sender);

  // The bit view button (bit_view.cpp).
  void GrSpeedButton15Click(TObject* Sender);

  // Options "Hardware Setup..." (hardware_setup.cpp): stops the acquisition,
  // asks for the hardware and switches to it: demo mode, or the device (back
  // to demo mode when it does not answer).
  void Hardware1Click(TObject* Sender);
  // Clears the picture's capture when the source changes between the
  // device and the demo.
  void ForgetCaptureOfOldSource();
  // Demo mode was chosen here: the recorder rebuilds its positions and
  // picture the next time it opens.
  std::uint8_t RecorderDemoChangePending = 0;

  // A key of the Big Screen window (shortcuts.cpp).
  void Form10KeyDown(unsigned short Key, TShiftState Shift);

 private:
  // New colours in force: pens, the CH1/CH2 label colours, the picture rebuilt.
  void ApplyScreenColors();
  void SpectrumMarkersClick(TMenuItem* chosen, bool density, bool secondAtBottom);

  ViewOptionsHost& host_;
  ViewOptionControls& controls_;
  FrontPanelControls& panel_;
  AnalysisControls& analysis_;
  markers::MarkerControls& marker_items_;
  TForm& window_;
  display::ScopeView& view_;
  device::ScopeDevice& device_;
};

}  // namespace engine::view_options
