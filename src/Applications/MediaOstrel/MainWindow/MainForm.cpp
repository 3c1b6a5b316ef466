#include "MainWindow/MainForm.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/StringConv/StringConv.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zelmar {

namespace {
const std::string GeometryKey = "appWindowGeometry";
const std::string StateKey = "appWindowState";

std::shared_ptr<App::IApplicationSettingsManager> Settings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}
} // namespace

MainForm::MainForm(TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider,
    QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_model(model)
    , m_registryProvider(registryProvider)
{
    setObjectName(QStringLiteral("MainFormClass"));
    resize(994, 449);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_aiFeatureButton = new QToolButton(central);
    m_aiFeatureButton->setObjectName(QStringLiteral("aiFeatureButton"));
    m_aiFeatureButton->setText(tr("AI Upscaling"));
    layout->addWidget(m_aiFeatureButton, 0, Qt::AlignRight);
    layout->addWidget(new QLabel(tr("Add files to convert"), central), 1, Qt::AlignCenter);
    setCentralWidget(central);

    QString title = QStringLiteral("MediaOstrel");
    if (App::Application* application = App::Application::Instance()) {
        if (auto customization = application->GetCustomizationManager()) {
            title = Util::Utf8ToQString(customization->GetApplicationTitle());
        }
    }
    setWindowTitle(title);
}

MainForm::~MainForm() = default;

void MainForm::QueueFilesToAdd(const QStringList& paths)
{
    m_queuedFiles.append(paths);
}

QObject* MainForm::GetAiFeatureButton() const
{
    return m_aiFeatureButton;
}

void MainForm::RestoreWindowState()
{
    auto settings = Settings();
    if (!settings) {
        return;
    }
    const std::vector<unsigned char> geometry = settings->GetByteArray(GeometryKey, {});
    if (!geometry.empty()) {
        restoreGeometry(QByteArray(reinterpret_cast<const char*>(geometry.data()), int(geometry.size())));
    }
    const std::vector<unsigned char> state = settings->GetByteArray(StateKey, {});
    if (!state.empty()) {
        restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), int(state.size())));
    }
}

void MainForm::StoreWindowState()
{
    auto settings = Settings();
    if (!settings) {
        return;
    }
    const QByteArray geometry = saveGeometry();
    const QByteArray state = saveState();
    settings->SetByteArray(GeometryKey, std::vector<unsigned char>(geometry.begin(), geometry.end()));
    settings->SetByteArray(StateKey, std::vector<unsigned char>(state.begin(), state.end()));
}

void MainForm::closeEvent(QCloseEvent* event)
{
    StoreWindowState();
    QMainWindow::closeEvent(event);
    // The program does not end with its last window (watch folder, tray); closing the main window
    // is what asks it to.
    App::Application* application = App::Application::Instance();
    if (auto lifetime = application ? application->GetLifetimeManager() : nullptr) {
        lifetime->tryToQuit();
    } else {
        QCoreApplication::quit();
    }
}

} // namespace Zelmar
