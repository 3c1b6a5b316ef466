/*
 * Answers questions about the product and its connection by passing them on to the customisation
 * manager and the connection checker. The factory keeps shared ownership of both and gives them to
 * each provider it makes, so a provider stays usable after the factory is gone. Either may be
 * null, and the provider then falls back to fixed answers.
 */
#include "app/DistributionInfo/DistribProviderFactory.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppUtil/InternetConnectionChecker.h"
#include "base/Version/Version.h"

namespace Zelmar {
namespace App {

namespace {

class DistribProvider final : public IDistribProvider {
public:
    DistribProvider(
        std::shared_ptr<IInternetConnectionChecker> internet, std::shared_ptr<ICustomizationManager> customization)
        : m_internet(std::move(internet))
        , m_customization(std::move(customization))
    {
    }

    std::string GetProductId() const override
    {
        // Asked anew on every call, so nothing is cached in the provider.
        return m_customization ? m_customization->GetProductId() : std::string();
    }
    std::string GetProductVersion() const override
    {
        return m_customization ? Util::VersionToString(m_customization->GetProductVersion(), 0, ".") : std::string();
    }
    // Without a customisation the store type is 0.
    int GetStoreType() const override { return m_customization ? m_customization->GetStoreType() : 0; }
    bool IsOnline() const override { return !m_internet || m_internet->IsConnected(); }

private:
    std::shared_ptr<IInternetConnectionChecker> m_internet;
    std::shared_ptr<ICustomizationManager> m_customization;
};

} // namespace

DistribProviderFactory::DistribProviderFactory(std::shared_ptr<IInternetConnectionChecker> internet,
    std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<void>)
    : m_internet(std::move(internet))
    , m_customization(std::move(customization))
{
}

std::shared_ptr<IDistribProvider> DistribProviderFactory::CreateProvider() const
{
    // Every call makes a new provider, but all of them share the same checker and customisation.
    return std::make_shared<DistribProvider>(m_internet, m_customization);
}

} // namespace App
} // namespace Zelmar
