#pragma once

#include <string>

namespace Zelmar {
namespace Conf {

// An output or input container. The format node of a preset keeps the container tag under
// TAG_CONTAINER; the limits node of a format's data helper keeps TAG_LIMITS_AUDIO under TAG_LIMITS.
class IFormatFile {
public:
    static const std::string TAG_CONTAINER;
    static const std::string TAG_LIMITS;
    static const std::string TAG_LIMITS_AUDIO;
    static const std::string TAG_ROTATION;

    // Container tags the program tests for.
    static const std::string FORMAT_GIF;
    static const std::string FORMAT_AVI;
    static const std::string FORMAT_SRT;
    static const std::string FORMAT_ASS;
    static const std::string FORMAT_SSA;

    // Groups of input formats offered by the open dialogs.
    static const std::string GROUP_ALL_VIDEO;
    static const std::string GROUP_ALL_AUDIO;
    static const std::string GROUP_ALL_IMAGES;

    virtual ~IFormatFile() = default;
    virtual std::string GetFormatName() const = 0;
};

} // namespace Conf
} // namespace Zelmar
