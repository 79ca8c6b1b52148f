// respito.com: the same command line as respito.exe, built for the console.
#include <QCoreApplication>

#include "desktop/CommandLine.h"
#include "desktop/Console.h"
#include "desktop/Translations.h"
#include "desktop/windows/WindowProgram.h"

int main(int argc, char** argv) {
  if (CommandLine::Wanted(argc, argv)) return CommandLine::Run(argc, argv);
  // The note on words the window passes over is for the prompt, which the
  // window's program cannot reach once this one has ended.
  QCoreApplication application(argc, argv);
  InstallTranslations(application);
  WriteToStandard(StandardStream::Error, CommandLine::IgnoredWordsNote(argc, argv));
  return StartTheWindowProgram();
}
