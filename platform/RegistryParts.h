// What the registry's implementation for each system shares: how key paths
// and names compare.
#pragma once

#include "platform/SysUtils.h"

namespace RegistryParts {

// Key and value names are the same whatever their letters' case.
inline bool SameNoCase(const AnsiString& a, const AnsiString& b) { return LowerCase(a) == LowerCase(b); }

// Joins the components of a key path without empty ones.
inline AnsiString NormalisedPath(const AnsiString& path) {
  AnsiString out, part;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
      part.clear();
    } else {
      part += path[i];
    }
  }
  return out;
}

}  // namespace RegistryParts
