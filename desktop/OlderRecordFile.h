// The record file that the older program left, found at the first start of a
// Respito that has none of its own, and taken over when the user agrees.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/SysUtils.h"

struct OlderRecordFile {
  AnsiString fileName;
  int32_t memos = 0;
};

// The places of one record file as the system may have shown it to the older
// program, best first: the copy Windows made for the user of a write it
// redirected, then the file itself.
using OlderRecordFilePlaces = std::vector<AnsiString>;

// Where the older program may have kept its record file, best first, from
// the paths its settings held; none where it never ran (Linux).
std::vector<OlderRecordFilePlaces> OlderRecordFileCandidates(const AnsiString& storedDaybookFile,
                                                             const AnsiString& storedCurDIR);

// The file to offer: none while ownRecordFile exists. Of each candidate the
// first place that exists is the one the older program read and wrote; the
// first of them that holds memos is offered, counted as the store reads them.
std::optional<OlderRecordFile> FindOlderRecordFile(const std::vector<OlderRecordFilePlaces>& candidates,
                                                   const AnsiString& ownRecordFile);

// Copies the file whole to the own record file, as the store writes it; the
// older one stays as it is, so the older program still finds its memos.
// Raises EFOpenError or EFCreateError.
void TakeOverRecordFile(const OlderRecordFile& older, const AnsiString& ownRecordFile);
