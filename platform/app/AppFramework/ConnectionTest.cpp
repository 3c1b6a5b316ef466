/*
 * Swaps the connection checker for one with a fixed answer when an environment variable asks for
 * it, and otherwise hands back the very pointer it was given, null included. The variable is read
 * on each call, but a replacement keeps the answer it was made with.
 */
#include "app/AppFramework/ConnectionTest.h"

#include <glog/logging.h>

#include <cstdlib>
#include <cstring>

namespace Zelmar { namespace App {

const char* const ConnectionTest::EnvironmentVariable = "MEDIAOSTREL_TEST_CONNECTION";

namespace {

class FixedConnectionChecker : public IInternetConnectionChecker {
public:
    explicit FixedConnectionChecker(bool connected)
        : m_connected(connected)
    {
    }
    bool IsConnected() const override { return m_connected; }

private:
    bool m_connected;
};

} // namespace

std::shared_ptr<IInternetConnectionChecker> ConnectionTest::replaceIfNeeded(
    const std::shared_ptr<IInternetConnectionChecker>& checker) const
{
    const char* value = std::getenv(EnvironmentVariable);
    if (!value) {
        return checker;
    }
    // The match is exact: "Online" or an empty value keeps the given checker.
    if (std::strcmp(value, "online") == 0 || std::strcmp(value, "offline") == 0) {
        const bool online = std::strcmp(value, "online") == 0;
        LOG(WARNING) << "Internet connection fixed to " << value << " by " << EnvironmentVariable;
        return std::make_shared<FixedConnectionChecker>(online);
    }
    return checker;
}

}} // namespace Zelmar::App
