#include "platform/Translate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct FillInCase {
  const char* pattern;
  std::initializer_list<AnsiString> arguments;
  const char* expected;
};

TEST(Translate, FillInPutsEachArgumentInItsPlaceOnce) {
  const FillInCase cases[] = {
      {"Cannot write file %1: %2", {"/tmp/a.txt", "No space left on device"}, "Cannot write file /tmp/a.txt: No space left on device"},
      // A file name holding a place mark is not filled again.
      {"Cannot write file %1: %2", {"/tmp/100%2.txt", "Is a directory"}, "Cannot write file /tmp/100%2.txt: Is a directory"},
      // A translation may order the places otherwise.
      {"Datei %2 hat %1 Bytes", {"12", "record.txt"}, "Datei record.txt hat 12 Bytes"},
      // Marks without an argument and a lone percent sign stay as they are.
      {"%1 of %3, 100%", {"one"}, "one of %3, 100%"},
  };
  for (const FillInCase& c : cases) EXPECT_EQ(FillIn(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(Translate, TheTranslatorSetAtStartIsAskedWithContextAndText) {
  EXPECT_EQ(Translate("TFileStream", "Cannot create file %1"), "Cannot create file %1");
  InstalledHooks().Translates = [](const char* context, const char* text, int) {
    return std::strcmp(context, "TFileStream") == 0 && std::strcmp(text, "Cannot create file %1") == 0
               ? AnsiString("Datei %1 kann nicht erstellt werden")
               : AnsiString(text);
  };
  EXPECT_EQ(Translate("TFileStream", "Cannot create file %1"), "Datei %1 kann nicht erstellt werden");
  EXPECT_EQ(Translate("TRegistry", "Cannot create file %1"), "Cannot create file %1");
  InstalledHooks().Translates = nullptr;
  EXPECT_EQ(Translate("TFileStream", "Cannot create file %1"), "Cannot create file %1");
}

struct CountedCase {
  bool translated;
  int count;
  const char* expected;
};

// English marks its plural "(s)"; a translation brings its own forms, and a
// translator that lacks the text gives it back with the count filled in.
TEST(Translate, ACountedTextTakesTheFormOfItsNumber) {
  const char* const text = "%1 holds %n memo(s) of %n";
  const CountedCase cases[] = {
      {false, 0, "%1 holds 0 memos of 0"},
      {false, 1, "%1 holds 1 memo of 1"},
      {false, 2, "%1 holds 2 memos of 2"},
      {true, 1, "%1 enthält 1 Notiz"},
      {true, 21, "%1 enthält 21 Notizen"},
  };
  for (const CountedCase& c : cases) {
    InstalledHooks().Translates = [&c](const char*, const char* source, int count) {
      AnsiString filled = source;
      for (std::size_t at = filled.find("%n"); at != AnsiString::npos; at = filled.find("%n"))
        filled.replace(at, 2, IntToStr(count));
      if (!c.translated) return filled;
      return count == 1 ? AnsiString("%1 enthält 1 Notiz") : "%1 enthält " + IntToStr(count) + " Notizen";
    };
    EXPECT_EQ(Translate("CDaybook", text, nullptr, c.count), c.expected) << c.count;
    InstalledHooks().Translates = nullptr;
    if (!c.translated) {
      EXPECT_EQ(Translate("CDaybook", text, nullptr, c.count), c.expected) << c.count;
    }
  }
}

}  // namespace
