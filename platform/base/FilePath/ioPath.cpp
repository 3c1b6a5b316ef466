/*
 * Holds the path operations that are not inline, each passed on to the wrapped boost path; the
 * modifying ones return the object itself so calls can be chained.
 */
#include "base/FilePath/ioPath.h"

#include "base/Exception/Exception.h"

#include <boost/filesystem/operations.hpp>

namespace Zelmar {

ioPath& ioPath::replace_extension(const ioPath& extension)
{
    m_path.replace_extension(extension.m_path);
    return *this;
}

ioPath& ioPath::make_preferred()
{
    m_path.make_preferred();
    return *this;
}

ioPath ioPath::absolute() const
{
    return boost::filesystem::absolute(m_path);
}

bool ioPath::exists() const
{
    // The overload with an error code does not throw, so a missing file or a non-folder on the way
    // can be answered with false.
    boost::system::error_code error;
    const bool result = boost::filesystem::exists(m_path, error);
    if (error && error != boost::system::errc::no_such_file_or_directory
        && error != boost::system::errc::not_a_directory) {
        ZELMAR_THROW(Core::IOException("Cannot tell whether \"" + string() + "\" exists: " + error.message()));
    }
    return result;
}

ioPath& ioPath::operator/=(const ioPath& other)
{
    m_path /= other.m_path;
    return *this;
}

} // namespace Zelmar
