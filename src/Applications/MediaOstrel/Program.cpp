#include "Program.h"

#include "CommandLineOptions.h"
#include "CompositionRoot/Container.h"
#include "CompositionRoot/IApplicationInteractor.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "ExternalStimulus/ExternalStimulusController.h"
#include "IPC/FileStorageHolder.h"
#include "IPC/IIPCController.h"
#include "IPC/IPCFactory.h"
#include "IPC/ReceivedFilesAdder.h"
#include "LinksInitialization.h"
#include "LookAndFeelInitialization.h"
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormWebServices.h"
#include "Mediators/Mediator.h"
#include "OstrelApplication.h"
#include "Presets/PresetsTabSwitcher.h"
#include "Presets/PresetsWidget.h"
#include "SettingsInitialization.h"
#include "StartupSequence.h"
#include "Statistics/AppLaunchCounter.h"
#include "Statistics/StatisticsDump.h"
#include "Utils/ExtendedLogging.h"
#include "Utils/SettingsProblemNotice.h"
#include "WatchFolder/WatchFolderMode.h"
#include "components/Items/AddItemControlProxy.h"
#include "components/Items/ItemCollectionViewProxy.h"
#include "ipc/IpcProtocol/IPCBaseProtocol.h"
#include "media/OstrelCore/Settings.h"

#include "CompositionRoot/BuildAIUpscalingFeature.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"
#include "Zelmar/App/Splash/AnimatedSplash.h"
#include "app/AppCore/CustomizationManager.h"
#include "app/AppFramework/ConnectionTest.h"
#include "app/AppFramework/LifetimeManager.h"
#include "app/AppFramework/Testing.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "app/AppUtil/InternetConnectionChecker.h"
#include "app/AppUtil/LaunchStatistics.h"
#include "app/AppUtil/Logging.h"
#include "app/AppUtil/OtherInstancesHandler.h"
#include "app/AppUtil/SingleInstance.h"
#include "app/HttpClient/IHttpClient.h"
#include "app/LaunchType/LaunchTypeProcessor.h"
#include "app/RemoteConfig/WebConfigFactory.h"
#include "app/RemoteConfig/WebConfigInitializer.h"
#include "app/SettingsStore/SettingsManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "base/Clock/ClockFactory.h"
#include "base/Core/ScopedFunctionCall.h"
#include "base/CrashReport/SentryBreadCrumbsLogSink.h"
#include "base/CrashReportSetup/CrashHandlerInitializer.h"
#include "base/Exception/Exception.h"
#include "base/Exception/StackDebugInfo.h"
#include "base/FilePath/ProductTemporaryFiles.h"
#include "base/LogControl/GlogSetup.h"
#include "base/OsUtil/EntryWrapper.h"
#include "base/OsUtil/ProcessInfo.h"
#include "base/Profiler/Profiler.h"
#include "base/Profiler/SampleGuard.h"
#include "base/StringConv/StringConv.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/OutputPlacement.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/SpontaneousDialog.h"
#include "ui/QtUtil/StyledPalette.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>

#include <glog/logging.h>

#include <boost/exception/diagnostic_information.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace Zelmar {
namespace Ostrel {

namespace Stat = Zelmar::App::Util::Statistics;

namespace {

// Keys of the settings and the command line that start-up reads.
const std::string ExtendedLogsEnabledKey = "extendedLogsEnabled";
const std::string WatchFolderCommandLineKey = "--watch-folder";

void TrackException(const std::string& name, const std::string& message, const std::string& diagnostic)
{
    if (auto tracker = Tracking::ApplicationTrackerFactory::getApplicationTracker()) {
        tracker->TrackException(name, message, diagnostic);
    }
}

std::string Diagnostic()
{
    return boost::current_exception_diagnostic_information();
}

} // namespace

ConfiguredServices::ConfiguredServices() = default;
ConfiguredServices::~ConfiguredServices() = default;

StartupSteps::StartupSteps()
    : configureServices(ConfigureServices)
    , initializeCoreAndOpenGL([](CoreAndOpenGL& coreAndOpenGL) { coreAndOpenGL.Initialize(); })
    , makeMainWindow([](TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registry) {
        return std::make_unique<MainForm>(model, registry);
    })
    , runEventLoop([] { return QApplication::exec(); })
    , restartIfRequested(RestartIfRequested)
{
}

// A conversion killed with the program (a crash, kill -9, a power cut) leaves its partial file in
// the temporary folder; nothing of an earlier run is still writing when this one starts. Earlier
// versions kept the files in the data folder: what they left goes too, and the folder once empty.
void RemoveConversionLeftovers(std::chrono::system_clock::time_point started)
{
    int removed = Proc::OutputPlacement::RemoveLeftovers(Proc::JobRunner::DefaultTemporaryDir(), started);
    const QString earlier
        = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/TranscoderTemp");
    removed += Proc::OutputPlacement::RemoveLeftovers(ioPath(earlier.toUtf8().toStdString()), started);
    QDir().rmdir(earlier);
    if (removed > 0) {
        LOG(INFO) << "Removed " << removed << " partial outputs of conversions that did not end";
    }
}

// The running instance did not take this start's files (it is held up, or kept busy): they must
// not go silently. Files are named up to a few; the log names them all.
void TellOfFailedHandOver(const QStringList& files, int attempts, qint64 elapsedMs)
{
    LOG(WARNING) << "The running instance did not take the " << files.size()
                 << " files of this start (attempts: " << attempts << ", " << elapsedMs << " ms); they were not added";
    for (const QString& file : files) {
        LOG(WARNING) << "Not handed over: " << file.toStdString();
    }
    if (files.isEmpty()) {
        return;
    }
    constexpr int Named = 10;
    QStringList named;
    for (int i = 0; i < files.size() && i < Named; ++i) {
        named << QDir::toNativeSeparators(QFileInfo(files[i]).absoluteFilePath());
    }
    QString list = named.join(QLatin1Char('\n'));
    if (files.size() > Named) {
        list += QLatin1Char('\n')
            + QCoreApplication::translate("main", "and %n more", nullptr, int(files.size() - Named));
    }
    const QString text = QCoreApplication::translate("main",
                             "The program is already running but did not answer, so these files were not added to "
                             "it:")
        + QStringLiteral("\n") + list + QStringLiteral("\n\n")
        + QCoreApplication::translate("main", "Add them from its window, or open them again in a moment.");
    Util::AlertBox box(Util::AlertBox::Error, QString(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("HandOverFailedNotice"));
    box.Exec();
}

void ConfigureServices(OstrelApplication& application, TranscoderModel& model, ConfiguredServices& services)
{
    App::WebConfig::WebConfigInitializer initializer(application, 1,
        &App::WebConfig::WebConfigInitializer::ReadDefaultConfigResource,
        Tracking::getSessionTrackerInstance() ? Tracking::getSessionTrackerInstance()->SessionId() : std::string());
    services.webConfigFactory = std::make_shared<App::WebConfig::WebConfigFactory>(initializer);
    auto customization = std::make_shared<App::CustomizationManager>("VideoOstrelCustom.ini",
        services.webConfigFactory->getUrlSettingsSetter(), services.webConfigFactory->getPartnerSettingsSetter(),
        services.webConfigFactory->getCustomizationSettingsSetter(), 0);
    std::string logName;
    for (char c : customization->GetProductSettingsId()) {
        if (c < '0' || c > '9') {
            logName += c;
        }
    }
    services.loggingGuard = std::make_unique<Core::ScopedFunctionCall>(
        [logName] { App::InitLogging(logName); }, [] { App::DeinitLogging(); }, true);

    InitializeSettingsManagers(customization);
    // Chosen in the preferences; read before anything opens an OpenGL context.
    if (auto settings = application.GetSettingsManager();
        settings && settings->GetBool(Settings::useSoftwareOpenGL, Settings::useSoftwareOpenGLDefault)) {
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    }
    services.container = GetContainer(customization);
    services.applicationInteractor = services.container->resolve<Entities::IApplicationInteractor>();
    Items::Details::AddItemControlProxy::GetInstance().SetTranscoderModel(&model);
    Items::Details::ItemCollectionViewProxy::GetInstance().SetTranscoderModel(&model);

    auto clock = Time::ClockFactory().CreateSystemClock();
    services.launchTypeProcessor = std::make_shared<App::LaunchTypeProcessor>(
        application.GetProductSettingsManager(), application.GetSettingsManager(), customization, clock, 0);
    application.SetCustomizationManager(customization);
    application.SetLaunchTypeProcessor(services.launchTypeProcessor);
    application.InitializeHardwareInfo();
    application.InitializeAutoUpdateRequester();
    application.InitializePartnerTracking();
    application.InitializeAccountController();
    application.InitializeGeneralTracker();

    application.SetSplash(std::make_shared<App::AnimatedSplash>(0, 0, 0, 0));
    application.GetSplash()->Show();
    SetExtendedLogging(application.GetSettingsManager()->GetBool(ExtendedLogsEnabledKey, false));
    InitializeLookAndFeelManager(customization);
    InitializeLinksManager();
}

int RunProgram(int argc, char** argv, const StartupSteps& steps)
{
    // Last to go: whatever the run's objects wait on when they go, the watchdog still bounds it.
    struct WatchUntilTheEnd {
        ~WatchUntilTheEnd() { EndTerminationWatch(); }
    } watchUntilTheEnd;
    // What conversions of an earlier run left behind is older than this.
    const auto started = std::chrono::system_clock::now();
    // 1. Nothing runs beside an installer.
    if (App::Application::CheckRunnedInstaller()) {
        return 0;
    }
    // The report and log folders are named after the program, before anything writes there.
    QCoreApplication::setOrganizationName(QStringLiteral("MediaOstrel"));
    QCoreApplication::setApplicationName(QStringLiteral("MediaOstrel"));

    // 2-5. Crash reports with the recent log lines, and the start-up profile.
    Tracking::CrashHandlerInitializer crashHandler(0);
    CrashHandler::SentryBreadCrumbsLogSink breadCrumbs({ 0, 1, 2 });
    Core::StackDebugInfo::Descr stackDescription("src/Applications/MediaOstrel/main", "main");
    Profiler::getProfiler().add(Stat::PROFILER_PROCESS_SYSTEM_INIT, Core::getProcessInitializationTime());
    Profiler::SampleGuard mainSample(Stat::PROFILER_MAIN_START);

    // 6-9. The model, the stimulus controller and the application object.
    App::HighDpiFix();
    App::UseDesktopOpenGL();
    TranscoderModel model;
    auto stimulusController = std::make_shared<ExternalStimulusController>();
    Profiler::getProfiler().open(Stat::PROFILER_APPLICATION_CREATE);
    OstrelApplication application(argc, argv, model);
    Profiler::getProfiler().commit();
    // From here a termination request waits for the event loop and ends the program in order.
    QuitOnTerminationSignals(application);

    // 10-14.
    App::Testing testing(application.GetLifetimeManager());
    auto connectionTest = std::make_shared<App::ConnectionTest>();
    testing.addTest(connectionTest);
    application.SetExternalStimulusGateway(stimulusController->GetGateway());
    auto commandLine = std::make_unique<CommandLineOptions>(QCoreApplication::arguments());
    std::shared_ptr<App::IApplicationRegistryProvider> registryProvider
        = App::CreateApplicationRegistryProvider(App::ParsingOptions {});
    IPCFactory::Initialize(registryProvider);
    FileStorageHolder::Instance();

    // 15-30: configuration and services.
    ConfiguredServices services;
    Profiler::getProfiler().open(Stat::PROFILER_APPLICATION_INIT);
    try {
        steps.configureServices(application, model, services);
    } catch (...) {
        // Whatever went wrong, the configuration is unusable: any exception, not only ours.
        LOG(ERROR) << "Initialization configs error, details: " << Diagnostic();
        return -1;
    }
    Profiler::getProfiler().close();
    auto customization = application.GetCustomizationManager();
    // The usage events go to the file the command line names, and nowhere else.
    StartStatisticsDump(application.GetGeneralTracker(), commandLine->GetStatisticDumpFilePath());

    // 31-32. One instance at a time.
    const QString singleInstanceId = Util::Utf8ToQString(customization->GetSingleInstanceId());
    App::SingleInstance singleInstance(singleInstanceId);
    if (singleInstance.otherInstanceHoldsLock) {
        Profiler::SampleGuard waitSample(Stat::PROFILER_OTHER_INSTANCE_WAIT);
        App::OtherInstancesHandler otherInstances(singleInstanceId);
        if (!otherInstances.waitForOtherInstance(2000)) {
            application.GetSplash()->Hide();
            // The files of this start go to the running instance.
            const QStringList files = ReadLaunchArguments(argc, argv, WatchFolderCommandLineKey).files;
            QElapsedTimer handOver;
            handOver.start();
            otherInstances.processInstances(1, files);
            if (otherInstances.shouldTerminateApp()) {
                LOG(INFO) << "Handed " << files.size() << " files to the running instance in " << handOver.elapsed()
                          << " ms";
                return 1;
            }
            // Nobody took them: the running instance may be on its way out, and then this start
            // takes over; else the user hears that the files went nowhere.
            if (!otherInstances.waitForOtherInstance(1000)) {
                TellOfFailedHandOver(files, otherInstances.Attempts(), handOver.elapsed());
                return 1;
            }
            LOG(INFO) << "The running instance did not answer and is gone; this start takes over";
        }
    }
    // This process is the instance: the log's link leads to its log, not to a later start's.
    Logging::LinkLatestLogHere();

    // 33-37. Core, OpenGL and network services.
    CoreAndOpenGL coreAndOpenGL;
    auto checker = connectionTest->replaceIfNeeded(App::createInternetConnectionChecker(5000000));
    application.SetInternetConnectionChecker(checker);
    const auto userAgent = customization->GetUserAgent();
    application.SetHttpClient(
        Networking::addAdapterWithHeader(Networking::addSystemProxyAdapter(Networking::createHttpClient(0)),
            { { Util::Utf8ToQString(userAgent.first), Util::Utf8ToQString(userAgent.second) } }));

    int result = 0;
    // An exception that ends the run before the event loop gave its result is a failure, not a 0.
    bool eventLoopReturned = false;
    std::unique_ptr<MainForm> mainWindow;
    std::unique_ptr<Mediator> mediator;
    std::unique_ptr<Util::StyledPalette> styledPalette;
    std::shared_ptr<PresetsTabSwitcher> presetsController;
    std::unique_ptr<ReceivedFilesAdder> receivedFiles;
    std::unique_ptr<WatchFolderMode> watchFolder;
    std::shared_ptr<Ostrel::AIUpscaling::UseCases::AIUpscalingInteractor> upscalingTool;
    SettingsProblemNotice settingsNotice;
    {
        Profiler::SampleGuard ipcSample(Stat::PROFILER_IPC_WAIT_INIT);
        try {
            // 38-40. The inter-process endpoint, and the file storage shared through it.
            if (IPCFactory* ipc = IPCFactory::Instance()) {
                ipc->CreateIPCController(customization, application.GetLookAndFeel(), application.GetLinksManager(),
                    application.GetProductSettingsManager());
                if (auto controller = ipc->GetIPCController().lock()) {
                    application.SetIPCProtocol(controller->GetProtocol());
                    try {
                        FileStorageHolder::Instance().CreateProxy(controller, customization,
                            application.GetLookAndFeel(), application.GetProductSettingsManager());
                    } catch (const std::exception& error) {
                        // Without the shared storage the program still converts: the stub serves.
                        LOG(WARNING) << "Error init file storage: " << error.what();
                    }
                }
            }
            // 41-42.
            Profiler::SampleGuard launchSample("Launch");
            bool startupCompleted = false;
            Core::ScopedFunctionCall launchReport([] {},
                [&] {
                    Profiler::getProfiler().commit();
                    Profiler::getProfiler().commit();
                    Profiler::Results results = Profiler::Profiler::flushThisThread();
                    LOG(INFO) << "Performance log:\n" << Profiler::Profiler::makeReport(results);
                    if (!startupCompleted) {
                        return;
                    }
                    if (auto tracker = Tracking::ApplicationTrackerFactory::getApplicationTracker()) {
                        auto params = Stat::getAppLaunchedCommonParams(results);
                        params["IS_FIRST_START"]
                            = Stat::boolToString(services.launchTypeProcessor->getApplicationLaunchType() == 1);
                        tracker->TrackEvent(Tracking::GeneralZelmarTracker::APP_LAUNCHED, params);
                    }
                },
                true);

            // 43-47: the core region.
            LOG(INFO) << "Starting up...";
            try {
                steps.initializeCoreAndOpenGL(coreAndOpenGL);
                if (application.GetLifetimeManager()->isQuitting()) {
                    // A restart asked for by the OpenGL check must still happen once this process is gone.
                    coreAndOpenGL.Release();
                    steps.restartIfRequested(application, argc, argv);
                    return -1;
                }
                Core::ClearProductTemporaryFilesDir(customization->GetProductId(), 10);
                CaptionsSettingsWidget::SetProductId(customization->GetProductId());
                RemoveConversionLeftovers(started);
                testing.initialize(customization, application.GetLookAndFeel(), application.GetLinksManager());
            } catch (const Zelmar::Exception& error) {
                const std::string diagnostic = error.Diagnostic();
                LOG(ERROR) << "Configuration error, details: " << diagnostic;
                const QString text = QCoreApplication::translate("main", "Problems with loading the settings.")
                    + QStringLiteral("\n") + QCoreApplication::translate("main", "Please reinstall the application.");
                Util::AlertBox::Exec(
                    1, QString(), text, QMessageBox::Ok, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
                TrackException("CONFIGURATION_ERROR", error.what(), diagnostic);
                return -1;
            }

            // 48-56: the user interface.
            AppLaunchCounter::Initialize(application.GetSettingsManager());
            if (!commandLine->IsVideoUpscalingLaunch()) {
                Profiler::getProfiler().open(Stat::PROFILER_MAIN_WINDOW_CREATE);
                mainWindow = steps.makeMainWindow(model, registryProvider);
                MainFormWebServices* webServices = &mainWindow->GetWebServices();
                QObject::connect(&application, &OstrelApplication::AutoUpdateCheckRequested, webServices,
                    [webServices] { webServices->CheckForUpdates(true); });
                Profiler::getProfiler().commit();
                std::shared_ptr<IIPCController> ipcController
                    = IPCFactory::Instance() ? IPCFactory::Instance()->GetIPCController().lock() : nullptr;
                if (ipcController) {
                    ipcController->SetMainWindow(mainWindow.get());
                }
                Util::SpontaneousDialog::SetMainWindow(mainWindow.get());
                // 50. The theme's colours for what paints with the palette.
                styledPalette = std::make_unique<Util::StyledPalette>();
                // 51. The window's wiring: the conversion mediator, shortcuts, the files to add.
                mediator = std::make_unique<Mediator>(mainWindow.get(), model, stimulusController,
                    commandLine->GetStatisticDumpFilePath(), services.launchTypeProcessor, services.webConfigFactory);
                presetsController = std::make_shared<PresetsTabSwitcher>(mainWindow->GetPresetsPanel());
                application.SetPresetsController(presetsController);
                QObject::connect(presetsController.get(), &PresetsTabSwitcher::PresetsTabSwitched,
                    [](int tab) { LOG(INFO) << "Presets tab switched to " << tab; });
                if (auto storage = FileStorageHolder::Instance().GetStorage()) {
                    QPointer<MainForm> window(mainWindow.get());
                    receivedFiles = std::make_unique<ReceivedFilesAdder>([window](const QStringList& paths) {
                        if (window) {
                            LOG(INFO) << "IPC: " << paths.size() << " received files go to the list";
                            window->AddFiles(paths);
                        }
                    });
                    storage->AddObserver(receivedFiles.get());
                }
                if (ipcController) {
                    ipcController->SetPresetsController(presetsController);
                    ipcController->StartCommunication();
                }
                // The watch-folder mode: started by the key below or later from the window.
                if (TranscoderMediator* transcoderMediator = mediator->GetTranscoderMediator()) {
                    watchFolder = std::make_unique<WatchFolderMode>(
                        *mainWindow, *transcoderMediator, model, application.GetSettingsManager());
                }

                const LaunchArguments arguments = ReadLaunchArguments(argc, argv, WatchFolderCommandLineKey);
                if (!arguments.files.isEmpty()) {
                    mainWindow->QueueFilesToAdd(arguments.files);
                }
                if (!application.GetLifetimeManager()->isStarted()) {
                    application.GetLifetimeManager()->start();
                }
                if (arguments.watchFolder) {
                    emit mainWindow->EnableWatchFolder();
                    settingsNotice.TellLater(nullptr);
                } else {
                    mainWindow->RestoreWindowState();
                    Profiler::SampleGuard showSample("Main window show");
                    mainWindow->show();
                    // Settings that could not be read or cannot be kept: told once, beside the window.
                    settingsNotice.TellLater(mainWindow.get());
                    // A later start hands over to this one: bring the window forward.
                    MainForm* window = mainWindow.get();
                    QObject::connect(&singleInstance, &App::SingleInstance::ActivationRequested, window, [window] {
                        window->showNormal();
                        window->raise();
                        window->activateWindow();
                    });
                    // A later start's files join the list (after the batch, when one converts).
                    QObject::connect(&singleInstance, &App::SingleInstance::FilesHandedOver, window,
                        [window](const QStringList& files) { window->AddFiles(files); });
                }
                // The upscaling tool opens from the window's button.
                upscalingTool = Ostrel::BuildAIUpscalingFeature(
                    &application, FileStorageHolder::Instance().GetStorage(), mainWindow->GetAiFeatureButton(), false);
                mainWindow->SetAiFeatureAvailable(true);
                // The window is up: the splash has done its work.
                application.GetSplash()->Hide();
            } else {
                // The tool is the program's only window; closing it ends the program.
                if (!application.GetLifetimeManager()->isStarted()) {
                    application.GetLifetimeManager()->start();
                }
                const LaunchArguments arguments = ReadLaunchArguments(argc, argv, WatchFolderCommandLineKey);
                upscalingTool = Ostrel::BuildAIUpscalingFeature(&application,
                    FileStorageHolder::Instance().GetStorage(), nullptr, true,
                    arguments.files.isEmpty() ? ioPath() : ioPath::FromUtf8(arguments.files.first().toStdString()));
                application.GetSplash()->Hide();
                settingsNotice.TellLater(nullptr);
            }

            // 57-58.
            startupCompleted = true;
            launchReport.Call();
            QGuiApplication::setQuitOnLastWindowClosed(false);
            result = steps.runEventLoop();
            eventLoopReturned = true;
            application.RethrowPendingException();
        } catch (const Zelmar::Exception& error) {
            TrackException("MAIN_ZELMAR_EXCEPTION", error.what(), error.Diagnostic());
            LOG(ERROR) << "A Zelmar::Exception-based exception has been caught: " << error.Diagnostic();
            result = eventLoopReturned ? result : -1;
        } catch (const std::exception& error) {
            TrackException("MAIN_STD_EXCEPTION", error.what(), Diagnostic());
            LOG(ERROR) << "An std::exception-based exception has been caught: " << Diagnostic();
            result = eventLoopReturned ? result : -1;
        } catch (...) {
            TrackException("MAIN_UNKNOWN_EXCEPTION", "Unknown exception", Diagnostic());
            LOG(ERROR) << "An unknown exception has been caught";
            result = eventLoopReturned ? result : -1;
        }
        // Shutdown has begun: other programs are heard no more, and the handlers go before the
        // objects they reach.
        settingsNotice.StopTelling();
        if (IPCFactory* ipc = IPCFactory::Instance()) {
            if (auto controller = ipc->GetIPCController().lock()) {
                if (auto protocol = controller->GetProtocol()) {
                    protocol->StopCommunication();
                }
                controller->SetPresetsController(nullptr);
            }
        }
        if (receivedFiles) {
            if (auto storage = FileStorageHolder::Instance().GetStorage()) {
                storage->RemoveObserver(receivedFiles.get());
            }
            receivedFiles.reset();
        }
        // The mediator stops a running batch and saves the window's state before the window goes.
        // The watch folder stops its batch and leaves the model before the mediator goes.
        watchFolder.reset();
        // The tool's windows go while the application still exists.
        upscalingTool.reset();
        Ostrel::AIUpscaling::Adapters::StatisticsHandler::Instance().Reset();
        mediator.reset();
        styledPalette.reset();
        mainWindow.reset();
        FileStorageHolder::Instance().Reset();
        if (IPCFactory* ipc = IPCFactory::Instance()) {
            ipc->ResetIPCController();
        }
        application.SetIPCProtocol(nullptr);
        application.SetPresetsController(nullptr);
        presetsController.reset();
    }

    // Shutdown, in the reverse order of the start.
    LOG(INFO) << "Terminating...";
    services.applicationInteractor.reset();
    services.container.reset();
    ResetContainer();
    application.SetInternetConnectionChecker(nullptr);
    coreAndOpenGL.Release();
    steps.restartIfRequested(application, argc, argv);
    return result;
}

} // namespace Ostrel
} // namespace Zelmar
