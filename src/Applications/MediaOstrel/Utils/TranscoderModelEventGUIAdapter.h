#pragma once

#include "Utils/FunctorExecutionForwarderStandIn.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"

// Registered with the transcoder model in place of its target: every event, on whatever thread
// the core raises it, is copied and replayed on the target on the thread that made the adapter
// (the GUI thread), in order, one call per event. Events still waiting when the adapter goes are
// dropped, so an owner that unregisters the adapter and then destroys it hears nothing more.
class TranscoderModelEventGUIAdapter : public virtual ITranscoderModelEvent {
public:
    explicit TranscoderModelEventGUIAdapter(ITranscoderModelEvent* target);
    ~TranscoderModelEventGUIAdapter() override;
    TranscoderModelEventGUIAdapter(const TranscoderModelEventGUIAdapter&) = delete;
    TranscoderModelEventGUIAdapter& operator=(const TranscoderModelEventGUIAdapter&) = delete;

    void OnStatusChanged(unsigned int flags) override;
    void OnItemAdded(unsigned int uid) override;
    void OnItemsAdded(const std::vector<unsigned int>& uids) override;
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int uid) override;
    void OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs) override;
    void OnAllTranscodingAborted(const Zelmar::PathList& outputs) override;

private:
    ITranscoderModelEvent* const m_target;
    Zelmar::Ostrel::StandIn::FunctorExecutionForwarder m_forwarder;
};
