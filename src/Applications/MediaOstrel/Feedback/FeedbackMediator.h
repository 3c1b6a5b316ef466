#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Zelmar {

namespace Ostrel {
namespace Feedback {
class FeedbackDialog;
class FeedbackModel;
class IFeedbackSender;
} // namespace Feedback
} // namespace Ostrel

// The main window's feedback command: opens the feedback window when the service is configured
// and the machine is online, the offline alert when it is not online, and says so when no
// service is configured. Requests the program makes on its own (after conversions) stay silent
// where nothing could be sent.
class FeedbackMediator {
public:
    explicit FeedbackMediator(QWidget* window);
    ~FeedbackMediator();
    FeedbackMediator(const FeedbackMediator&) = delete;
    FeedbackMediator& operator=(const FeedbackMediator&) = delete;

    // "Leave Feedback".
    void ShowFeedbackDialog();
    // The program asks for the user's opinion (requestId tells why): the survey while it has an
    // address and is unanswered, else the feedback window; nothing when neither has an address.
    // True when a window was put before the user.
    bool RequestFeedback(const QString& requestId);

    // 32 upper-case hexadecimal digits of the MD5 of the hardware id; empty for an empty id.
    static QString MakeAnonymousId(const std::string& hardwareId);

    std::shared_ptr<Ostrel::Feedback::FeedbackModel> GetModel() const { return m_model; }
    std::shared_ptr<Ostrel::Feedback::IFeedbackSender> GetSender() const { return m_sender; }
    // The window that is open, if any.
    Ostrel::Feedback::FeedbackDialog* GetDialog() const;
    // Tests replace what tells whether the machine is online and whether the survey has an
    // address, and how a survey answer is sent.
    void SetConnectionCheck(std::function<bool()> online) { m_online = std::move(online); }
    void SetSurveyConfigured(std::function<bool()> configured) { m_surveyConfigured = std::move(configured); }
    void SetSurveySender(std::function<bool(int, const QString&, const QString&)> send)
    {
        m_surveySender = std::move(send);
    }

private:
    bool IsOnline() const;
    bool IsSurveyConfigured() const;
    bool SendSurvey(int score, const QString& email, const QString& comment);
    void Open(int mode);

    QPointer<QWidget> m_window;
    std::shared_ptr<Ostrel::Feedback::FeedbackModel> m_model;
    std::shared_ptr<Ostrel::Feedback::IFeedbackSender> m_sender;
    QPointer<Ostrel::Feedback::FeedbackDialog> m_dialog;
    std::function<bool()> m_online;
    std::function<bool()> m_surveyConfigured;
    std::function<bool(int, const QString&, const QString&)> m_surveySender;
};

} // namespace Zelmar
