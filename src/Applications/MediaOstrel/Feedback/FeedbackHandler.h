#pragma once

#include "media/OstrelCore/ITranscoderModelEvent.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TranscoderModelEventGUIAdapter;

namespace Zelmar {

class TranscoderModel;
namespace App {
class ISettingsManager;
}

// Decides when to ask for the user's opinion: during or at the end of the second batch of a
// run, once per run, and never again once more than three conversions have failed (a count kept
// in the settings across runs).
class FeedbackHandler : public virtual ITranscoderModelEvent {
public:
    // request: shows the feedback window for the request id.
    FeedbackHandler(TranscoderModel& model, std::shared_ptr<App::ISettingsManager> settings,
        std::function<void(const QString& requestId)> request);
    ~FeedbackHandler() override;
    FeedbackHandler(const FeedbackHandler&) = delete;
    FeedbackHandler& operator=(const FeedbackHandler&) = delete;

    // Asks now, unless this run saw a failed conversion or already asked; false then.
    bool RequestThirdFeedback();

    void OnStatusChanged(unsigned int) override { }
    void OnItemAdded(unsigned int) override { }
    void OnItemsAdded(const std::vector<unsigned int>&) override { }
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int) override { }
    void OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs) override;
    void OnAllTranscodingAborted(const Zelmar::PathList&) override { }

private:
    void Request(const QString& id);

    TranscoderModel& m_model;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::function<void(const QString&)> m_request;
    std::unique_ptr<TranscoderModelEventGUIAdapter> m_adapter;
    int64_t m_runErrors = 0;
    int64_t m_completedBatches = 0;
    bool m_asked = false;
};

} // namespace Zelmar
