// The harnesses work in a folder of their own, never the user's.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/Application.h"

inline const std::string& FuzzHome() {
  static const std::string home = [] {
    char pattern[] = "/tmp/respito-fuzz-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    MakeFolders(folder + "/app");
    InstalledHooks().ExePath = folder + "/app/respito";
    return folder;
  }();
  return home;
}
