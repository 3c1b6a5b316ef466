#pragma once

#include "app/AppFramework/ITest.h"
#include "app/AppUtil/InternetConnectionChecker.h"

#include <memory>

namespace Zelmar { namespace App {

// Lets a test run decide what the program believes about the network: with the environment
// variable MEDIAOSTREL_TEST_CONNECTION set to "online" or "offline" the checker is replaced by one
// that always answers so. Any other value, or none, keeps the real checker.
class ConnectionTest : public ITest {
public:
    static const char* const EnvironmentVariable;

    std::shared_ptr<IInternetConnectionChecker> replaceIfNeeded(
        const std::shared_ptr<IInternetConnectionChecker>& checker) const;

    void initialize(const std::shared_ptr<ICustomizationManager>&, const std::shared_ptr<ILookAndFeelManager>&,
        const std::shared_ptr<ILinksManager>&) override
    {
    }
};

}} // namespace Zelmar::App
