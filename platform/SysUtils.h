// Run-time helpers of the platform: strings, numbers, paths and the
// exception classes that carry the messages the user sees.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// Texts are byte strings; on this platform the 8-bit character set is UTF-8.
using AnsiString = std::string;

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

class EConvertError : public Exception {
  using Exception::Exception;
};
class ERegistryException : public Exception {
  using Exception::Exception;
};
class EFCreateError : public Exception {
 public:
  // The reason, in the system's words, for messages that add it.
  explicit EFCreateError(AnsiString message, AnsiString reason = AnsiString())
      : Exception(std::move(message)), Reason(std::move(reason)) {}
  AnsiString Reason;
};
class EFOpenError : public Exception {
  using Exception::Exception;
};
class EWriteError : public Exception {
  using Exception::Exception;
};

// The pattern with its "%s" replaced by the argument.
AnsiString Format(const AnsiString& pattern, const AnsiString& argument);

AnsiString IntToStr(int64_t value);
// Leading blanks are accepted; anything else that is not a plain 32-bit
// decimal number raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const AnsiString& text);
// Removes control characters and blanks from both ends.
AnsiString Trim(const AnsiString& text);
// Only the letters A to Z are lowered; other bytes stay as they are.
AnsiString LowerCase(const AnsiString& text);
// The path up to and including its last path separator.
AnsiString ExtractFilePath(const AnsiString& fileName);
// From the last "." after the last path separator, the dot included.
AnsiString ExtractFileExt(const AnsiString& fileName);
