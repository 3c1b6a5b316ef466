/*
 * Calls the given function and hands its result through unchanged; an exception that leaves it
 * becomes one line on stderr and a result of -1.
 */
#include "base/OsUtil/EntryWrapper.h"

#include "base/Exception/Exception.h"

#include <boost/exception/diagnostic_information.hpp>

#include <iostream>

namespace Zelmar::Core {

int EntryWrapper(const std::function<int(int, char**)>& main, int argc, char** argv)
{
    try {
        return main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Unhandled exception: " << DiagnosticText(e) << std::endl;
    } catch (const boost::exception& e) {
        // Gets only a boost::exception that is not also a std::exception, since the handler above
        // takes those.
        std::cerr << "Unhandled exception: " << boost::diagnostic_information(e) << std::endl;
    } catch (...) {
        std::cerr << "Unhandled exception of unknown type" << std::endl;
    }
    return -1;
}

} // namespace Zelmar::Core
