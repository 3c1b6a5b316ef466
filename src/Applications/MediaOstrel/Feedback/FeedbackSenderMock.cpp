#include "Feedback/FeedbackSenderMock.h"

#include <QDebug>

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

namespace {
const char* const TestModeVariable = "MEDIAOSTREL_FEEDBACK_TEST";
// About what a real request to the service takes.
constexpr int TestModeDelayMs = 1500;
} // namespace

FeedbackSenderMock::FeedbackSenderMock(std::optional<bool> fixedResult, int delayMs)
    : m_fixedResult(fixedResult)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &FeedbackSenderMock::Finished);
}

FeedbackSenderMock::~FeedbackSenderMock() = default;

std::shared_ptr<FeedbackSenderMock> FeedbackSenderMock::FromEnvironment()
{
    const QByteArray mode = qgetenv(TestModeVariable).trimmed().toLower();
    if (mode.isEmpty()) {
        return nullptr;
    }
    std::optional<bool> fixed;
    if (mode == "success") {
        fixed = true;
    } else if (mode == "failure") {
        fixed = false;
    }
    return std::make_shared<FeedbackSenderMock>(fixed, TestModeDelayMs);
}

int64_t FeedbackSenderMock::SendFeedback(const QString& text, const QString& email)
{
    if (m_timer.isActive()) {
        return -1;
    }
    // What the user typed stays out of the log, as with the real sender: its size tells enough
    // to see that the window handed it over.
    qDebug().nospace() << "Test send feedback: e-mail of " << email.size() << " characters, text of " << text.size()
                       << " characters";
    return Accept();
}

int64_t FeedbackSenderMock::SendNPS(int score)
{
    if (m_timer.isActive()) {
        return -1;
    }
    qDebug() << "Test send NPS:" << score;
    return Accept();
}

int64_t FeedbackSenderMock::Accept()
{
    ++m_requests;
    m_timer.start();
    return m_requests;
}

void FeedbackSenderMock::Finished()
{
    const bool success = m_fixedResult ? *m_fixedResult : m_completions % 2 == 0;
    Notify(&IFeedbackSenderObserver::OnFinished, m_requests, success);
    ++m_completions;
}

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
