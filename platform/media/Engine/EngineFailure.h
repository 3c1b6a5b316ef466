#pragma once

#include "media/ProcessingApi/ProcessingError.h"

#include <exception>
#include <string>

namespace Zelmar {
namespace Proc {

// Ends a run from deep inside the pipeline with the processing error it reports. It never leaves
// the engine: the runner turns it into the run's result.
class EngineFailure : public std::exception {
public:
    // The codec id names the codec the failure belongs to, when it belongs to one.
    EngineFailure(int code, std::string description = std::string(), std::string codecId = std::string())
        : m_error(code, std::move(description), std::move(codecId))
        , m_what(m_error.GetErrorDescription())
    {
    }

    const ProcessingError& Error() const { return m_error; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ProcessingError m_error;
    std::string m_what;
};

} // namespace Proc
} // namespace Zelmar
