// The instrument buttons as the main window and the twin panel carry them,
// and the menu program that "Exit to Menu" hands over to.
#include "engine/instruments.h"

#include <filesystem>

#include "platform/os/process.h"
#include "widgets/control_maker.h"

namespace engine {

std::string MenuProgramPath(const std::string& programFolder) {
  for (const char* name : {"quenlow", "Quenlow.EXE"}) {
    const std::filesystem::path path = std::filesystem::path(programFolder) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  return {};
}

InstrumentButtons MakeInstrumentButtons(ControlMaker& make, TWinControl* parent, int x, int y, bool column) {
  const int dx = column ? 0 : kInstrumentButtonWidth + 4;
  const int dy = column ? ControlMaker::kButtonHeight + 6 : 0;
  InstrumentButtons b;
  b.FunctionGenerator = make.Button(parent, "SpeedButton25", "Function Generator", 0, x, y, kInstrumentButtonWidth);
  b.CircuitAnalyzer = make.Button(parent, "SpeedButton26", "Circuit Analyzer", 0, x + dx, y + dy, kInstrumentButtonWidth);
  b.TransientRecorder =
      make.Button(parent, "SpeedButton27", "Transient Recorder", 0, x + 2 * dx, y + 2 * dy, kInstrumentButtonWidth);
  return b;
}

bool StartMenuProgram(const std::string& programFolder) {
  const std::string path = MenuProgramPath(programFolder);
  return !path.empty() && os::StartProgram(path, {}, programFolder);
}

}  // namespace engine
