/*
 * Runs the program inside the test process through RunProgram and checks its exit code, log lines,
 * tracker reports, message boxes, window and restarts. The fixture installs a recording tracker
 * and swaps single start-up steps; Run copies those steps, adds a timer that answers message
 * boxes, and builds the argument array. One table of injected failures and one of command lines
 * feed the parameterized tests. A test must change the steps before it calls Run, because later
 * changes do not reach the copy.
 */
#include "MainWindow/MainForm.h"
#include "Program.h"
#include "StartupSequence.h"

#include "app/AppFramework/Application.h"
#include "app/AppFramework/LifetimeManager.h"
#include "base/Exception/Exception.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using Zelmar::Ostrel::StartupSteps;
using Zelmar::TestSupport::LogCapture;

namespace {

// Keeps event names, exception types and exception messages in the order they arrive, and drops
// event properties and the last argument of TrackException. The mutex guards writing and reading,
// so a report may come from another thread than the test's.
class RecordingTracker : public Zelmar::Tracking::IApplicationTracker {
public:
    bool Initialize(const Zelmar::Tracking::Initializer&) override { return true; }
    bool Deinitialize() override { return true; }
    bool IsInitialized() const override { return true; }
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(name);
        return true;
    }
    bool TrackException(const std::string& type, const std::string& message, const std::string&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Type and message are added under one lock, so equal positions in the two lists belong to
        // the same report.
        m_exceptions.push_back(type);
        m_exceptionMessages.push_back(message);
        return true;
    }

    // Returns a copy taken under the lock, so the caller can go through it while further events
    // arrive.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::string> Exceptions() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_exceptions;
    }
    std::vector<std::string> ExceptionMessages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_exceptionMessages;
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<std::string> m_exceptions;
    std::vector<std::string> m_exceptionMessages;
};

int Count(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Runs the program in this process with the real steps, except those a test replaces: the event
// loop returns at once unless told otherwise, and a restart is only recorded, never started.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory gets the tracker before the program runs. The fixture keeps its own share,
        // so the records can still be read after the run is over.
        tracker = std::make_shared<RecordingTracker>();
        Zelmar::Tracking::ApplicationTrackerFactory::setApplicationTracker(tracker);

        // Processes no events. It is the moment to read the window, which start-up has finished
        // with and shutdown has not yet destroyed; the 0 becomes the exit code of a normal run.
        steps.runEventLoop = [this] {
            RecordMainWindow();
            return 0;
        };
        // Asks the lifetime manager whether a restart was requested and counts it. The cast to the
        // concrete class gives access to that question; if it fails, nothing is counted.
        steps.restartIfRequested = [this](Zelmar::App::Application& application, int, char**) {
            auto lifetime = std::dynamic_pointer_cast<Zelmar::App::LifetimeManager>(application.GetLifetimeManager());
            if (lifetime && lifetime->IsRestartRequested()) {
                ++restartsStarted;
            }
        };
        steps.makeMainWindow = [this](Zelmar::TranscoderModel& model,
                                   const std::shared_ptr<Zelmar::App::IApplicationRegistryProvider>& registry) {
            // A fresh StartupSteps holds the real step, so the real window is made and this
            // replacement does not call itself.
            auto window = StartupSteps().makeMainWindow(model, registry);
            ++windowsMade;
            // Only a plain pointer is kept, as ownership goes back to the program with the return
            // value.
            mainWindow = window.get();
            // Connected before the window is handed over, so a signal sent later in the start-up
            // is counted.
            QObject::connect(window.get(), &Zelmar::MainForm::EnableWatchFolder, [this] { ++watchFolderSignals; });
            return window;
        };
    }

    // Takes the tracker out of the factory, which would otherwise hold it beyond this test.
    void TearDown() override { Zelmar::Tracking::ApplicationTrackerFactory::setApplicationTracker(nullptr); }

    // Runs the program with the given arguments after the program name and returns its exit code.
    // For one argument the count is 2 while argv has three entries, the last being the closing
    // null pointer.
    int Run(const std::vector<std::string>& arguments = {})
    {
        // Any message box the program opens is recorded and answered, so no run waits for a user.
        auto configure = steps.configureServices;
        // Only the copy gets the wrapped configuration step, so the fixture's steps stay as the
        // test set them and a second call would not wrap the wrapper.
        StartupSteps run = steps;
        // The configuration step is the place for the timer because a timer needs an application
        // object, and none exists before RunProgram. The timer starts before the configured step
        // runs, so it is also there when that step throws.
        run.configureServices = [this, configure](OstrelApplication& application, Zelmar::TranscoderModel& model,
                                    Zelmar::Ostrel::ConfiguredServices& services) {
            // The application is the parent and deletes the timer when it goes.
            auto* closer = new QTimer(qApp);
            QObject::connect(closer, &QTimer::timeout, [this] {
                // A box opened with exec runs an event loop of its own, in which this timer keeps
                // firing. Only message boxes are answered; another kind of modal dialog would stay
                // open.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    alerts.push_back(box->text());
                    box->done(QMessageBox::Ok);
                }
            });
            closer->start(10);
            configure(application, model, services);
        };

        std::vector<std::string> storage { "MediaOstrel" };
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // Taken by reference, so that argv points into the strings in storage. Storage must not
        // change from here on, since growing it could move them.
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        return Zelmar::Ostrel::RunProgram(static_cast<int>(storage.size()), argv.data(), run);
    }

    // Copies what the tests need while the window exists. Without a window the fields keep their
    // defaults: not visible, no files.
    void RecordMainWindow()
    {
        if (mainWindow) {
            windowVisible = mainWindow->isVisible();
            queuedFiles = mainWindow->GetQueuedFiles();
        }
    }

    // The error line holding the text, or empty.
    std::string ErrorLine(const std::string& text) const
    {
        // Returns the whole first match, so a caller can check both how the line begins and which
        // detail it carries.
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.severity == google::GLOG_ERROR && line.text.find(text) != std::string::npos) {
                return line.text;
            }
        }
        return {};
    }

    // Starts as the program's real steps; SetUp replaces the event loop, the restart and the
    // making of the window.
    StartupSteps steps;
    LogCapture log;
    std::shared_ptr<RecordingTracker> tracker;
    std::vector<QString> alerts;
    int windowsMade = 0;
    int watchFolderSignals = 0;
    int restartsStarted = 0;
    // Not owned, and no longer valid once the program has destroyed its window; after a run use
    // windowVisible and queuedFiles instead.
    Zelmar::MainForm* mainWindow = nullptr;
    bool windowVisible = false;
    QStringList queuedFiles;
};

void ThrowZelmar(const std::string& text)
{
    ZELMAR_THROW(Zelmar::Exception(text));
}

// A failure put into one region of the start-up and what the run must show for it.
struct InjectedFailure {
    const char* name;
    // Replaces one or more steps and is called before the run.
    std::function<void(StartupSteps&)> inject;
    int exitCode;
    // The error line written, and the thrown text it must carry (empty: none to look for).
    std::string errorLine;
    std::string detail;
    // The exception report sent, empty for none.
    std::string report;
    // Number of message boxes the program may open, compared exactly.
    int alerts;
    bool windowMade;
    // Whether the "Terminating..." line is due. It is expected for failures from the event loop
    // and for the standard exception out of the core step, but not for failures handled during
    // configuration or in the core region.
    bool terminating;
    bool launchReported;
    // Restarts counted by the fixture's replacement step.
    int restarts;
};

// GoogleTest prints the parameter with this, which keeps a failed case readable.
std::ostream& operator<<(std::ostream& stream, const InjectedFailure& failure)
{
    return stream << failure.name;
}

// The alert is compared as a whole, so any change to the program's wording or line break must be
// made here too.
const char* const SettingsAlert = "Problems with loading the settings.\nPlease reinstall the application.";

// The values follow the order of the fields in InjectedFailure. ZelmarExceptionWhileTheCoreStarts,
// for example, reads: exit code -1, an error line with the thrown text, one CONFIGURATION_ERROR
// report, one alert, then no window, no "Terminating..." line, no launch event and no restart.
const InjectedFailure InjectedFailures[] = {
    { "ZelmarExceptionWhileConfiguring",
        [](StartupSteps& steps) {
            // The auto& parameters let the lambda fit the step's signature without naming its
            // types.
            steps.configureServices = [](auto&, auto&, auto&) { ThrowZelmar("the configuration is broken"); };
        },
        -1, "Initialization configs error, details: ", "the configuration is broken", "", 0, false, false, false, 0 },
    { "StdExceptionWhileConfiguring",
        [](StartupSteps& steps) {
            steps.configureServices
                = [](auto&, auto&, auto&) { throw std::runtime_error("no configuration resource"); };
        },
        -1, "Initialization configs error, details: ", "no configuration resource", "", 0, false, false, false, 0 },
    // Logging, settings and the container are up when this one fails: they must come down cleanly.
    { "FailureAtTheEndOfTheConfiguration",
        [](StartupSteps& steps) {
            steps.configureServices = [](OstrelApplication& application, Zelmar::TranscoderModel& model,
                                          Zelmar::Ostrel::ConfiguredServices& services) {
                Zelmar::Ostrel::ConfigureServices(application, model, services);
                throw std::runtime_error("links could not be read");
            };
        },
        -1, "Initialization configs error, details: ", "links could not be read", "", 0, false, false, false, 0 },
    { "ZelmarExceptionWhileTheCoreStarts",
        [](StartupSteps& steps) {
            steps.initializeCoreAndOpenGL = [](auto&) { ThrowZelmar("the core settings are damaged"); };
        },
        -1, "Configuration error, details: ", "the core settings are damaged", "CONFIGURATION_ERROR", 1, false, false,
        false, 0 },
    // The OpenGL check asks for a restart on software rendering: this process stops before any window.
    { "RestartAskedForByTheOpenGLCheck",
        [](StartupSteps& steps) {
            steps.initializeCoreAndOpenGL = [](auto&) {
                // The step returns normally after asking, so the program has to notice the request
                // by itself. No error line or report is expected, only exit code -1 and one
                // counted restart.
                Zelmar::App::Application::Instance()->GetLifetimeManager()->tryToRestart(
                    Zelmar::App::WorkingMode::SoftwareOpenGL, "", "");
            };
        },
        -1, "", "", "", 0, false, false, false, 1 },
    { "ZelmarExceptionFromTheEventLoop",
        [](StartupSteps& steps) {
            // The return type is spelled out because the step must yield an int; the return after
            // the throw is not reached.
            steps.runEventLoop = []() -> int {
                ThrowZelmar("a handler failed");
                return 0;
            };
        },
        -1, "A Zelmar::Exception-based exception has been caught: ", "a handler failed", "MAIN_ZELMAR_EXCEPTION", 0,
        true, true, true, 0 },
    { "StdExceptionFromTheEventLoop",
        [](StartupSteps& steps) {
            steps.runEventLoop = []() -> int { throw std::logic_error("a model went astray"); };
        },
        -1, "An std::exception-based exception has been caught: ", "a model went astray", "MAIN_STD_EXCEPTION", 0, true,
        true, true, 0 },
    { "UnknownExceptionFromTheEventLoop", [](StartupSteps& steps) { steps.runEventLoop = []() -> int { throw 42; }; },
        -1, "An unknown exception has been caught", "", "MAIN_UNKNOWN_EXCEPTION", 0, true, true, true, 0 },
    // A standard exception while the core starts passes the core region to the outer one: still a
    // failed start, never a 0.
    { "StdExceptionWhileTheCoreStarts",
        [](StartupSteps& steps) {
            steps.initializeCoreAndOpenGL = [](auto&) { throw std::runtime_error("the codec list is unreadable"); };
        },
        -1, "An std::exception-based exception has been caught: ", "the codec list is unreadable",
        "MAIN_STD_EXCEPTION", 0, false, true, false, 0 },
};

// Joins the program fixture with a table row, so the injected step replaces the one SetUp
// installed.
class ProgramRunWithFailure : public ProgramRun, public ::testing::WithParamInterface<InjectedFailure> { };

TEST_P(ProgramRunWithFailure, EndsWithItsExitCodeLogLineAndReport)
{
    const InjectedFailure& failure = GetParam();
    // Must come before Run, which copies the steps.
    failure.inject(steps);

    EXPECT_EQ(Run(), failure.exitCode);

    if (!failure.errorLine.empty()) {
        const std::string line = ErrorLine(failure.errorLine);
        ASSERT_FALSE(line.empty()) << "no error line \"" << failure.errorLine << "\"";
        // A search from the end limited to position 0 succeeds only if the line begins with the
        // text.
        EXPECT_EQ(line.rfind(failure.errorLine, 0), 0u) << line;
        // An empty detail is found in any line, so the unknown exception passes here without a
        // thrown text.
        EXPECT_NE(line.find(failure.detail), std::string::npos) << line;
    }
    const std::vector<std::string> reports = tracker->Exceptions();
    // An empty report demands that nothing was sent, not merely that it goes unchecked.
    if (failure.report.empty()) {
        EXPECT_TRUE(reports.empty());
    } else {
        // Exactly one report: a failure that passes through two regions must not be reported by
        // both. Stopping here also protects the calls to front below.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports.front(), failure.report);
        if (!failure.detail.empty()) {
            EXPECT_NE(tracker->ExceptionMessages().front().find(failure.detail), std::string::npos);
        }
    }
    // Stops on a wrong number, so front is not called on an empty list.
    ASSERT_EQ(static_cast<int>(alerts.size()), failure.alerts);
    if (failure.alerts > 0) {
        EXPECT_EQ(alerts.front(), QString::fromUtf8(SettingsAlert));
    }
    // Checks whether a window was made, not how many.
    EXPECT_EQ(windowsMade > 0, failure.windowMade);
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Terminating..."), failure.terminating ? 1 : 0);
    EXPECT_EQ(
        Count(tracker->Events(), Zelmar::Tracking::GeneralZelmarTracker::APP_LAUNCHED), failure.launchReported ? 1 : 0);
    EXPECT_EQ(restartsStarted, failure.restarts);
}

// The case names become test names and so must be unique and free of spaces and punctuation other
// than underscores.
INSTANTIATE_TEST_SUITE_P(Regions, ProgramRunWithFailure, ::testing::ValuesIn(InjectedFailures),
    [](const ::testing::TestParamInfo<InjectedFailure>& info) { return std::string(info.param.name); });

// A start-up that ends before the window still writes its profile, without a launch report.
TEST_F(ProgramRun, StartupEndedEarlyWritesThePerformanceLogOnly)
{
    // This failure is the one that shows the settings alert; the timer set up by Run answers it,
    // so the run can end.
    steps.initializeCoreAndOpenGL = [](auto&) { ThrowZelmar("the core settings are damaged"); };
    EXPECT_EQ(Run(), -1);
    // Exactly one profile is wanted even though the start-up was cut short, and the empty event
    // list below shows that no launch was sent.
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Performance log:"), 1);
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Starting up..."), 1);
    EXPECT_TRUE(tracker->Events().empty());
}

// An exception thrown by an event handler inside the real event loop leaves the loop, and the
// program ends through the same report and shutdown; the loop's own result (-1) is what it returns.
TEST_F(ProgramRun, ExceptionFromAnEventHandlerEndsTheLoopAndIsReported)
{
    // Takes the place of the fixture's step, so RecordMainWindow is not called in this run.
    steps.runEventLoop = [] {
        // A timer of 0 fires only once the loop is running, so the exception comes from inside
        // exec and not from the code before it.
        QTimer::singleShot(0, [] { throw std::runtime_error("a slot failed"); });
        return QApplication::exec();
    };
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(tracker->Exceptions(), std::vector<std::string> { "MAIN_STD_EXCEPTION" });
    EXPECT_NE(
        ErrorLine("An std::exception-based exception has been caught: ").find("a slot failed"), std::string::npos);
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Terminating..."), 1);
}

struct LaunchCase {
    const char* name;
    std::vector<std::string> arguments;
    // Set when both effects are expected: the main window sends EnableWatchFolder once, and it
    // stays hidden.
    bool watchFolder;
    // Files the main window must hold when the event loop starts, in command-line order.
    QStringList queuedFiles;
};

std::ostream& operator<<(std::ostream& stream, const LaunchCase& launch)
{
    return stream << launch.name;
}

// In the last row three arguments leave one file: "--launch-configuration" and its value "normal"
// are both taken as an option, and only /tmp/clip.mp4 is queued.
const LaunchCase LaunchCases[] = {
    { "NoArguments", {}, false, {} },
    { "FilesAreQueued", { "/tmp/first clip.mp4", "/tmp/second.mkv" }, false,
        { QStringLiteral("/tmp/first clip.mp4"), QStringLiteral("/tmp/second.mkv") } },
    { "WatchFolderKeyAnywhere", { "/tmp/clip.mp4", "--watch-folder" }, true, { QStringLiteral("/tmp/clip.mp4") } },
    // Only the exact key switches the mode; anything else is a file name like the others.
    { "WatchFolderKeyIsCaseSensitive", { "--Watch-Folder" }, false, { QStringLiteral("--Watch-Folder") } },
    { "ProgramOptionsAreNotFiles", { "--launch-configuration", "normal", "/tmp/clip.mp4" }, false,
        { QStringLiteral("/tmp/clip.mp4") } },
};

class ProgramLaunch : public ProgramRun, public ::testing::WithParamInterface<LaunchCase> { };

TEST_P(ProgramLaunch, ReachesTheEventLoopWithTheWindowAndTheFiles)
{
    const LaunchCase& launch = GetParam();

    // The 0 comes from the fixture's event loop, so it also shows that the start-up got that far.
    EXPECT_EQ(Run(launch.arguments), 0);

    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(watchFolderSignals, launch.watchFolder ? 1 : 0);
    // Read during the event loop step; after the run the window can no longer be asked.
    EXPECT_EQ(windowVisible, !launch.watchFolder);
    EXPECT_EQ(queuedFiles, launch.queuedFiles);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(tracker->Exceptions().empty());
    // One launch event for each run, in watch-folder mode as well.
    EXPECT_EQ(Count(tracker->Events(), Zelmar::Tracking::GeneralZelmarTracker::APP_LAUNCHED), 1);
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Starting up..."), 1);
    EXPECT_EQ(log.Count(google::GLOG_INFO, "Terminating..."), 1);
    EXPECT_EQ(restartsStarted, 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramLaunch, ::testing::ValuesIn(LaunchCases),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

} // namespace
