#pragma once

#include "media/ProcessingApi/TranscodingErrors.h"

#include <QMetaType>

#include <string>

namespace Zelmar {
namespace Proc {

// The outcome of one processing step: code 0 means no error. The description is English text for
// logs and the statistics' error description; it names what failed (the step, the encoder) where
// that is known, else the code's general text. libav's own message goes to the log only: the
// user is shown the code's text. The codec id names the codec concerned when
// the failure belongs to one.
class ProcessingError {
public:
    ProcessingError() = default;
    explicit ProcessingError(int code, std::string description = std::string(), std::string codecId = std::string());

    int GetErrorCode() const { return m_code; }
    std::string GetErrorDescription() const;
    const std::string& GetCodecID() const { return m_codecId; }
    bool IsError() const { return m_code != NO_ERRORS; }

    // The general text of a code; empty for 0 and for numbers that are no code.
    static std::string DescriptionOf(int code);

    friend bool operator==(const ProcessingError& a, const ProcessingError& b)
    {
        return a.m_code == b.m_code && a.m_description == b.m_description && a.m_codecId == b.m_codecId;
    }
    friend bool operator!=(const ProcessingError& a, const ProcessingError& b) { return !(a == b); }

private:
    int m_code = NO_ERRORS;
    std::string m_description;
    std::string m_codecId;
};

} // namespace Proc
} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::Proc::ProcessingError)
