// The scope settings files ("settings48.ini" and the ".set" files) and the
// main settings file "Darvik48.ini" of the scope window: their writing and
// their recall into the controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/spectrum/analysis_controls.h"
#include "engine/front_panel.h"
#include "engine/scope_settings.h"
#include "engine/scope_states.h"
#include "platform/ui/vcl.h"

class TGrSpeedButton;
class TIniFile;

namespace engine::persistence {
class PersistenceController;
}
namespace engine::front_panel {
class FrontPanelController;
}
namespace engine::spectrum {
class SpectrumController;
}
namespace engine {
struct SettingsFileKey;
}
namespace engine::instruments {
class InstrumentsController;
}

namespace engine {
class ScopeWindow;
}
namespace engine::settings_files {

// File "Save Oscilloscope Settings...", "Recall Oscilloscope Settings..."
// and Options "Save/Recall Last Oscilloscope Settings", with the dialog of
// the ".set" files. nullptr until the window has built them.
struct SettingsFileControls {
  TMenuItem* SaveSettings1 = nullptr;
  TMenuItem* RecallSettings1 = nullptr;
  TMenuItem* SaveRecallLastSettings1 = nullptr;
  TSaveDialog* SaveDialog3 = nullptr;  // ".set" files
};

// Controls of other parts of the window that the settings read and set;
// some are made after the settings' own.
struct OtherControls {
  TIniFile* const& ScopeIni;          // "Darvik48.ini" while it is open
  TOpenDialog* const& OpenDialog2;    // settings recall
  TMenuItem* const& BrightGrid1;
  TScrollBar* const& ScrollBar1;      // history bar
  TMenuItem* const& ShowHint1;        // its hint item
  TGrSpeedButton* const& GrSpeedButton1;  // "Big Screen"
};

// What the settings need of the scope window: the controllers whose
// handlers the recall goes through.
class SettingsFilesHost {
 public:
  virtual engine::spectrum::SpectrumController& Spectrum() = 0;
  virtual engine::front_panel::FrontPanelController& FrontPanel() = 0;
  virtual engine::persistence::PersistenceController& Persistence() = 0;
  virtual engine::instruments::InstrumentsController& Instruments() = 0;

 protected:
  ~SettingsFilesHost() = default;
};

class SettingsFilesController : public engine::WithScopeStates {
 public:
  // `window` is the scope window as a form (its place, size and state);
  // `scope` the same window as the settings files' keys read and press it.
  SettingsFilesController(const engine::ScopeStates& states, SettingsFilesHost& host, SettingsFileControls& menu,
                          FrontPanelControls& panel, AnalysisControls& analysis, const OtherControls& other,
                          TForm& window, engine::ScopeWindow& scope);

  // ---- Scope settings files
  // The whole panel, in file order, as the settings files store it.
  std::vector<engine::SettingsEntry> ScopeSettingsEntries() const;
  // Writes "settings48.ini" (close) or the chosen ".set" file; a refused
  // write is reported, at close only once per close.
  void SaveSettings();
  void SaveSettings1Click(TObject* Sender);
  bool SaveSettingsTo(const std::string& path);
  // Recall of "settings48.ini", of the file named on the command line (after
  // the user confirms it in the open dialog) and of a file chosen from the menu.
  void RecallSettings();
  void RecallSettings2();
  void RecallSettings1Click(TObject* Sender);
  void SaveRecallLastSettings1Click(TObject* Sender);
  // Puts a settings file read whole into the controls through their handlers.
  void ApplySettings(const engine::SettingsSnapshot& file);

  // ---- Main settings file: what the creation reads, what the start-up
  // reads, and the complete write at close (false when a write was refused;
  // the failure has then been reported once).
  void ReadCreationSettings();
  void CheckCalibrationRecord();
  void MarkRunning();
  void ReadStartupSettings();
  void ReadWindowSizes();
  bool WriteMainSettings();

 private:
  SettingsFilesHost& host_;
  SettingsFileControls& menu_;
  FrontPanelControls& panel_;
  AnalysisControls& analysis_;
  OtherControls other_;
  TForm& window_;
  engine::ScopeWindow& scope_;
  std::uint8_t SettingsRefusalShown = 0;
  std::uint8_t NoNoteAtStart = 0;  // NoNote as the file held it at start; the close writes it back
};

}  // namespace engine::settings_files
