/*
 * Builds one window in two forms, a plain message or a survey with a score, and follows a request
 * until its result is shown. Input is written to the shared model, whose observer calls come back
 * here to refresh the Send button and the e-mail box. A survey is sent by a callback that returns
 * the result at once, while a message gets a request id and its result arrives later in
 * OnFinished. Both ways end in ShowResult.
 */
#include "Feedback/FeedbackDialog.h"

#include "Utils/ApplicationTitle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

FeedbackDialog::FeedbackDialog(Mode mode, std::shared_ptr<FeedbackModel> model, std::shared_ptr<IFeedbackSender> sender,
    SurveySender surveySender, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_model(std::move(model))
    , m_sender(std::move(sender))
    , m_surveySender(std::move(surveySender))
{
    setObjectName(QStringLiteral("feedbackDialog"));
    setWindowTitle(mode == Survey ? tr("Your opinion") : tr("Leave Feedback"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(mode == Survey
            ? tr("How likely are you to recommend %1 to a friend or colleague?").arg(Util::ApplicationTitle())
            : tr("Tell us what you like, what is missing or what went wrong."),
        this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setWordWrap(true);
    layout->addWidget(title);

    // m_scores is created only for a survey and stays null for a message.
    if (mode == Survey) {
        m_scores = new QButtonGroup(this);
        auto* row = new QHBoxLayout;
        for (int score = 0; score <= 10; ++score) {
            auto* button = new QPushButton(QString::number(score), this);
            button->setObjectName(QStringLiteral("score%1").arg(score));
            button->setCheckable(true);
            button->setAccessibleName(tr("Score %1").arg(score));
            // The score doubles as the button's id, so idClicked delivers 0 to 10 directly to the
            // model without a lookup.
            m_scores->addButton(button, score);
            row->addWidget(button);
        }
        layout->addLayout(row);
        auto* ends = new QHBoxLayout;
        ends->addWidget(new QLabel(tr("Not likely"), this));
        ends->addStretch();
        ends->addWidget(new QLabel(tr("Very likely"), this));
        layout->addLayout(ends);
        connect(m_scores, &QButtonGroup::idClicked, this, [this](int score) { m_model->SetScore(score); });
    }

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("feedbackText"));
    m_text->setPlaceholderText(mode == Survey ? tr("Comment (optional)") : tr("Your message"));
    m_text->setAccessibleName(mode == Survey ? tr("Comment") : tr("Message"));
    // Text and e-mail are filled from the model, so what it still holds from an earlier window
    // appears again. This happens before the signals are connected and so writes nothing back.
    m_text->setPlainText(m_model->GetText());
    // Tab leaves the message for the e-mail and the buttons, as everywhere else in the window.
    m_text->setTabChangesFocus(true);
    layout->addWidget(m_text);
    m_email = new QLineEdit(m_model->GetEmail(), this);
    m_email->setObjectName(QStringLiteral("feedbackEmail"));
    m_email->setPlaceholderText(tr("E-mail (optional, if you would like an answer)"));
    m_email->setAccessibleName(tr("E-mail"));
    layout->addWidget(m_email);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(this);
    m_send = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_close = buttons->addButton(QDialogButtonBox::Close);
    m_close->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(buttons);
    connect(m_send, &QPushButton::clicked, this, &FeedbackDialog::Send);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The text goes through the model, which refuses what the service would not take: the box
    // shows what the model holds.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_model->SetText(m_text->toPlainText());
        if (m_text->toPlainText() != m_model->GetText()) {
            // setPlainText would emit textChanged and enter this handler again, so signals are
            // blocked meanwhile. It also puts the cursor at the start, hence the move to the end,
            // where typing can go on.
            const QSignalBlocker block(m_text);
            m_text->setPlainText(m_model->GetText());
            m_text->moveCursor(QTextCursor::End);
        }
    });
    // textEdited fires for user input only, so the setText in OnEmailChanged does not come back
    // here.
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString& email) { m_model->SetEmail(email); });
    // Registered once all widgets exist, because the observer methods use m_send and m_email.
    m_model->AddObserver(this);
    if (m_sender) {
        m_sender->AddObserver(this);
    }
    UpdateSendButton();
    resize(480, sizeHint().height());
}

// The model and the sender are shared and can outlive the window, so they must not keep a pointer
// to it. A request still running then ends without a result being shown.
FeedbackDialog::~FeedbackDialog()
{
    m_model->RemoveObserver(this);
    if (m_sender) {
        m_sender->RemoveObserver(this);
    }
}

void FeedbackDialog::UpdateSendButton()
{
    // A survey needs a score of 0 or more, its comment being optional. A message needs some text
    // other than white space: three spaces leave Send disabled.
    const bool ready = m_mode == Survey ? m_model->GetScore() >= 0 : !m_model->GetText().trimmed().isEmpty();
    m_send->setEnabled(ready && !m_sending);
}

void FeedbackDialog::Send()
{
    if (m_sending) {
        return;
    }
    m_status->setText(tr("Sending…"));
    if (m_mode == Survey) {
        // Set around the blocking call so that a second click handled meanwhile returns at the top
        // of Send. A missing survey callback counts as failure.
        m_sending = true;
        UpdateSendButton();
        const bool success
            = m_surveySender && m_surveySender(m_model->GetScore(), m_model->GetEmail(), m_model->GetText());
        m_sending = false;
        ShowResult(success);
        return;
    }
    // An id of -1 means that no request was started, which is also the outcome without a sender.
    // m_sending then stays false and Send can be pressed again. OnFinished recognises the answer
    // by this id, so it must be stored before the answer arrives.
    m_request = m_sender ? m_sender->SendFeedback(m_model->GetText(), m_model->GetEmail()) : -1;
    if (m_request == -1) {
        m_status->setText(tr("A message is still being sent. Please wait a moment."));
        return;
    }
    m_sending = true;
    UpdateSendButton();
}

void FeedbackDialog::OnFinished(int64_t requestId, bool success)
{
    // The sender is shared, so the end of a request that this window did not start can arrive here
    // and is ignored.
    if (requestId != m_request) {
        return;
    }
    m_request = -1;
    m_sending = false;
    ShowResult(success);
}

void FeedbackDialog::ShowResult(bool success)
{
    if (success) {
        m_status->setText(tr("Thank you! Your feedback has been sent."));
        // Hiding the button keeps the same feedback from being sent twice from this window. After
        // a failure it stays, and since the callers have already cleared m_sending,
        // UpdateSendButton enables it for another try.
        m_send->hide();
    } else {
        m_status->setText(tr("Your feedback could not be sent. Please try again later."));
    }
    UpdateSendButton();
}

void FeedbackDialog::OnEmailChanged()
{
    // setText moves the cursor to the end, so the box is left alone when it already shows the
    // model's e-mail, as it does while the user types.
    if (m_email->text() != m_model->GetEmail()) {
        m_email->setText(m_model->GetEmail());
    }
}

void FeedbackDialog::OnTextChanged()
{
    UpdateSendButton();
}

void FeedbackDialog::OnScoreChanged()
{
    UpdateSendButton();
}

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
