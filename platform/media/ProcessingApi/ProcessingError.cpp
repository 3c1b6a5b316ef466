#include "media/ProcessingApi/ProcessingError.h"

#include <utility>

namespace Zelmar {
namespace Proc {

ProcessingError::ProcessingError(int code, std::string description, std::string codecId)
    : m_code(code)
    , m_description(std::move(description))
    , m_codecId(std::move(codecId))
{
}

} // namespace Proc
} // namespace Zelmar
