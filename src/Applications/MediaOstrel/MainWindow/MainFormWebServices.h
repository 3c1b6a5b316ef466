#pragma once

#include "Account/IZelmarIdController.h"
#include "app/UpdateCheck/UpdateChecker.h"
#include "app/WebService/WebServiceClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMessageBox;

namespace Zelmar {
namespace App {
class IApplicationRegistryProvider;
class ILinksManager;
class ISettingsManager;
} // namespace App
} // namespace Zelmar
namespace Zelmar {
namespace Ostrel {
class IIPCController;
}
} // namespace Zelmar

namespace Zelmar {

class FeedbackHandler;
class FeedbackMediator;
class MainForm;
class TranscoderModel;

// What the main window asks of the web services: feedback (on request and after some
// conversions) and the update checks. The window owns one.
class MainFormWebServices : public QObject, public Ostrel::IZelmarIdControllerObserver {
    Q_OBJECT
public:
    MainFormWebServices(MainForm& form, TranscoderModel& model);
    ~MainFormWebServices() override;

    FeedbackMediator& GetFeedbackMediator() const { return *m_feedback; }
    FeedbackHandler& GetFeedbackHandler() const { return *m_feedbackHandler; }
    App::Web::WebServiceClient& GetClient() { return m_client; }
    // Where the addresses come from: the application's links unless set.
    void SetLinksManager(std::shared_ptr<App::ILinksManager> links) { m_links = std::move(links); }

    // Builds that a store distributes get their updates from the store: no check is offered.
    bool IsUpdateCheckOffered() const;
    // "Check for Updates" (automatic false) or the check at start-up, which the setting
    // "autoUpdate" allows and which speaks only when a newer version exists.
    void CheckForUpdates(bool automatic);
    // The account button: where the program meets the product's other programs (an IPC
    // controller exists), the account panel is made once and the button shown; without one the
    // button stays hidden, having no panel to open.
    void InitAccountButton(const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider);
    // The same over the given account panel (null: none).
    void InitAccountButton(std::shared_ptr<Ostrel::IZelmarIdController> account);
    // A new panel under the button, its right edge at the button's.
    void OpenAccountPanel();
    QWidget* GetAccountPanel() const { return m_accountPanel; }
    // IZelmarIdControllerObserver
    void OnZelmarIdHidden() override;

    // Before a batch starts: a checked web upload cannot run when the computer shuts down or
    // hibernates afterwards; the user confirms (or cancels the start) unless told not to ask
    // again. True when the batch may start.
    static bool ConfirmUploadsBeforeConvert(const QList<QWidget*>& shareWidgets, int whenCompleteMode,
        App::ISettingsManager* settings, QWidget* parent);

    // The message box of the last check, while it is open.
    QMessageBox* GetUpdateBox() const { return m_updateBox; }

signals:
    // For the usage record: a newer version was offered to the user, and the user went to its
    // download page. current is the running version.
    void UpdateOfferShown(const Zelmar::Core::Version& current, const Zelmar::Core::Version& offered);
    void UpdateOfferClicked(const Zelmar::Core::Version& current, const Zelmar::Core::Version& offered);

private:
    void ShowUpdateResult(const App::UpdateCheck::UpdateInfo& info, bool automatic, const Core::Version& current);

    MainForm& m_form;
    std::unique_ptr<FeedbackMediator> m_feedback;
    std::unique_ptr<FeedbackHandler> m_feedbackHandler;
    App::Web::WebServiceClient m_client;
    App::UpdateCheck::UpdateChecker m_updateChecker;
    std::shared_ptr<App::ILinksManager> m_links;
    bool m_checking = false;
    QPointer<QMessageBox> m_updateBox;
    std::weak_ptr<Ostrel::IIPCController> m_ipcController;
    std::shared_ptr<Ostrel::IZelmarIdController> m_accountProxy;
    QPointer<QWidget> m_accountPanel;
};

} // namespace Zelmar
