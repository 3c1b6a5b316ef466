#pragma once

#include <memory>

namespace Zelmar::App {
class HotkeyManager;
}

namespace Zelmar::Ostrel {

// The one keyboard-shortcut manager that every window part shares while any of them holds it.
// Made on first demand without a parent widget, so no widget's destruction deletes it; made anew
// once the last holder let it go. Never empty.
std::shared_ptr<App::HotkeyManager> GetHotkeyManager();

} // namespace Zelmar::Ostrel
