#pragma once

#include "playback/PlaybackEngine/IAwakeKeeper.h"

#include <cstdint>
#include <mutex>

namespace Zelmar {
namespace Player {

// Asks the desktop's screen saver service (org.freedesktop.ScreenSaver on the session bus) not to
// blank the screen or suspend while playing. Without a session bus or the service nothing
// happens. Hold and Release may come from any thread; Release undoes every Hold before it.
class ScreenSaverAwakeKeeper : public IAwakeKeeper {
public:
    ScreenSaverAwakeKeeper() = default;
    ~ScreenSaverAwakeKeeper() override;

    void Hold() override;
    void Release() override;

private:
    std::mutex m_mutex;
    bool m_held = false;
    std::uint32_t m_cookie = 0;
};

} // namespace Player
} // namespace Zelmar
