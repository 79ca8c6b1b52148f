#include "platform/VersionInfo.h"

#include <cstring>
#include <cstdio>

namespace {

// The block of the file, with its markers, or nothing. The file is read a
// piece at a time only as far as the block: the block lies near the start
// of the program, and reading all of it would cost a good part of the start.
AnsiString readBlock(const char* fileName) {
  std::FILE* in = std::fopen(fileName, "rb");
  if (in == nullptr) return AnsiString();
  const AnsiString start = VersionBlockStart(), end = VersionBlockEnd();
  const std::size_t keep = start.size() - 1;
  AnsiString window, block;
  char chunk[1 << 16];
  bool inBlock = false;
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
    if (!inBlock) {
      // What is kept of the last piece lets a marker span two pieces.
      window.append(chunk, got);
      const void* at = ::memmem(window.data(), window.size(), start.data(), start.size());
      if (at == nullptr) {
        window.erase(0, window.size() > keep ? window.size() - keep : 0);
        continue;
      }
      block = window.substr(static_cast<std::size_t>(static_cast<const char*>(at) - window.data()));
      inBlock = true;
    } else {
      block.append(chunk, got);
    }
    const std::size_t to = block.find(end, start.size());
    if (to != AnsiString::npos) {
      std::fclose(in);
      return block.substr(0, to + end.size());
    }
    // A block is a few lines; a start without an end is no block.
    if (block.size() > (1 << 20)) break;
  }
  std::fclose(in);
  return AnsiString();
}

}  // namespace

// The markers are put together at run time so that this reader, linked into
// a program, never carries a block of its own.
AnsiString VersionBlockStart() { return AnsiString("RESPITO") + "-VERSION-BLOCK-START\n"; }
AnsiString VersionBlockEnd() { return AnsiString("RESPITO") + "-VERSION-BLOCK-END"; }

uint32_t GetFileVersionInfoSizeA(const char* fileName, uint32_t* handle) {
  if (handle != nullptr) *handle = 0;
  const AnsiString block = readBlock(fileName);
  // One byte more for the zero that ends the copy.
  return block.empty() ? 0 : static_cast<uint32_t>(block.size() + 1);
}

bool GetFileVersionInfoA(const char* fileName, uint32_t, uint32_t size, void* data) {
  const AnsiString block = readBlock(fileName);
  if (block.empty() || block.size() >= size) return false;
  std::memcpy(data, block.data(), block.size());
  std::memset(static_cast<char*>(data) + block.size(), 0, size - block.size());
  return true;
}

bool VerQueryValueA(const void* data, const char* subBlock, const char** value, uint32_t* length) {
  const char* text = static_cast<const char*>(data);
  const AnsiString start = VersionBlockStart(), end = VersionBlockEnd();
  if (std::strncmp(text, start.c_str(), start.size()) != 0) return false;
  const char* stop = std::strstr(text, end.c_str());
  if (stop == nullptr) return false;
  const AnsiString wanted = AnsiString(subBlock) + "\t";
  for (const char* line = text + start.size(); line < stop;) {
    const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(stop - line)));
    if (lineEnd == nullptr) lineEnd = stop;
    if (static_cast<std::size_t>(lineEnd - line) >= wanted.size() && std::strncmp(line, wanted.c_str(), wanted.size()) == 0) {
      *value = line + wanted.size();
      *length = static_cast<uint32_t>(lineEnd - *value);
      return true;
    }
    line = lineEnd + 1;
  }
  return false;
}
