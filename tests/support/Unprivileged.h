#pragma once

namespace Zelmar {
namespace Test {

// Root reads and writes every file whatever its permissions, so what the permissions refuse
// cannot be tested as root (and CI runs as root). Such a test begins with
//
//     if (Zelmar::Test::RunningAsRoot()) {
//         return Zelmar::Test::RunThisTestAsUnprivilegedUser();
//     }
//
// and then runs, in a child process of its own program under the account "nobody", with folders
// of its own; the child's outcome is this test's.
bool RunningAsRoot();

// Fails the current test when the child fails, skips it when the child skips or cannot start.
void RunThisTestAsUnprivilegedUser();

} // namespace Test
} // namespace Zelmar
