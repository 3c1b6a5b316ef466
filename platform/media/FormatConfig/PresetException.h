#pragma once

#include "base/Exception/Exception.h"

namespace Zelmar {
namespace Conf {

// A preset description that cannot be used. Code 1: a video stream was asked for and the preset has
// none; code 2: the description lacks a required node or holds a wrong value.
class PresetException : public Exception {
public:
    enum Code { NoVideoStream = 1, InvalidDescription = 2 };

    PresetException(int code, std::string description)
        : Exception(std::move(description))
        , m_code(code)
    {
    }

    int GetCode() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace Conf
} // namespace Zelmar
