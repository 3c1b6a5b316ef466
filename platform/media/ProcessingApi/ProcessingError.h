#pragma once

#include "media/ProcessingApi/TranscodingErrors.h"

#include <QMetaType>

#include <string>

namespace Zelmar {
namespace Proc {

// What went wrong with one item: a code, a description for logs and statistics, and the codec
// concerned when the failure belongs to one.
class ProcessingError {
public:
    ProcessingError() = default;
    explicit ProcessingError(int code, std::string description = std::string(), std::string codecId = std::string());

    int GetErrorCode() const { return m_code; }
    const std::string& GetErrorDescription() const { return m_description; }
    const std::string& GetCodecID() const { return m_codecId; }
    bool IsError() const { return m_code != NO_ERROR_CODE; }

    friend bool operator==(const ProcessingError& a, const ProcessingError& b)
    {
        return a.m_code == b.m_code && a.m_description == b.m_description && a.m_codecId == b.m_codecId;
    }
    friend bool operator!=(const ProcessingError& a, const ProcessingError& b) { return !(a == b); }

private:
    int m_code = NO_ERROR_CODE;
    std::string m_description;
    std::string m_codecId;
};

} // namespace Proc
} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::Proc::ProcessingError)
