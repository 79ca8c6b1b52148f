// Memos that could not be saved when the program ended: kept in a file of
// their own, outside the record file's folder, until a later start puts them
// back.
#pragma once

#include <vector>

#include "platform/DateTime.h"

struct UnsavedMemo {
  TDateTime slot = 0;
  AnsiString text;
};

namespace UnsavedMemos {

// In the settings folder, or in the cache folder where the settings folder
// cannot be written: the record file's own folder may be the one that cannot.
AnsiString FileName();
AnsiString FallbackFileName();

// Adds the memo to the kept ones, one for the same slot replaced. False when
// no folder would take it. Throws nothing: it runs while the program ends.
bool Keep(const UnsavedMemo& memo) noexcept;
// Every memo kept, in the order they were kept.
std::vector<UnsavedMemo> Kept();
// Keeps these alone; with none the files go.
bool KeepOnly(const std::vector<UnsavedMemo>& memos) noexcept;

}  // namespace UnsavedMemos
