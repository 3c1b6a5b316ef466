#pragma once

#include "Feedback/FeedbackModel.h"
#include "Feedback/IFeedbackSender.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Zelmar { namespace Ostrel { namespace Feedback {

// The feedback window. As "Leave Feedback" it takes a message and an optional e-mail for the
// feedback service; as the survey after some conversions it asks how likely the user is to
// recommend the program, with an optional e-mail and comment. It says when the request ended.
class FeedbackDialog : public QDialog, public IFeedbackSenderObserver, public IFeedbackModelObserver {
    Q_OBJECT
public:
    enum Mode { Message, Survey };
    // Sends a survey answer (score, e-mail, comment); true when the service took it.
    using SurveySender = std::function<bool(int score, const QString& email, const QString& comment)>;

    FeedbackDialog(Mode mode, std::shared_ptr<FeedbackModel> model, std::shared_ptr<IFeedbackSender> sender,
        SurveySender surveySender, QWidget* parent = nullptr);
    ~FeedbackDialog() override;

    Mode GetMode() const { return m_mode; }

    // IFeedbackSenderObserver
    void OnFinished(int64_t requestId, bool success) override;
    // IFeedbackModelObserver
    void OnEmailChanged() override;
    void OnTextChanged() override;
    void OnScoreChanged() override;

private:
    void Send();
    void ShowResult(bool success);
    void UpdateSendButton();

    Mode m_mode;
    std::shared_ptr<FeedbackModel> m_model;
    std::shared_ptr<IFeedbackSender> m_sender;
    SurveySender m_surveySender;
    int64_t m_request = -1;
    bool m_sending = false;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QButtonGroup* m_scores = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_close = nullptr;
};

}}} // namespace Zelmar::Ostrel::Feedback
