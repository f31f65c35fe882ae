// Folders and small rules of the start-up, apart from the window so that they
// can be checked on their own.
#pragma once

#include <string>

class TIniFile;

namespace engine {

struct ScopeSharedState;

// Where the logic file "darvik48.bit" and the help folder "Info" live: the
// installed data folder when it exists, else the program file's own folder
// (a run from the build tree); with a trailing "/".
std::string ResolveProgramFolder();
// Folder of the settings files and the logic-file copy: local application
// data + "/Brastel/Darvik48/".
std::string ResolveDataFolder();
// A probe factor as stored in the settings file: 10 stays 10, anything else
// (a hand-edited or damaged value) is taken as 1.
int ProbeFactorFromFile(int value);
// The settings file a command-line parameter names, as a whole path: a file
// URL (as a file manager may give) becomes its local name, and a name
// without a folder or with a relative one is taken from `startFolder`, the
// folder the program was started in. "" for an empty parameter.
std::string NamedSettingsFile(const std::string& parameter, const std::string& startFolder);

// A settings file that is there but cannot be used (a folder, a named pipe,
// a link to nothing, too large, binary data): the user is told once per file
// and session, with its name and why; the program then leaves it alone.
// Nothing is said of a usable or missing file.
void TellIfUnusable(ScopeSharedState& scope, TIniFile& ini);
void TellIfUnusable(ScopeSharedState& scope, const std::string& path, const std::string& problem);
// The file is still unusable and the user has been told: its writes are
// left out without another word.
bool UnusableAndTold(const ScopeSharedState& scope, TIniFile& ini);
bool UnusableAndTold(const ScopeSharedState& scope, const std::string& path);

// A file that could not be written: the user is told at once, except while
// a close gathers its refused writes, which it then tells together at its
// end, in one message naming each file (one cause, one message).
void TellUnableToWrite(ScopeSharedState& scope, const std::string& path);
void GatherWriteFailures(ScopeSharedState& scope);
void TellGatheredWriteFailures(ScopeSharedState& scope);

}  // namespace engine
