#pragma once

#include <functional>

namespace Zelmar {
namespace Test {

// Runs the checks in a fresh process of the test program, started again for them (the
// "threadsafe" style of death test), and passes when none of them failed there: for what a
// process holds once for good (a counter made once, a count of calls so far), which the tests
// run before in this process would have used up.
void ExpectInFreshProcess(const std::function<void()>& checks);

} // namespace Test
} // namespace Zelmar
