/*
 * Listens to the transcoder model, counts failed items and completed batches, and calls the
 * request callback when it is time to ask for feedback. OnItemChanged can ask while the second
 * batch runs, OnAllTranscodingCompleted at its end, and RequestThirdFeedback on demand. All three
 * go through Request, which applies the stored error limit and sets the flag that stops further
 * requests.
 */
#include "Feedback/FeedbackHandler.h"

#include "Constants/ProgramConstants.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <limits>

namespace Zelmar {

namespace {
// Items shorter than this in the second batch wait for the batch's end.
constexpr avTime LongItemDuration = 300000000;
// The test is for more than this number: a stored count of 3 still lets a request through, 4 does
// not.
constexpr int MaxErrorsBeforeSilence = 3;
} // namespace

FeedbackHandler::FeedbackHandler(TranscoderModel& model, std::shared_ptr<App::ISettingsManager> settings,
    std::function<void(const QString& requestId)> request)
    : m_model(model)
    , m_settings(std::move(settings))
    , m_request(std::move(request))
    , m_adapter(std::make_unique<TranscoderModelEventGUIAdapter>(this))
{
    m_model.RegisterEventHandler(m_adapter.get());
}

// The model knows the adapter and not this object, so the adapter has to be unregistered before
// the member is destroyed.
FeedbackHandler::~FeedbackHandler()
{
    m_model.UnregisterEventHandler(m_adapter.get());
}

void FeedbackHandler::OnItemChanged(unsigned int uid)
{
    const auto item = m_model.GetItem(uid);
    if (!item) {
        return;
    }
    switch (item->GetStatus()) {
    case DataItemStatusConverting:
        // One completed batch means that the second is now running.
        if (!m_asked && m_completedBatches == 1 && item->GetDestinationDuration(true) > LongItemDuration) {
            Request(Ostrel::FeedbackIds::FirstFeedback);
        }
        break;
    case DataItemStatusFailed:
        ++m_runErrors;
        if (m_settings) {
            // The upper bound of max - 1 leaves room for the added 1, so the sum cannot overflow.
            m_settings->SetInt(Ostrel::SettingsKeys::TotalCountOfErrors,
                App::GetIntInRange(
                    *m_settings, Ostrel::SettingsKeys::TotalCountOfErrors, 0, 0, std::numeric_limits<int>::max() - 1)
                    + 1);
        }
        break;
    default:
        break;
    }
}

void FeedbackHandler::OnAllTranscodingCompleted(bool, const Zelmar::PathList&)
{
    ++m_completedBatches;
    if (!m_asked && m_completedBatches == 2) {
        Request(Ostrel::FeedbackIds::SecondFeedback);
    }
}

bool FeedbackHandler::RequestThirdFeedback()
{
    if (m_runErrors > 0 || m_asked) {
        return false;
    }
    Request(Ostrel::FeedbackIds::ThirdFeedback);
    return true;
}

void FeedbackHandler::Request(const QString& id)
{
    if (m_settings && m_settings->GetInt(Ostrel::SettingsKeys::TotalCountOfErrors, 0) > MaxErrorsBeforeSilence) {
        return;
    }
    // Set before the callback, so an event arriving while it runs cannot ask again.
    m_asked = true;
    if (m_request) {
        m_request(id);
    }
}

} // namespace Zelmar
