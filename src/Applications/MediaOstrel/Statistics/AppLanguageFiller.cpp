/*
 * Writes the text returned by a callable, given at construction, into the event's parameters.
 */
#include "Statistics/AppLanguageFiller.h"

#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

AppLanguageFiller::AppLanguageFiller(std::function<std::string()> language)
    : m_language(std::move(language))
{
}

void AppLanguageFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Calling an empty std::function throws std::bad_function_call, so without one the key is left
    // out.
    if (m_language) {
        params["APP_LANGUAGE"] = m_language();
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
