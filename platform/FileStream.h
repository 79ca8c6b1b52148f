// Files of the program, opened unshared: an exclusive advisory lock is held
// while a file is open, so two programs never read and write one file at once.
#pragma once

#include <cstdint>

#include "platform/SysUtils.h"

constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmCreate = 0xFFFF;

class TFileStream {
 public:
  // fmOpenRead opens an existing file for reading and raises EFOpenError
  // "Cannot open file %s" otherwise. fmCreate makes a missing file, empty,
  // and raises EFCreateError "Cannot create file %s" when it cannot; it never
  // empties an existing file: whole contents are replaced by WriteWholeFile.
  TFileStream(const AnsiString& fileName, uint16_t mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Size() const;
  // Reads up to count bytes; raises EFOpenError on a read error.
  int64_t Read(void* buffer, int64_t count);

 private:
  AnsiString fileName_;
  int fd_ = -1;
};

// Replaces the file with the text so that at every instant the file is the
// whole old or the whole new text: a temporary file in the same folder is
// written, flushed and renamed over it. Raises EFCreateError when the file
// is locked by another program or cannot be made, EWriteError when the text
// cannot be stored whole; the old file is then untouched.
void WriteWholeFile(const AnsiString& fileName, const AnsiString& text);

// A seam for tests: when set, each write stores at most the bytes it returns
// for the requested count, or fails with the errno it sets when it returns -1.
using WriteFault = int64_t (*)(int64_t requested);
void SetWriteFault(WriteFault fault);
