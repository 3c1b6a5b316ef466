#pragma once

namespace Zelmar {
namespace Ostrel {

// A setting the program writes on its own behalf (the tutorial's state after the first batch, an
// option of the preferences the user was not shown) is no preference the user changed: while one
// of these lives, the statistics hub records no change. On the thread that writes the settings.
class ProgramSettingWrite {
public:
    ProgramSettingWrite();
    ~ProgramSettingWrite();
    ProgramSettingWrite(const ProgramSettingWrite&) = delete;
    ProgramSettingWrite& operator=(const ProgramSettingWrite&) = delete;

    static bool InProgress();
};

} // namespace Ostrel
} // namespace Zelmar
