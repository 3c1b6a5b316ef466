/*
 * Turns each capability event into a closure holding its own copy of the arguments and passes it
 * to the forwarder, which runs it against the target.
 */
#include "Utils/TranscoderFeaturesAdapter.h"

#include <utility>

namespace Zelmar {

TranscoderFeaturesAdapter::TranscoderFeaturesAdapter(ITranscoderFeaturesHandler* target)
    : m_target(target)
{
}

TranscoderFeaturesAdapter::~TranscoderFeaturesAdapter() = default;

void TranscoderFeaturesAdapter::OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features)
{
    // The closure captures this local pointer rather than the adapter; the target must outlive the
    // calls still waiting.
    ITranscoderFeaturesHandler* target = m_target;
    m_forwarder.Forward(
        [target, features = std::move(features)]() { target->OnPresetsCapabilitiesChanged(features); });
}

void TranscoderFeaturesAdapter::OnItemCapabilitiesChanged(
    unsigned int uid, TranscodingFeatures features, bool available)
{
    ITranscoderFeaturesHandler* target = m_target;
    m_forwarder.Forward(
        [target, uid, features, available]() { target->OnItemCapabilitiesChanged(uid, features, available); });
}

} // namespace Zelmar
