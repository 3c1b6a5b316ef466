#include "Utils/HotkeyManagerInstance.h"

#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <mutex>

namespace Zelmar::Ostrel {

std::shared_ptr<App::HotkeyManager> GetHotkeyManager()
{
    static std::mutex mutex;
    static std::weak_ptr<App::HotkeyManager> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    if (std::shared_ptr<App::HotkeyManager> manager = cache.lock()) {
        return manager;
    }
    auto manager = std::make_shared<App::HotkeyManager>(nullptr);
    cache = manager;
    // Buttons that name their hotkeys register with the manager of the moment.
    Hotkeys::SetHotkeyManager(manager);
    return manager;
}

} // namespace Zelmar::Ostrel
