/*
 * Starts and stops glog for the program, using the name "MediaOstrel" when the product name is
 * empty.
 */
#include "app/AppUtil/Logging.h"

#include "base/LogControl/GlogSetup.h"

namespace Zelmar { namespace App {

void InitLogging(const std::string& productName)
{
    Logging::InitializeGlog(productName.empty() ? std::string("MediaOstrel") : productName, Logging::DefaultLogFolder());
}

void DeinitLogging()
{
    Logging::ShutdownGlog();
}

}} // namespace Zelmar::App
