// The entry that starts the program at login. The settings keep whether the
// user wants one and write it; the system decides whether there can be one.
#pragma once

class StartEntry {
 public:
  virtual ~StartEntry() = default;
  // False where the system starts no program of ours at login: Setup then
  // offers no autorun.
  virtual bool Offered() const = 0;
};
