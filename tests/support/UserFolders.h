#pragma once

class QTemporaryDir;

namespace Zelmar { namespace Test {

// Gives this test process its own home for settings, data, caches and runtime files, so a test
// never reads or writes the developer's own configuration and tests can run in parallel. A test
// may start its binary again as a second process that must share the folders: it sets
// OSTREL_TEST_SHARE_HOME and the child keeps the parent's.
bool IsolateUserFolders(const QTemporaryDir& home);

}} // namespace Zelmar::Test
