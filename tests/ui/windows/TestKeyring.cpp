#include "TestKeyring.h"

// The Credential Manager is the system's own and always there.
struct TestKeyring::Parts {};

TestKeyring::TestKeyring(const QString&) {}
TestKeyring::~TestKeyring() = default;
bool TestKeyring::Start() { return true; }
void TestKeyring::Stop() {}
bool TestKeyring::CanStop() { return false; }
bool TestKeyring::OutlivesTheTest() { return true; }
