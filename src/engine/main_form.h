// The main oscilloscope window: the scope picture Image1 and, beside it, the
// front panel. The window makes its controls and owns the controllers that
// do the work behind its handlers, one folder each under engine/:
// front_panel/, acquisition/, picture/, spectrum/, persistence/, markers/,
// files/, settings_files/, calibration/, view_options/, instruments/ and
// autoset/. What it keeps itself is its start-up and close (startup*.cpp)
// and the shared-memory words (main_form.cpp). The other windows and
// instruments see it as an engine::ScopeWindow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/scope_device.h"
#include "display/scope_view.h"
#include "engine/acquisition/acquisition_controller.h"
#include "engine/autoset/autoset_controller.h"
#include "engine/calibration/calibration_controller.h"
#include "engine/files/files_controller.h"
#include "engine/front_panel.h"
#include "engine/front_panel/front_panel_controller.h"
#include "engine/instruments/instruments_controller.h"
#include "engine/markers/markers_host.h"
#include "engine/persistence/persistence_host.h"
#include "engine/persistence_controls.h"
#include "engine/scope_states.h"
#include "engine/scope_window.h"
#include "engine/settings_files/settings_files_controller.h"
#include "engine/spectrum/spectrum_controller.h"
#include "engine/view_options/view_options_controller.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/vcl.h"
#include "widgets/gr_speed_button.h"

class GeneratorPanel;
namespace engine::markers {
class MarkersController;
}
namespace engine::persistence {
class PersistenceController;
}
namespace engine::picture {
class PictureController;
}

// The window holds its controls in the groups the controllers take by
// reference (the front panel's FrontPanelControls is shared with the twin
// panel TForm11), and answers each controller's host interface by handing
// out the other controllers.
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
  // Image1 as the shared drawing code sees it; set up at window creation.
  display::ScopeView MainView;
  TPanel* LoadingPanel;    // "Loading, please wait..." while the device opens
  TScrollBar* ScrollBar2;  // horizontal position, 32 = centre
  // The front panel's place beside the picture; BuildFrontPanel fills it.
  TPanel* FrontPanelArea = nullptr;

  // The device this window drives.
  device::ScopeDevice& Device() const { return device_; }

  // ======== The controllers ========
  engine::front_panel::FrontPanelController& FrontPanel() override { return *front_panel_; }
  engine::acquisition::AcquisitionController& Acquisition() override { return *acquisition_; }
  engine::picture::PictureController& PictureCycle() override { return *picture_; }
  engine::spectrum::SpectrumController& Spectrum() override { return *spectrum_; }
  engine::persistence::PersistenceController& Persistence() override { return *persistence_; }
  engine::markers::MarkersController& Markers() override { return *markers_; }
  engine::files::FilesController& Files() override { return *files_; }
  engine::settings_files::SettingsFilesController& SettingsFiles() override { return *settings_files_; }
  engine::calibration::CalibrationController& Calibration() override { return *calibration_; }
  engine::view_options::ViewOptionsController& ViewOptions() override { return *view_options_; }
  engine::instruments::InstrumentsController& Instruments() override { return *instruments_; }
  engine::autoset::AutosetController& Autoset() override { return *autoset_; }

  // ======== Start-up and close (startup.cpp, startup_deferred.cpp, startup_close.cpp) ========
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

  void FormCreate(TObject* Sender);
  void Timer3Timer(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // A close asked for by a signal (SIGTERM, SIGINT, SIGHUP): nobody is there
  // to answer, so it asks nothing, says on standard error what it could not
  // save, and ends. A close already under way is not started twice: it goes
  // on asking nothing, unless it is asking the user about unsaved text.
  void CloseFromSignal() override;
  void RestoreDefaultSettingsExit1Click(TObject* Sender);
  // File "Exit" closes the window.
  void ExitClick(TObject* Sender);
  // The application-wide hot key arrived.
  void WMHotKey(int id);
  void Averagesamples1Click(TObject* /*Sender*/) {}  // no control calls it

  // Work blocks.
  void ReserveWorkBlocks();
  void ReleaseWorkBlocks();

  // ======== Shared memory (main_form.cpp) ========
  // One word of the sample export and of the generator mailbox; a word
  // outside its block reads 0 and takes no write.
  std::int32_t GetShareData(int index);
  void SetShareData(int index, std::int32_t value);
  std::int32_t GetShareData1(int index);
  void SetShareData1(int index, std::int32_t value) override;

  // ======== The window as the instruments and the other windows see it ========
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

 private:
  // Each makes a controller and the controls it works, bound to it; the
  // constructor runs them in the order the menus and the panel are laid
  // out. They live in the folder of their controller (<folder>_handlers.cpp).
  void CreateFrontPanel();
  void BindTriggerHandlers();
  void CreateAcquisitionControls();
  void CreateAnalysisControls();
  void CreatePersistenceControls();
  void CreateMarkerControls();
  void CreateCalibrationControls();
  void CreateSettingsFileControls();
  void CreateFileExportControls();
  // The timers, the File menu and the close events (startup.cpp), and the
  // position bar and loading panel under the picture (main_form.cpp).
  void CreateStartupComponents();
  void CreateDeviceControls();

  std::unique_ptr<engine::picture::PictureController> picture_;
  std::unique_ptr<engine::front_panel::FrontPanelController> front_panel_;
  std::unique_ptr<engine::acquisition::AcquisitionController> acquisition_;
  std::unique_ptr<engine::spectrum::SpectrumController> spectrum_;
  std::unique_ptr<engine::persistence::PersistenceController> persistence_;
  std::unique_ptr<engine::markers::MarkersController> markers_;
  std::unique_ptr<engine::files::FilesController> files_;
  std::unique_ptr<engine::settings_files::SettingsFilesController> settings_files_;
  std::unique_ptr<engine::calibration::CalibrationController> calibration_;
  std::unique_ptr<engine::view_options::ViewOptionsController> view_options_;
  std::unique_ptr<engine::instruments::InstrumentsController> instruments_;
  std::unique_ptr<engine::autoset::AutosetController> autoset_;

  // Unregisters the hot key when the window goes without a normal close.
  struct HotKeyRelease {
    ~HotKeyRelease();
  } hot_key_release_;
  // The close handlers are running (a question of theirs may be open).
  bool close_under_way_ = false;
  // The close asks about the wave editor's unsaved text.
  bool close_question_open_ = false;

  device::ScopeDevice& device_;
};

inline TForm1* Form1 = nullptr;
