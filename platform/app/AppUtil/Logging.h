#pragma once

#include <string>

namespace Zelmar { namespace App {

// Starts the program's log (files under the user's cache folder, and stderr) named after the
// product; DeinitLogging flushes and stops it.
void InitLogging(const std::string& productName);
void DeinitLogging();

}} // namespace Zelmar::App
