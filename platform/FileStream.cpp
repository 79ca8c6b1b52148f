/*
 * Builds the errors of the file layer, compares versions of a file and replaces a whole file under
 * its lock. The hooks are looked up in InstalledHooks() at each call, so a set swapped in later
 * takes effect at once. FileIdentity compares what the system reports; ContentHash looks at the
 * bytes where that is not enough.
 */
#include "platform/FileStream.h"
#include "platform/FileStreamParts.h"
#include "platform/Translate.h"

#include <cstring>

namespace FileStreamParts {

WriteFault CurrentWriteFault() { return InstalledHooks().Writes; }
ReadHook CurrentReadHook() { return InstalledHooks().Read; }
ReplaceHook CurrentReplaceHook() { return InstalledHooks().Replaced; }

EFCreateError CannotCreate(const AnsiString& fileName, const AnsiString& target, const AnsiString& why) {
  // Through a link, the file that cannot be written is another than the one
  // the user knows by name: the reason names it.
  const AnsiString reason = target.empty() || target == fileName
                                ? why
                                : FillIn(Translate("TFileStream", "%1 (the link leads to %2)"), {why, target});
  return EFCreateError(FillIn(Translate("TFileStream", "Cannot create file %1"), {fileName}), reason);
}

EWriteError CannotWrite(const AnsiString& fileName, const AnsiString& why) {
  return EWriteError(FillIn(Translate("TFileStream", "Cannot write file %1: %2"), {fileName, why}));
}

EFOpenError CannotRead(const AnsiString& fileName, const AnsiString& why) {
  return EFOpenError(FillIn(Translate("TFileStream", "Cannot read file %1: %2"), {fileName, why}));
}

}  // namespace FileStreamParts

int64_t ModifiedAt(const FileIdentity& identity) {
  return identity.modifiedSeconds * 1000000000 + identity.modifiedNanoseconds;
}

uint64_t ContentHash(const AnsiString& bytes) {
  constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
  // The length is part of the seed because the tail is padded with zeros: without it "a" and "a"
  // plus a zero byte would hash alike.
  uint64_t hash = 0x243F6A8885A308D3ull ^ bytes.size();
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    // Copied because the bytes may not be aligned for a uint64_t; 20 bytes give two words here and
    // a tail of 4.
    std::memcpy(&word, at, 8);
    hash = (hash ^ word) * Multiplier;
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, at, left);
  hash = (hash ^ tail) * Multiplier;
  return hash ^ (hash >> 29);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

FileIdentity WriteWholeFile(const AnsiString& fileName, const AnsiString& text) {
  // Taken before the replace; its destructor also runs when ReplaceFile throws.
  TFileLock lock(fileName);
  return ReplaceFile(lock, text);
}

