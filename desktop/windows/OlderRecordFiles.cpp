#include "desktop/OlderRecordFile.h"

#include <QString>
#include <QtGlobal>

#include "platform/Application.h"

namespace {

AnsiString withSeparator(const AnsiString& folder) {
  return folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
}

AnsiString variable(const char* name) { return qEnvironmentVariable(name).toStdString(); }

// A 32-bit program without administrator rights that writes under Program
// Files writes, unknown to it, into the user's VirtualStore instead, and
// reads from there from then on: "C:\Program Files (x86)\X\record.txt" is
// "%LOCALAPPDATA%\VirtualStore\Program Files (x86)\X\record.txt".
AnsiString virtualStoreCopyOf(const AnsiString& path) {
  const AnsiString local = variable("LOCALAPPDATA");
  const bool onADrive = path.size() > 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  if (local.empty() || !onADrive) return AnsiString();
  return withSeparator(local) + "VirtualStore\\" + path.substr(3);
}

}  // namespace

std::vector<OlderRecordFilePlaces> OlderRecordFileCandidates(const AnsiString& storedDaybookFile,
                                                             const AnsiString& storedCurDIR) {
  std::vector<AnsiString> files;
  if (!storedDaybookFile.empty()) files.push_back(storedDaybookFile);
  if (!storedCurDIR.empty()) files.push_back(RecordFileIn(withSeparator(storedCurDIR)));
  // Where its installer put it, when no settings say so: a 32-bit program,
  // in the 32-bit Program Files of a 64-bit Windows.
  for (const char* folder : {"ProgramFiles(x86)", "ProgramFiles", "ProgramW6432"}) {
    const AnsiString programs = variable(folder);
    if (!programs.empty()) files.push_back(withSeparator(programs) + "Varnholt\\Daybook\\record.txt");
  }
  std::vector<OlderRecordFilePlaces> candidates;
  std::vector<AnsiString> seen;
  for (const AnsiString& file : files) {
    const AnsiString key = LowerCase(file);
    bool known = false;
    for (const AnsiString& one : seen) known = known || one == key;
    if (known) continue;
    seen.push_back(key);
    OlderRecordFilePlaces places;
    const AnsiString copy = virtualStoreCopyOf(file);
    if (!copy.empty()) places.push_back(copy);
    places.push_back(file);
    candidates.push_back(places);
  }
  return candidates;
}
