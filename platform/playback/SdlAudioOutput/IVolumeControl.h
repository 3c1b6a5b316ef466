#pragma once

namespace Zelmar {
namespace Player {

class IVolumeControl {
public:
    virtual ~IVolumeControl() = default;
    // 0 (silent) to 100 (the sound as it is); values outside are clamped.
    virtual void SetVolume(int volume) = 0;
    virtual int GetVolume() const = 0;
};

} // namespace Player
} // namespace Zelmar
