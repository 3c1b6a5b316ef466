/*
 * Ties the main window to feedback, the account panel and update checks. The constructor takes
 * settings and links from the running application, if there is one, while the account part starts
 * only with InitAccountButton and is undone in the destructor. An update check goes from
 * CheckForUpdates through the checker's callback to ShowUpdateResult, and m_checking keeps a
 * second one from starting meanwhile. The question about uploads is static and touches nothing but
 * its arguments.
 */
#include "MainWindow/MainFormWebServices.h"

#include "Account/ZelmarIdProxy.h"
#include "Feedback/FeedbackHandler.h"
#include "Feedback/FeedbackMediator.h"
#include "IPC/IPCFactory.h"
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormUi.h"
#include "Statistics/MainWindowStatistics.h"
#include "Utils/ApplicationTitle.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "ui/QtUtil/AlertBox.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QPushButton>

namespace Zelmar {

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks at the calls; with another one the
// lookup would miss and return the source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("UpdateCheck", text);
}

} // namespace

MainFormWebServices::MainFormWebServices(MainForm& form, TranscoderModel& model)
    : m_form(form)
    , m_feedback(std::make_unique<FeedbackMediator>(&form))
    , m_client(this)
    , m_updateChecker(m_client)
{
    // Both pointers stay null when no application exists, so the handler then gets null settings,
    // and m_links has to be tested before use.
    std::shared_ptr<App::ISettingsManager> settings;
    if (App::Application* application = App::Application::Instance()) {
        settings = application->GetSettingsManager();
        m_links = application->GetLinksManager();
    }
    // The callback holds a raw pointer. That works because m_feedback is declared before
    // m_feedbackHandler: members are destroyed in reverse order, so the mediator outlives the
    // handler that calls it.
    FeedbackMediator* feedback = m_feedback.get();
    m_feedbackHandler = std::make_unique<FeedbackHandler>(
        model, settings, [feedback](const QString& requestId) { feedback->RequestFeedback(requestId); });
    connect(&form, &MainForm::CheckForUpdatesRequested, this, [this] { CheckForUpdates(false); });
}

MainFormWebServices::~MainFormWebServices()
{
    // The proxy was given a raw pointer to this object, so the observer has to go first, while the
    // proxy is still held. Then the own reference is dropped, and the holder is reset last.
    if (m_accountProxy) {
        m_accountProxy->RemoveObserver(this);
        m_accountProxy.reset();
        Ostrel::ZelmarIdProxyHolder::Reset();
    }
}

void MainFormWebServices::InitAccountButton(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
{
    Ostrel::IPCFactory* ipc = Ostrel::IPCFactory::Instance();
    // The member is weak and does not keep the controller alive; the lock below holds it for the
    // length of this call.
    m_ipcController = ipc ? ipc->GetIPCController() : std::weak_ptr<Ostrel::IIPCController>();
    App::Application* application = App::Application::Instance();
    const std::shared_ptr<Ostrel::IIPCController> controller = m_ipcController.lock();
    if (controller && application && registryProvider) {
        Ostrel::ZelmarIdProxyHolder::Create(controller, application->GetInternetConnectionChecker(),
            application->GetLinksManager(), application->GetCustomizationManager(), *registryProvider, &m_form);
    }
    // Without a controller the holder is not asked at all, and the null passed on hides the
    // button.
    InitAccountButton(controller ? Ostrel::ZelmarIdProxyHolder::Get() : nullptr);
}

void MainFormWebServices::InitAccountButton(std::shared_ptr<Ostrel::IZelmarIdController> account)
{
    QToolButton* button = m_form.GetUi().zelmarIdButton;
    if (!account) {
        button->hide();
        return;
    }
    // Done for the first account only. A repeated call just shows the button again; a second
    // connection would open two panels for one click.
    if (!m_accountProxy) {
        m_accountProxy = std::move(account);
        m_accountProxy->AddObserver(this);
        connect(button, &QToolButton::clicked, this, &MainFormWebServices::OpenAccountPanel);
    }
    button->show();
}

void MainFormWebServices::OpenAccountPanel()
{
    QWidget* panel = m_accountProxy ? m_accountProxy->CreateZelmarIdWidget() : nullptr;
    if (!panel) {
        return;
    }
    // Under the button, its right edge at the button's: the button sits at the window's right.
    QToolButton* button = m_form.GetUi().zelmarIdButton;
    // The width is needed for the position below, so the panel takes its final size first. With a
    // button at x 900, 40 wide, and a panel 300 wide, the panel starts at 900 + 40 - 300 = 640 and
    // both end at 940.
    panel->adjustSize();
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    panel->move(corner.x() + button->width() - panel->width(), corner.y() + button->height() + 3);
    // A guarded pointer: it turns null by itself once the panel is destroyed.
    m_accountPanel = panel;
    panel->show();
}

bool MainFormWebServices::ConfirmUploadsBeforeConvert(
    const QList<QWidget*>& shareWidgets, int whenCompleteMode, App::ISettingsManager* settings, QWidget* parent)
{
    // The user's answer is stored under exactly this spelling; a changed key would forget answers
    // already given.
    static const char* const DontAskKey = "dont_ask_for_inavailable_export";
    // Only modes 1 and 2 can lead to the question; with any other value the batch starts at once.
    if (whenCompleteMode != 1 && whenCompleteMode != 2) {
        return true;
    }
    bool uploadChosen = false;
    for (QWidget* widget : shareWidgets) {
        // The first check box found anywhere inside the widget counts as its choice. A null
        // widget, or one without a check box, counts as not chosen, and a single checked one is
        // enough to ask.
        QCheckBox* choice = widget ? widget->findChild<QCheckBox*>() : nullptr;
        if (choice && choice->isChecked()) {
            uploadChosen = true;
            break;
        }
    }
    // Without settings there is no stored answer, so the question comes every time.
    if (!uploadChosen || (settings && settings->GetBool(DontAskKey, false))) {
        return true;
    }
    Util::AlertBox box(Util::AlertBox::Question, QString(),
        QCoreApplication::translate("MainFormClass",
            "The web uploading options will be disabled, as your computer is scheduled to shut down or hibernate "
            "after conversion. You can cancel scheduling in the Convert menu."),
        QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("confirmDialogBeforeConvert"));
    auto* dontAsk = new QCheckBox(QCoreApplication::translate("MainFormClass", "Don't show again"), &box);
    box.setCheckBox(dontAsk);
    const bool ok = box.Exec() == QMessageBox::Ok;
    if (dontAsk->isChecked() && settings) {
        settings->SetBool(DontAskKey, true);
    }
    return ok;
}

// Clears the pressed and hover looks by hand, as a button that lost the mouse to a panel can miss
// its release and leave events.
void MainFormWebServices::OnZelmarIdHidden()
{
    QToolButton* button = m_form.GetUi().zelmarIdButton;
    button->setDown(false);
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
}

// The click is recorded before the dialog opens, so it counts even if the user then closes the
// dialog without writing anything.
void MainForm::ShowFeedbackDialog()
{
    Ostrel::MainWindowStatistics::GetInstance().SetLeaveFeedbackClicked();
    m_webServices->GetFeedbackMediator().ShowFeedbackDialog();
}

// Store type 0 is the one that offers the check. A missing application or customization manager
// counts the same way, so the check is then offered too.
bool MainFormWebServices::IsUpdateCheckOffered() const
{
    App::Application* application = App::Application::Instance();
    const auto customization = application ? application->GetCustomizationManager() : nullptr;
    return !customization || customization->GetStoreType() == 0;
}

void MainFormWebServices::CheckForUpdates(bool automatic)
{
    // A request made while a check is running is dropped, not queued.
    if (!IsUpdateCheckOffered() || m_checking) {
        return;
    }
    App::Application* application = App::Application::Instance();
    const auto product = application ? application->GetProductSettingsManager() : nullptr;
    // The setting holds back the automatic check alone. Where it is not stored, or there are no
    // product settings, the check goes ahead.
    if (automatic && product && !product->GetBool("autoUpdate", true)) {
        return;
    }
    const auto& links = m_links;
    const auto customization = application ? application->GetCustomizationManager() : nullptr;
    // The manifest's address as configured, so that one that is not https is refused with a reason.
    const QUrl manifest
        = links ? QUrl(links->GetConfiguredUrl(URLKeys::CHECK_FOR_UPDATES_URL), QUrl::StrictMode) : QUrl();
    // Strict parsing turns a malformed address into an invalid QUrl instead of repairing it.
    // Without links both addresses are empty, and the checker is still called so that the user
    // gets an answer.
    const QUrl page = links ? QUrl(links->GetUrl(URLKeys::DOWNLOAD_URL_checkupdatest), QUrl::StrictMode) : QUrl();
    const Core::Version current = customization ? customization->GetProductVersion() : Core::Version();
    // Set before the call: if the callback ran at once, setting the flag afterwards would leave it
    // true and block later checks.
    m_checking = true;
    // The answer can arrive after this object is gone; the guarded pointer is then null and the
    // result is dropped.
    QPointer<MainFormWebServices> self(this);
    m_updateChecker.Check(
        manifest, current, page, [self, automatic, current](const App::UpdateCheck::UpdateInfo& info) {
            if (self) {
                self->m_checking = false;
                self->ShowUpdateResult(info, automatic, current);
            }
        });
}

void MainFormWebServices::ShowUpdateResult(
    const App::UpdateCheck::UpdateInfo& info, bool automatic, const Core::Version& current)
{
    using Info = App::UpdateCheck::UpdateInfo;
    // The check at start-up speaks only of a newer version; failures wait for the user's own check.
    if (automatic && info.state != Info::Available) {
        // Leaves before the old box is deleted, so a silent automatic check does not close a box
        // the user still has open.
        return;
    }
    QString text;
    int level = Util::AlertBox::Information;
    switch (info.state) {
    case Info::NotConfigured:
        text = Tr(QT_TRANSLATE_NOOP(
            "UpdateCheck", "Checking for updates is not configured: no address is set for the version information."));
        break;
    case Info::Insecure:
        text = Tr(QT_TRANSLATE_NOOP(
            "UpdateCheck", "The address set for update checks is not an https address, so it is not used."));
        level = Util::AlertBox::Error;
        break;
    case Info::Failed:
        text = Tr(QT_TRANSLATE_NOOP("UpdateCheck", "Could not check for updates. Please try again later."));
        level = Util::AlertBox::Error;
        break;
    case Info::UpToDate:
        text = Tr(QT_TRANSLATE_NOOP("UpdateCheck", "You have the latest version of %1.")).arg(Util::ApplicationTitle());
        break;
    case Info::Available:
        // Both values go into one arg call, which fills the places in a single pass; a percent
        // sign with a digit inside the version would not be taken for a place.
        text = Tr(QT_TRANSLATE_NOOP("UpdateCheck", "Version %1 of %2 is available."))
                   .arg(info.version, Util::ApplicationTitle());
        break;
    }
    // Replaces a box that is still open. One already closed has deleted itself, which made
    // m_updateBox null, and deleting null does nothing.
    delete m_updateBox;
    auto* box = new Util::AlertBox(
        level, Tr(QT_TRANSLATE_NOOP("UpdateCheck", "Check for Updates")), text, QMessageBox::Close, &m_form);
    box->setObjectName(QStringLiteral("updateCheckBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (info.state == Info::Available && !info.page.isEmpty()) {
        // The page opens in the user's browser; the program itself downloads nothing.
        QPushButton* open
            = box->addButton(Tr(QT_TRANSLATE_NOOP("UpdateCheck", "Open Download Page")), QMessageBox::AcceptRole);
        open->setObjectName(QStringLiteral("openDownloadPageButton"));
        // Copies, because info is a reference that need not outlive this call, while the click
        // comes later. With the box as context, the connection ends with the box.
        const QUrl page = info.page;
        const Core::Version offered = info.offered;
        connect(open, &QPushButton::clicked, box, [this, page, current, offered] {
            emit UpdateOfferClicked(current, offered);
            QDesktopServices::openUrl(page);
        });
    }
    m_updateBox = box;
    // Blocks input to the window but not this function: show returns at once, so the signal below
    // goes out while the box is open.
    box->setWindowModality(Qt::WindowModal);
    box->show();
    if (info.state == Info::Available) {
        emit UpdateOfferShown(current, info.offered);
    }
}

} // namespace Zelmar
