/*
 * Supplies a stateless tracking object whose answers agree with each other: no partner, an empty
 * id and no link arguments, so callers get a real object rather than null.
 */
#include "app/AppCore/PartnerTrackingFactory.h"

namespace Zelmar { namespace App {

namespace {

class NoPartnerTracking : public IPartnerTracking {
public:
    bool HasPartner() const override { return false; }
    std::string GetPartnerId() const override { return std::string(); }
    std::map<std::string, std::string> GetLinkArguments() const override { return {}; }
};

} // namespace

std::shared_ptr<IPartnerTracking> PartnerTrackingFactory::CreatePartnerTracking(
    const NotNull<std::shared_ptr<ICustomizationManager>>&)
{
    return std::make_shared<NoPartnerTracking>();
}

}} // namespace Zelmar::App
