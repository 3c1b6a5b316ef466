#pragma once

#include "Feedback/IFeedbackSender.h"
#include "base/Core/EventHandlerList.h"

#include <QObject>

#include <memory>

namespace Zelmar {
namespace App {
namespace Feedback {
class FeedbackSender;
}
} // namespace App
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

// The feedback service's client for the feedback window, with the user known only by an
// anonymous id.
class FeedbackSenderController : public QObject,
                                 public IFeedbackSender,
                                 public Core::EventHandlerList<IFeedbackSenderObserver> {
    Q_OBJECT
public:
    explicit FeedbackSenderController(const QString& anonymousId);
    ~FeedbackSenderController() override;

    int64_t SendFeedback(const QString& text, const QString& email) override;
    int64_t SendNPS(int score) override;
    bool IsConfigured() const override;
    bool IsAddressRefused() const override;

    App::Feedback::FeedbackSender& GetSender();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
