#include "platform/VersionInfo.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/win32/WideText.h"

// The system's version block is UTF-16; the run time's callers take 8-bit
// texts. The buffer holds a small header, the system's block, and after it
// room where each text asked for is kept in UTF-8 as long as the buffer lives.
namespace {

struct Header {
  uint32_t blockSize;
  uint32_t used;
};

constexpr uint32_t TextRoom = 4096;

}  // namespace

uint32_t GetFileVersionInfoSizeA(const char* fileName, uint32_t* handle) {
  if (handle != nullptr) *handle = 0;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(WideOf(fileName).c_str(), &ignored);
  return size == 0 ? 0 : static_cast<uint32_t>(sizeof(Header) + size + TextRoom);
}

bool GetFileVersionInfoA(const char* fileName, uint32_t, uint32_t size, void* data) {
  if (size <= sizeof(Header) + TextRoom) return false;
  Header header{size - static_cast<uint32_t>(sizeof(Header)) - TextRoom, 0};
  char* block = static_cast<char*>(data) + sizeof(Header);
  if (!::GetFileVersionInfoW(WideOf(fileName).c_str(), 0, header.blockSize, block)) return false;
  std::memcpy(data, &header, sizeof header);
  return true;
}

bool VerQueryValueA(const void* data, const char* subBlock, const char** value, uint32_t* length) {
  Header header{};
  std::memcpy(&header, data, sizeof header);
  const char* block = static_cast<const char*>(data) + sizeof(Header);
  AnsiString path = subBlock;
  if (path.empty() || path[0] != '\\') path = "\\" + path;
  void* found = nullptr;
  UINT units = 0;
  if (!::VerQueryValueW(block, WideOf(path).c_str(), &found, &units) || found == nullptr) return false;
  const wchar_t* text = static_cast<const wchar_t*>(found);
  std::size_t characters = units;
  while (characters > 0 && text[characters - 1] == L'\0') --characters;
  const AnsiString utf8 = Utf8OfWide(text, characters);
  if (header.used + utf8.size() + 1 > TextRoom) return false;
  char* room = const_cast<char*>(block) + header.blockSize + header.used;
  std::memcpy(room, utf8.c_str(), utf8.size() + 1);
  header.used += static_cast<uint32_t>(utf8.size() + 1);
  std::memcpy(const_cast<void*>(data), &header, sizeof header);
  *value = room;
  *length = static_cast<uint32_t>(utf8.size());
  return true;
}
