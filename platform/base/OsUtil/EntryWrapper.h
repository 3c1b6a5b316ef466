#pragma once

#include <functional>

namespace Zelmar::Core {

// Runs the program's main. Whatever escapes it is written to stderr (with Boost's diagnostic
// information when there is some) and the process gets -1 as its exit code, instead of dying in
// std::terminate without a word.
int EntryWrapper(const std::function<int(int, char**)>& main, int argc, char** argv);

} // namespace Zelmar::Core
