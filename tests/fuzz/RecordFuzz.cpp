// Reading a record file: no input may crash, and what is read is exactly
// the file's pairs of fields, each cut at a 0x00, which the store then
// writes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzHome.h"
#include "store/Cdaybook.h"

namespace {

// The file as the reader should see it, computed without the reader.
std::string pairsOf(const std::string& file) {
  std::string out, key;
  bool expectKey = true;
  std::size_t start = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] != '\x03') continue;
    std::string field = file.substr(start, i - start);
    field = field.substr(0, field.find('\0'));
    start = i + 1;
    if (expectKey) {
      key = field;
    } else {
      out += key + '\x03' + field + '\x03';
    }
    expectKey = !expectKey;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<CDaybook> book;
  const std::string& home = FuzzHome();
  if (!book) book.reset(new CDaybook);
  const std::string file(reinterpret_cast<const char*>(data), size);
  FILE* out = std::fopen((home + "/app/record.txt").c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  if (book->ReadFromDisk() != 1) std::abort();
  if (book->OutputAll() != pairsOf(file)) std::abort();
  int32_t counted = 0;
  for (CTimeText* e = book->Head->Next; e != nullptr; e = e->Next) ++counted;
  if (counted != book->Count) std::abort();
  // The walks of the store take whatever the file brought.
  try {
    book->SetMemo(46371.25, "fuzz");
    (void)book->OutputPeriod(2, true, true, 46372.0, 0.0);
  } catch (const EConvertError&) {
  }
  return 0;
}
