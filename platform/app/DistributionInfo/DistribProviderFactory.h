#pragma once

#include "app/DistributionInfo/IDistribProvider.h"

#include <memory>

namespace Zelmar {
namespace App {

class ICustomizationManager;
class IInternetConnectionChecker;

// Makes the distribution information of this build from the customisation and the connection
// checker; without a checker the machine counts as online (the request itself then tells), and
// without a customisation the product is unnamed.
class DistribProviderFactory {
public:
    // loggerFactory is kept for the libraries that log through one; this one logs through glog.
    DistribProviderFactory(std::shared_ptr<IInternetConnectionChecker> internet,
        std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<void> loggerFactory = nullptr);

    std::shared_ptr<IDistribProvider> CreateProvider() const;

private:
    std::shared_ptr<IInternetConnectionChecker> m_internet;
    std::shared_ptr<ICustomizationManager> m_customization;
};

} // namespace App
} // namespace Zelmar
