#pragma once

#include "Utils/FunctorExecutionForwarderStandIn.h"
#include "Utils/ITranscoderFeaturesHandler.h"

namespace Zelmar {

// The features manager's counterpart of TranscoderModelEventGUIAdapter: events from any thread
// reach the target on the adapter's thread, in order, until the adapter is destroyed.
class TranscoderFeaturesAdapter : public virtual ITranscoderFeaturesHandler {
public:
    explicit TranscoderFeaturesAdapter(ITranscoderFeaturesHandler* target);
    ~TranscoderFeaturesAdapter() override;
    TranscoderFeaturesAdapter(const TranscoderFeaturesAdapter&) = delete;
    TranscoderFeaturesAdapter& operator=(const TranscoderFeaturesAdapter&) = delete;

    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override;
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) override;

private:
    ITranscoderFeaturesHandler* const m_target;
    Ostrel::StandIn::FunctorExecutionForwarder m_forwarder;
};

} // namespace Zelmar
