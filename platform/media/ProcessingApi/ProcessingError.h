#pragma once

#include "media/ProcessingApi/TranscodingErrors.h"

#include <string>

namespace Zelmar {
namespace Proc {

// The outcome of one processing step: code 0 means no error. The description is English text for
// logs and the statistics' error description; it names the cause (encoder name, libav message)
// where one is known, else the code's general text.
class ProcessingError {
public:
    ProcessingError() = default;
    explicit ProcessingError(int code, std::string description = std::string());

    int GetErrorCode() const { return m_code; }
    std::string GetErrorDescription() const;
    bool IsError() const { return m_code != NO_ERRORS; }

    // The general text of a code; empty for 0 and for numbers that are no code.
    static std::string DescriptionOf(int code);

private:
    int m_code = NO_ERRORS;
    std::string m_description;
};

} // namespace Proc
} // namespace Zelmar
