/*
 * Passes messages and scores on to the application's feedback sender and reports the outcome to
 * observers. Both send methods share one pending id: it is set when a request starts, blocks
 * further sends while it stands, and is cleared once the matching Finished signal has been passed
 * on. The anonymous id given at construction goes out with messages.
 */
#include "Feedback/FeedbackSenderController.h"

#include "app/AppFramework/Application.h"
#include "app/Feedback/FeedbackSender.h"

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

struct FeedbackSenderController::Impl {
    std::unique_ptr<App::Feedback::FeedbackSender> sender;
    QString anonymousId;
    // The id of the request under way, or -1 when a new one may start.
    int64_t pending = -1;
};

FeedbackSenderController::FeedbackSenderController(const QString& anonymousId)
    : m_impl(std::make_unique<Impl>())
{
    std::shared_ptr<App::ICustomizationManager> customization;
    std::shared_ptr<App::ILinksManager> links;
    std::shared_ptr<App::IProductSettingsManager> product;
    std::shared_ptr<App::IUserSettingsManager> user;
    // Without an application the sender is still built, with four null managers, so the methods
    // below can use it unchecked.
    if (App::Application* application = App::Application::Instance()) {
        customization = application->GetCustomizationManager();
        links = application->GetLinksManager();
        product = application->GetProductSettingsManager();
        user = application->GetUserSettingsManager();
    }
    m_impl->sender = std::make_unique<App::Feedback::FeedbackSender>(customization, links, product, user);
    m_impl->anonymousId = anonymousId;
    connect(m_impl->sender.get(), &App::Feedback::FeedbackSender::Finished, this, [this](qint64 id, bool success) {
        // GetSender() lets others send through the same object, so results of foreign requests can
        // arrive here. With 7 pending, a Finished for 5 neither reaches the observers nor frees
        // the slot.
        if (id != m_impl->pending) {
            return;
        }
        Notify(&IFeedbackSenderObserver::OnFinished, int64_t(id), success);
        // Cleared only now, so an observer cannot start another send from inside the notification.
        m_impl->pending = -1;
    });
}

FeedbackSenderController::~FeedbackSenderController() = default;

int64_t FeedbackSenderController::SendFeedback(const QString& text, const QString& email)
{
    if (m_impl->pending != -1) {
        return -1;
    }
    App::Feedback::FeedbackPacket packet;
    packet.texts[0] = email;
    packet.texts[2] = text;
    packet.texts[4] = m_impl->anonymousId;
    packet.kind = 3;
    // If the sender itself answers -1, pending stays at its idle value and the next send is not
    // blocked.
    m_impl->pending = m_impl->sender->SendFeedback(packet);
    return m_impl->pending;
}

int64_t FeedbackSenderController::SendNPS(int score)
{
    if (m_impl->pending != -1) {
        return -1;
    }
    // The score travels without the anonymous id, which is handed over only in SendFeedback().
    m_impl->pending = m_impl->sender->SendNPS(score, QString(), QString(), QString(), {});
    return m_impl->pending;
}

bool FeedbackSenderController::IsConfigured() const
{
    return m_impl->sender->IsConfigured();
}

bool FeedbackSenderController::IsAddressRefused() const
{
    return m_impl->sender->GetAddressState() == App::Web::ServiceResult::Insecure;
}

App::Feedback::FeedbackSender& FeedbackSenderController::GetSender()
{
    return *m_impl->sender;
}

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
