// The keyring the keyring's test stores its passwords in, each system its
// own way (linux/, windows/): on Linux a gnome-keyring-daemon of the test's
// own, unlocked with a password of the test's, on a session bus of the
// test's own, so that the user's keyring is never touched; on Windows the
// Credential Manager (under Wine, that of the test's prefix).
#pragma once

#include <QString>
#include <memory>

class TestKeyring {
 public:
  // home: the folder the keyring keeps its files in, where it has any.
  explicit TestKeyring(const QString& home);
  ~TestKeyring();
  // Before anything asks the keyring, so that it finds the test's alone.
  bool Start();
  // A keyring that cannot be stopped stays (the system's own).
  void Stop();
  static bool CanStop();
  // Whether what the test stored outlives it unless it deletes it.
  static bool OutlivesTheTest();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
