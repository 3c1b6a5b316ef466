#include "base/Exception/NotNull.h"

#include <boost/exception/enable_error_info.hpp>

namespace Zelmar::Details {

void ThrowNotNullError(const char* function, const char* file, int line)
{
    // Thrown as a plain std::logic_error (not WithCallStack) so that what() is exactly the
    // message callers and logs look for; the stack travels as error information.
    boost::throw_exception(boost::enable_error_info(std::logic_error("NotNull can not initialized by null"))
            << TagCallStack(GetCallStack()),
        boost::source_location(file, line, function));
}

} // namespace Zelmar::Details
