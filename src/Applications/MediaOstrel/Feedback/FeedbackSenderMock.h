#pragma once

#include "Feedback/IFeedbackSender.h"
#include "base/Core/EventHandlerList.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

// A feedback sender that sends nothing: it notes each request in the debug log and reports it
// finished after a delay, with a fixed result or, without one, success and failure in turn. For
// trying the feedback window where no feedback service exists.
class FeedbackSenderMock : public QObject,
                           public IFeedbackSender,
                           public Core::EventHandlerList<IFeedbackSenderObserver> {
    Q_OBJECT
public:
    FeedbackSenderMock(std::optional<bool> fixedResult, int delayMs);
    ~FeedbackSenderMock() override;

    int64_t SendFeedback(const QString& text, const QString& email) override;
    int64_t SendNPS(int score) override;
    // Nothing is sent anywhere, so there is nothing to configure.
    bool IsConfigured() const override { return true; }

    // The sender the feedback window gets: this one when the environment asks for it
    // (MEDIAOSTREL_FEEDBACK_TEST "success", "failure" or "alternate"), else none.
    static std::shared_ptr<FeedbackSenderMock> FromEnvironment();

private slots:
    void Finished();

private:
    int64_t Accept();

    const std::optional<bool> m_fixedResult;
    QTimer m_timer;
    int64_t m_requests = 0;
    int m_completions = 0;
};

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
