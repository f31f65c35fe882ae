// The main oscilloscope window: the scope picture Image1 and, beside it, the
// front panel. The work behind most handlers is done by the controllers the
// window owns, one folder each under engine/ (front_panel/, acquisition/,
// spectrum/, persistence/, markers/, files/, settings_files/, calibration/,
// instruments/, autoset/, picture/, view_options/); the window keeps
// start-up and close.
// The pure drawing and analysis is in display/, the file formats in io/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/scope_device.h"
#include "engine/spectrum/spectrum_controller.h"
#include "engine/acquisition/acquisition_controller.h"
#include "engine/autoset/autoset_controller.h"
#include "engine/calibration/calibration_controller.h"
#include "engine/files/files_controller.h"
#include "engine/settings_files/settings_files_controller.h"
#include "engine/view_options/view_options_controller.h"
#include "engine/persistence_controls.h"
#include "display/capture.h"
#include "display/marker_drag.h"
#include "display/scope_view.h"
#include "display/spectrum.h"
#include "engine/front_panel.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/instruments/instruments_controller.h"
#include "engine/markers/markers_host.h"
#include "engine/persistence/persistence_host.h"
#include "engine/scope_settings.h"
#include "engine/scope_window.h"
#include "engine/scope_states.h"
#include "engine/settings_packet.h"
#include "engine/step_tables.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/vcl.h"
#include "widgets/gr_speed_button.h"

class GeneratorPanel;
namespace engine {
struct SettingsFileKey;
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

// The front panel (channels, trigger, time base, Run/Single) comes from
// FrontPanelControls, shared with the twin panel TForm11.
class TForm1 : public TForm,
               public engine::WithScopeStates,
               public FrontPanelControls,
               public AnalysisControls,
               public PersistenceControls,
               public engine::front_panel::FrontPanelHost,
               public engine::spectrum::SpectrumHost,
               public engine::persistence::HistoryControls,
               public engine::persistence::PersistenceHost,
               public engine::markers::MarkerControls,
               public engine::markers::MarkersHost,
               public engine::acquisition::AcquisitionHost,
               public engine::calibration::CalibrationControls,
               public engine::calibration::CalibrationHost,
               public engine::files::FileMenuControls,
               public engine::files::FilesHost,
               public engine::settings_files::SettingsFileControls,
               public engine::settings_files::SettingsFilesHost,
               public engine::instruments::InstrumentControls,
               public engine::autoset::AutosetControls,
               public engine::autoset::AutosetHost,
               public engine::view_options::ViewOptionControls,
               public engine::view_options::ViewOptionsHost,
               public engine::ScopeWindow {
 public:
  // The window drives `device` and works on `states` as long as it lives.
  TForm1(TComponent* owner, device::ScopeDevice& device, const engine::ScopeStates& states);
  // Frees ScopeIni when the window goes without its close handler.
  ~TForm1() override;

  // Size of the scope picture; the graticule of 650 x 256 pixels sits in its middle.
  static constexpr int kImage1Width = 700;
  static constexpr int kImage1Height = 298;

  TImage* Image1;

  void FormCreate(TObject* Sender);

  // ---- Device link
  // The device this window drives.
  device::ScopeDevice& Device() const { return device_; }

  TPanel* LoadingPanel;    // "Loading, please wait..." while the device opens
  TScrollBar* ScrollBar2;  // horizontal position, 32 = centre


 private:
  // Builds the controls above; run by the constructor before FormCreate.
  void CreateDeviceControls();

 public:
  // ---- Start-up, shutdown and settings file
  static constexpr int kHotKeyId = 99;  // Alt+B: Big Screen on and off

  // Main-window timers (ms): Timer1 100 deferred close, Timer2 1000 trigger
  // wait, Timer3 200 deferred start-up, Timer4 100 demo pacing, Timer5 50
  // generator mailbox, Timer6 1000 one-shot wait, Fasttimer1/2 10 Run and
  // Single ticks, Timer91 700 generator sweep bar.
  TTimer* Timer1;
  TTimer* Timer2;
  TTimer* Timer3;
  TTimer* Timer4;
  TTimer* Timer5;
  TTimer* Timer6;
  TTimer* Fasttimer1;
  TTimer* Fasttimer2;
  TTimer* Timer91;
  std::uint8_t Timer6Fired = 0;  // set by the one-shot Timer6's tick

  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* RestoreDefaultSettingsExit1;  // "Restore Default Settings && Exit"
  TOpenDialog* OpenDialog2;  // settings recall; the start-up presets it from the command line

  // "Darvik48.ini" in DataFolder, open from creation until the close has
  // written it; owned by the window.
  TIniFile* ScopeIni = nullptr;

  // Builds the timers, menu and bars above and hooks the close events; the
  // constructor runs it before FormCreate.
  void CreateStartupComponents();
  void Timer3Timer(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // A close asked for by a signal (SIGTERM, SIGINT, SIGHUP): nobody is there
  // to answer, so it asks nothing, says on standard error what it could not
  // save, and ends. A close already under way is not started twice: it goes
  // on asking nothing, unless it is asking the user about unsaved text.
  void CloseFromSignal();
  void RestoreDefaultSettingsExit1Click(TObject* Sender);
  // The application-wide hot key arrived.
  void WMHotKey(int id);

  // Work blocks.
  void ReserveWorkBlocks();
  void ReleaseWorkBlocks();

  // Handlers the start-up and close call in place. Those with an empty body
  // do nothing yet: no window control leads to them.

 private:
  // Unregisters the hot key when the window goes without a normal close.
  struct HotKeyRelease {
    ~HotKeyRelease();
  } hot_key_release_;
  // The close handlers are running (a question of theirs may be open).
  bool close_under_way_ = false;
  // The close asks about the wave editor's unsaved text.
  bool close_question_open_ = false;

 public:
  // ======== Acquisition cycle and demo source ========
  // The Run and Single loops, the blocking captures, the steps after a
  // capture, the demo source and the device open.
  engine::acquisition::AcquisitionController& Acquisition() override { return *acquisition_; }


 private:
  std::unique_ptr<engine::acquisition::AcquisitionController> acquisition_;
  // Makes the acquisition controller and binds Run and Single; run by the
  // constructor before FormCreate.
  void CreateAcquisitionControls();

 public:
  // ======== Picture cycle, graticule and screen texts ========
  // Image1 as the shared drawing code sees it; set up at window creation.
  display::ScopeView MainView;
  engine::picture::PictureController& PictureCycle() override { return *picture_; }

 private:
  std::unique_ptr<engine::picture::PictureController> picture_;

 public:
  // ======== Automatic calibration ========
  // File "Calibrate", "Calibrate && Exit" and the "Calibrating" panel are
  // CalibrationControls; the work is Calibration().
  engine::calibration::CalibrationController& Calibration() override { return *calibration_; }
  // Builds the menu items and the panel; run while the window is built.
  void CreateCalibrationControls();

 private:
  std::unique_ptr<engine::calibration::CalibrationController> calibration_;

 public:
  // ======== Front panel: time base and vertical channels ========
  // The work behind the front panel's handlers.
  engine::front_panel::FrontPanelController& FrontPanel() override { return *front_panel_; }
  // The panel's place beside the picture; BuildFrontPanel fills it.
  TPanel* FrontPanelArea = nullptr;
  // Builds the front panel and binds the time-base, channel and Run/Single
  // handlers (BindTriggerHandlers binds the trigger group); run while the window is built.
  void CreateFrontPanel();


 private:
  std::unique_ptr<engine::front_panel::FrontPanelController> front_panel_;

 public:
  // ======== Trigger controls ========
  // Binds the trigger group's handlers (FrontPanel()); run while the window is built.
  void BindTriggerHandlers();

 public:

 public:
  // ======== View and Options items, screen colours, bit view, Hardware Setup ========
  // The items and the bit view button are ViewOptionControls; the work is ViewOptions().
  engine::view_options::ViewOptionsController& ViewOptions() override { return *view_options_; }
  // Makes the controller and builds View "Bright Grid", Options "Colors..."
  // and "Hardware Setup..." and the bit view button; run while the window is built.
  void CreateViewOptionsController();

 private:
  std::unique_ptr<engine::view_options::ViewOptionsController> view_options_;

 public:
  // ======== Markers, waveform measurements and annotation ========
  // View "Markers (DSO) ", "RMS Value" and "Waveform Parameters..."
  // (MarkerControls) and the picture's mouse, bound to the markers
  // controller; run while the window is built.
  void CreateMarkerControls();
  engine::markers::MarkersController& Markers() override { return *markers_; }

 private:
  std::unique_ptr<engine::markers::MarkersController> markers_;

 public:
  // ======== The other instruments, the Big Screen and Autoset ========
  // Their controls are InstrumentControls and AutosetControls.
  engine::instruments::InstrumentsController& Instruments() override { return *instruments_; }
  engine::autoset::AutosetController& Autoset() override { return *autoset_; }

 private:
  std::unique_ptr<engine::instruments::InstrumentsController> instruments_;
  std::unique_ptr<engine::autoset::AutosetController> autoset_;

 public:
  // ---- The window as the instruments and the other windows see it (engine::ScopeWindow).
  TForm& Window() override { return *this; }
  engine::WithScopeStates& States() override { return *this; }
  FrontPanelControls& Panel() override { return *this; }
  AnalysisControls& Analysis() override { return *this; }
  engine::markers::MarkerControls& MarkerItems() override { return *this; }
  engine::persistence::HistoryControls& HistoryBar() override { return *this; }
  engine::view_options::ViewOptionControls& ViewItems() override { return *this; }
  TImage* Picture() override { return Image1; }
  TScrollBar* PositionBar() override { return ScrollBar2; }
  TGrSpeedButton* BitViewButton() override { return GrSpeedButton15; }
  TGrSpeedButton* BigScreenButton() override { return GrSpeedButton1; }
  TGrSpeedButton* RecorderButton() override { return SpeedButton27; }
  TTimer* MailboxTimer() override { return Timer5; }
  TTimer* SweepBarTimer() override { return Timer91; }
  TTimer* BigScreenTimer() override { return Timer7; }
  GeneratorPanel* Generator() const override { return GeneratorControls; }
  TIniFile* Ini() override { return ScopeIni; }
  std::uint8_t& RecorderDemoReady() override { return RecorderDemoBuilt; }
  display::ScopeView& View() override { return MainView; }

 public:
  // ======== Shared memory (main_form.cpp): one word of the sample export and of the
  // generator mailbox; a word outside its block reads 0 and takes no write.
  std::int32_t GetShareData(int index);
  void SetShareData(int index, std::int32_t value);
  std::int32_t GetShareData1(int index);
  void SetShareData1(int index, std::int32_t value) override;

 public:
  // ======== Spectrum analyser, spectrum view, math traces and averaging ========
  // Builds the AnalysisControls under the picture, binds them to the
  // spectrum controller and makes it; run while the window is built.
  void CreateAnalysisControls();
  engine::spectrum::SpectrumController& Spectrum() override { return *spectrum_; }

 private:
  std::unique_ptr<engine::spectrum::SpectrumController> spectrum_;

 public:
  // ======== Scope settings files and the scope data file ========
  // The items and their dialog are SettingsFileControls ("Save DSO Data..."
  // and "Open DSO Data..." are FileMenuControls); the work is SettingsFiles().
  engine::settings_files::SettingsFilesController& SettingsFiles() override { return *settings_files_; }
  // Builds the items with the data files' and the dialog; run while the window is built.
  void CreateSettingsFileControls();
  // The keys of the settings files in file order, each with how the writer
  // takes its value and how the recall puts it back (SettingsFilesHost).
  const std::vector<engine::SettingsFileKey>& SettingsFileKeys() const;

 private:
  std::unique_ptr<engine::settings_files::SettingsFilesController> settings_files_;

 public:
  // ======== Persistence and the history view ========
  // "Persist", the persistence menu items and the history bar (HistoryControls),
  // bound to the persistence controller; run while the window is built.
  void CreatePersistenceControls();
  engine::persistence::PersistenceController& Persistence() override { return *persistence_; }

 private:
  std::unique_ptr<engine::persistence::PersistenceController> persistence_;

 public:
  void Averagesamples1Click(TObject* /*Sender*/) {}  // no control calls it

 private:
  // The later View items and Options "Trigger Options" (ViewOptions()).
  void CreateViewOptionControls();

 public:
  // ======== Pictures, printing, text export, the scope data file, help and about ========
  // The items and dialogs are FileMenuControls; the work is Files().
  engine::files::FilesController& Files() override { return *files_; }
  // Builds the items and dialogs; run while the window is built.
  void CreateFileExportControls();

  // File "Exit" closes the window.
  void ExitClick(TObject* Sender);

 private:
  std::unique_ptr<engine::files::FilesController> files_;

  device::ScopeDevice& device_;
};

inline TForm1* Form1 = nullptr;
