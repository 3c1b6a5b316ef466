#pragma once

#include "base/DynLoad/DynamicLibrary.h"

#include <string>
#include <vector>

namespace Zelmar::Core {

// Parts of the program that pull in large libraries the first window does not need live in
// modules of their own, loaded when first used.

// The folders searched for a module, in order: the executable's own folder, "../lib/mediaostrel"
// beside it (an installed program) and the build's module folder (tests run from elsewhere).
std::vector<std::string> ProgramModuleFolders();

// The module, loaded once and kept for the process's lifetime: threads may still run its code
// when its last user goes. Throws Core::IOException naming the folders searched when it is not
// found, and with the loader's reason when it does not load.
const DynamicLibrary& LoadProgramModule(const std::string& fileName);

} // namespace Zelmar::Core
