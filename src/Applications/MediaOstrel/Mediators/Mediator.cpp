#include "Mediators/Mediator.h"

#include "ExternalStimulus/ExternalStimulusController.h"
#include "MainWindow/MainForm.h"
#include "Mediators/TranscoderMediator.h"
#include "OstrelApplication.h"
#include "Utils/HotkeyManagerInstance.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/AppPaths/AppLocations.h"
#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "ui/GuiToolkit/IconTheme.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

namespace Zelmar {

Mediator::Mediator(MainForm* mainForm, TranscoderModel& model,
    const std::shared_ptr<Ostrel::ExternalStimulusController>& stimulusController, const ioPath& statisticsDumpPath,
    const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
    const std::shared_ptr<App::WebConfig::WebConfigFactory>& webConfigFactory)
    : QObject(nullptr)
    , m_mainForm(mainForm)
    , m_stimulusController(stimulusController)
    , m_webConfigFactory(webConfigFactory)
{
    if (App::Application* application = App::Application::Instance()) {
        m_customizationManager = application->GetCustomizationManager();
        m_settingsManager = application->GetSettingsManager().get();
        m_lookAndFeelManager = application->GetLookAndFeel();
    }

    connect(m_mainForm, &MainForm::FirstShow, this, &Mediator::OnApplicationStarted);
    m_mainForm->RestoreWindowState();

    if (m_lookAndFeelManager) {
        if (m_customizationManager) {
            m_customizationManager->SetCurrentLocale(m_lookAndFeelManager->GetCurrentLocale());
        }
        m_lookAndFeelManager->RegisterObserver(this);
    }
    if (auto* application = qobject_cast<OstrelApplication*>(QCoreApplication::instance())) {
        connect(m_mainForm, &MainForm::WhenCompleteModeChanged, application,
            [application](int mode) { application->SetWhenCompleteMode(mode); });
    }

    m_hotkeyManager = Ostrel::GetHotkeyManager();
    m_transcoderMediator = new TranscoderMediator(
        this, m_mainForm->GetSignals(), model, statisticsDumpPath, launchTypeProcessor);
    connect(m_transcoderMediator, &TranscoderMediator::PresetChanged, this, &Mediator::UpdatePlayer);

    m_mainForm->installEventFilter(m_hotkeyManager.get());
    m_hotkeyManager->InitHotkeysFromQWidget(m_mainForm);
    m_hotkeyManager->Enable(true);
    LoadHotkeys(QString::fromStdString(Core::AppLocations::GetLocations().GetApplicationFolder().ToUtf8()));
}

Mediator::~Mediator()
{
    if (m_lookAndFeelManager) {
        m_lookAndFeelManager->UnregisterObserver(this);
    }
    try {
        m_mainForm->SaveWindowState();
    } catch (...) {
        LOG(ERROR) << "Cannot save the window state: " << boost::current_exception_diagnostic_information();
    }
    if (m_hotkeyManager) {
        m_mainForm->removeEventFilter(m_hotkeyManager.get());
    }
    // Its destructor waits for the running conversion; nothing may call into the window after.
    delete m_transcoderMediator;
    m_transcoderMediator = nullptr;
    m_webConfigFactory.reset();
    m_stimulusController.reset();
    m_hotkeyManager.reset();
    m_lookAndFeelManager.reset();
    m_customizationManager.reset();
}

void Mediator::LoadHotkeys(const QString& folder)
{
    try {
        const QString path = QDir::toNativeSeparators(QFileInfo(QDir(folder), QStringLiteral("Hotkeys.json")).absoluteFilePath());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            LOG(ERROR) << "Can not load hotkeys from the Hotkeys.json file";
            return;
        }
        const QByteArray content = file.readAll();
        // Whatever follows a NUL byte is not part of the text.
        const std::string text(content.constData(), qstrnlen(content.constData(), uint(content.size())));
        Core::Property tree("");
        Core::PropertySerializer::Deserialize(tree, Core::DataInputString::Create(text), true);
        m_hotkeyManager->SetHotkeys(tree, false);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Failed to load hotkeys from the Hotkeys.json file, reason: " << boost::diagnostic_information(e);
    }
}

void Mediator::OnLocaleChanged(const std::string& locale)
{
    if (m_customizationManager) {
        m_customizationManager->SetCurrentLocale(locale);
    }
    if (App::Application* application = App::Application::Instance()) {
        if (auto product = application->GetProductSettingsManager()) {
            product->SetString("locale", locale);
        }
    }
    m_transcoderMediator->UpdateDestinationMenu();
}

void Mediator::OnThemeChanged(const std::string& theme)
{
    GUI::InitializeIconTheme(QString::fromStdString(theme).contains(QLatin1String("Dark")));
    if (m_lookAndFeelManager) {
        qApp->setStyleSheet(QString::fromUtf8(m_lookAndFeelManager->GetUnitedStylesheet().c_str()));
    }
    if (App::Application* application = App::Application::Instance()) {
        if (auto product = application->GetProductSettingsManager()) {
            product->SetString("theme", theme);
        }
    }
}

void Mediator::UpdatePlayer()
{
    // No player is built yet: nothing is open in it.
}

void Mediator::OnApplicationStarted()
{
    m_mainForm->AddQueuedFiles();
    if (m_stimulusController) {
        m_stimulusController->Perform(2, { 0 });
    }
    emit ApplicationStarted();
}

} // namespace Zelmar
