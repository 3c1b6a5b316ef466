/*
 * Decides whether a feedback window may open, in which form, and what its answers are sent with.
 * ShowFeedbackDialog serves an explicit wish and explains in a box why nothing opens, while
 * RequestFeedback chooses between survey and message and tells its caller whether it got as far as
 * opening one. Both check the configuration, then the connection, and end in Open, which keeps a
 * single window. The model and the sender live as long as the mediator and are shared with each
 * window it creates.
 */
#include "Feedback/FeedbackMediator.h"

#include "Constants/ProgramConstants.h"
#include "Feedback/FeedbackDialog.h"
#include "Feedback/FeedbackModel.h"
#include "Feedback/FeedbackSenderController.h"
#include "Feedback/FeedbackSenderMock.h"
#include "Feedback/NPSCollector.h"
#include "Feedback/NoInternetAlertBox.h"

#include "app/AppFramework/Application.h"
#include "app/AppUtil/InternetConnectionChecker.h"
#include "app/SettingsStore/IMailSettingsManager.h"
#include "base/DataIo/DataStreams.h"
#include "base/Hash/MD5Generate.h"
#include "ui/QtUtil/AlertBox.h"

#include <QCoreApplication>
#include <QWidget>

#include <glog/logging.h>

namespace Zelmar {

FeedbackMediator::FeedbackMediator(QWidget* window)
    : m_window(window)
    , m_model(std::make_shared<Ostrel::Feedback::FeedbackModel>())
{
    // Stays empty when there is no application or no hardware information; MakeAnonymousId then
    // gives an empty id and the sender is still created.
    std::string hardwareId;
    if (App::Application* application = App::Application::Instance()) {
        if (const auto hardware = application->GetHardwareInfo()) {
            hardwareId = hardware->GetHardwareId();
        }
    }
    // A developer trying the feedback window without a service asks for the sender that sends
    // nothing through the environment; everyone else gets the service's client.
    if (auto mock = Ostrel::Feedback::FeedbackSenderMock::FromEnvironment()) {
        m_sender = std::move(mock);
    } else {
        m_sender = std::make_shared<Ostrel::Feedback::FeedbackSenderController>(MakeAnonymousId(hardwareId));
    }
}

// The window's survey callback captures this mediator, so the window must not outlive it, which
// its parent m_window alone would not ensure.
FeedbackMediator::~FeedbackMediator()
{
    delete m_dialog;
}

// Turns the MD5 digest of the hardware id into 32 upper-case hex digits, so the id itself is not
// passed on. The high half of each byte comes first: 0xA7 gives "A7".
QString FeedbackMediator::MakeAnonymousId(const std::string& hardwareId)
{
    if (hardwareId.empty()) {
        LOG(ERROR) << "HardwareID is empty";
        return QString();
    }
    static const char digits[] = "0123456789ABCDEF";
    const Core::MD5Digest digest = Core::MD5Generate(Core::DataInputString::Create(hardwareId));
    QString id;
    for (const uint8_t byte : digest) {
        id += QLatin1Char(digits[byte >> 4]);
        id += QLatin1Char(digits[byte & 0x0F]);
    }
    return id;
}

Ostrel::Feedback::FeedbackDialog* FeedbackMediator::GetDialog() const
{
    return m_dialog.data();
}

// A function set in m_online replaces the real connection check; m_surveyConfigured and
// m_surveySender work the same way in the next methods.
bool FeedbackMediator::IsOnline() const
{
    return m_online ? m_online() : App::IsInternetConnectionAvailable();
}

bool FeedbackMediator::IsSurveyConfigured() const
{
    if (m_surveyConfigured) {
        return m_surveyConfigured();
    }
    App::Application* application = App::Application::Instance();
    return application && NPSCollector(application).IsConfigured();
}

// Uses a new collector for each answer, so nothing is carried over from an earlier one. The dialog
// waits for the returned result.
bool FeedbackMediator::SendSurvey(int score, const QString& email, const QString& comment)
{
    if (m_surveySender) {
        return m_surveySender(score, email, comment);
    }
    NPSCollector collector(App::Application::Instance());
    collector.SetScore(score);
    collector.SetEmail(email);
    collector.SetComment(comment);
    return collector.SendNPSInfo();
}

void FeedbackMediator::ShowFeedbackDialog()
{
    // Checked before the connection, as being online would not help without a usable address. A
    // refused address is shown as an error, a missing one as information.
    if (!m_sender->IsConfigured()) {
        const bool refused = m_sender->IsAddressRefused();
        Util::AlertBox::Exec(refused ? Util::AlertBox::Error : Util::AlertBox::Information,
            QCoreApplication::translate("NPS+Feedback", "Feedback"),
            refused ? QCoreApplication::translate(
                "NPS+Feedback", "The address set for the feedback service is not an https address, so it is not used.")
                    : QCoreApplication::translate("NPS+Feedback",
                        "Sending feedback is not configured: no address is set for the feedback service."),
            QMessageBox::Close, m_window);
        return;
    }
    if (!IsOnline()) {
        Ostrel::NoInternetAlertBox box;
        box.Exec();
        return;
    }
    Open(Ostrel::Feedback::FeedbackDialog::Message);
}

// The survey comes first, as long as it is configured and not yet answered; it does not need the
// feedback sender. With the survey already answered and a configured sender, the user gets the
// message form instead. With neither available, it returns false without showing anything.
bool FeedbackMediator::RequestFeedback(const QString& requestId)
{
    bool answered = false;
    if (App::Application* application = App::Application::Instance()) {
        if (const auto mail = application->GetMailSettingsManager()) {
            answered = mail->GetBool(Ostrel::SettingsKeys::IsNpsInfoCollected, false);
        }
    }
    const bool survey = !answered && IsSurveyConfigured();
    if (!survey && !m_sender->IsConfigured()) {
        return false;
    }
    LOG(INFO) << "Feedback requested: " << requestId.toStdString();
    if (!IsOnline()) {
        Ostrel::NoInternetAlertBox box;
        box.Exec();
        return false;
    }
    Open(survey ? Ostrel::Feedback::FeedbackDialog::Survey : Ostrel::Feedback::FeedbackDialog::Message);
    return true;
}

void FeedbackMediator::Open(int mode)
{
    // An open window is brought to the front as it is, even when the other mode was asked for.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new Ostrel::Feedback::FeedbackDialog(
        static_cast<Ostrel::Feedback::FeedbackDialog::Mode>(mode), m_model, m_sender,
        [this](int score, const QString& email, const QString& comment) { return SendSurvey(score, email, comment); },
        m_window);
    // Closing deletes the window, so m_dialog has to become null by itself for the test above to
    // work. show returns at once, and window modality blocks only the parent window meanwhile.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->show();
}

} // namespace Zelmar
