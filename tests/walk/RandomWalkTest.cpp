// The whole program, started in this process as a user starts it with two clips, worked at random
// by a seeded walk of its windows (tests/walk/Walker.h): after every step it is alive and its
// event loop answers, and a sanitized build reports no fault. Each seed is a test of its own, so
// that CTest runs them side by side.
//
//   WALK_SEED=<n> [WALK_STEPS=<m>] [WALK_START=editor|main] test_walk --gtest_filter=<one seed's test>
//       walks another seed;
//   WALK_REPLAY=<file> test_walk --gtest_filter=<the seed's test>
//       takes the steps a failed run printed ("walk step ..." lines; anything else in the file is
//       passed over) instead of random ones.

#include "Walker.h"

#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormUi.h"
#include "Program.h"
#include "StartupSequence.h"

#include "app/AppFramework/Application.h"
#include "app/AppFramework/LifetimeManager.h"
#include "base/CrashReport/CrashReporter.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/EventWait.h"
#include "support/MediaFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace Zelmar {
namespace Test {
namespace {

// Where a walk starts: in the main window, or in the editor, opened by the first row's Edit
// button as its first step, where most of what can be combined lies.
enum class Start { MainWindow, Editor };

struct Seed {
    std::uint32_t seed;
    int steps;
    Start start;
};

void PrintTo(const Seed& seed, std::ostream* out)
{
    *out << "seed " << seed.seed << ", " << seed.steps << " steps"
         << (seed.start == Start::Editor ? ", from the editor" : "");
}

// Seed 226 cuts the clip in the trim tool, keeps the parts "As separate files" and goes on to
// another tool at step 246: the walk that found the editor splitting the file in the middle of
// that switch and ending the program.
const Seed kSeeds[] = {
    { 1, 250, Start::MainWindow },
    { 2, 250, Start::MainWindow },
    { 3, 250, Start::MainWindow },
    { 4, 250, Start::Editor },
    { 5, 250, Start::Editor },
    { 226, 250, Start::Editor },
};

WalkStep OpenTheEditor()
{
    WalkStep step;
    step.number = 1;
    step.act = QStringLiteral("click");
    step.path = QStringLiteral("MainFormClass/centralWidget/filePanel/nonemptyPage/files/qt_scrollarea_viewport/"
                               "DataItemWidget#0/containerStackWidget/mainModeFrame/rightFrame/"
                               "editItemButtonContainerCell/editItemButton");
    return step;
}

// Links the walk follows open nothing: the address is only written down.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    explicit LinkCatcher(WalkLog& log)
        : m_log(log)
    {
        for (const char* scheme : { "http", "https", "file", "mailto", "ftp" }) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    ~LinkCatcher() override
    {
        for (const char* scheme : { "http", "https", "file", "mailto", "ftp" }) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    Q_INVOKABLE void Open(const QUrl& url) { m_log.Say(QStringLiteral("walk: a link would open ") + url.toString()); }

private:
    WalkLog& m_log;
};

int EnvironmentNumber(const char* name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

std::vector<WalkStep> ReplayedSteps(const QString& file)
{
    std::vector<WalkStep> steps;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read the steps to replay from " << file.toStdString();
        return steps;
    }
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (auto step = WalkStep::FromLine(line)) {
            steps.push_back(*step);
        }
    }
    return steps;
}

QString ThisProgram()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? QString::fromLocal8Bit(path, int(length)) : QStringLiteral("test_walk");
}

class RandomWalk : public ::testing::TestWithParam<Seed> { };

TEST_P(RandomWalk, LeavesTheProgramAnsweringAndWholeAfterEveryStep)
{
    WalkPlan plan;
    plan.seed = std::uint32_t(EnvironmentNumber("WALK_SEED", int(GetParam().seed)));
    plan.steps = EnvironmentNumber("WALK_STEPS", GetParam().steps);
    plan.dump = qEnvironmentVariableIsSet("WALK_DUMP");
    if (qEnvironmentVariableIsSet("WALK_REPLAY")) {
        plan.given = ReplayedSteps(qEnvironmentVariable("WALK_REPLAY"));
        ASSERT_FALSE(plan.given.empty()) << "no steps to replay";
        plan.steps = int(plan.given.size());
    } else if (qEnvironmentVariable("WALK_START", GetParam().start == Start::Editor ? "editor" : "")
        == QLatin1String("editor")) {
        plan.given = { OpenTheEditor() };
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString rerun
        = QStringLiteral("run this walk again: WALK_SEED=%1 WALK_STEPS=%2 %3 --gtest_filter='%4.%5'; "
                         "or take its steps again: WALK_REPLAY=<this output> with the same command")
              .arg(plan.seed)
              .arg(plan.steps)
              .arg(ThisProgram(), QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()));
    WalkLog log;
    log.Say(QStringLiteral("walk: ") + rerun);

    // The program's surroundings stay inside the test's own folders: HOME is a folder of this
    // process (tests/support/own-application), the files it writes relative to the working folder
    // go there, the buses it would ask to power the machine off or to show a folder are not there,
    // and SDL plays into nothing.
    const QString home = QDir::homePath();
    ASSERT_EQ(::chdir(home.toLocal8Bit().constData()), 0);
    const QByteArray nowhere = QStringLiteral("unix:path=%1/no-bus").arg(home).toLocal8Bit();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", nowhere.constData(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.constData(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The clips lie where a user keeps them, so that the file dialogs find them again once the
    // walk took them off the list.
    MediaFixture media;
    VideoSpec clip;
    clip.seconds = 3.0;
    clip.fileName = "Holiday clip.mp4";
    const QString videos = home + QStringLiteral("/Videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    std::vector<std::string> clips;
    for (const std::string& made : { media.Make(clip), media.Path(Clip::MkvTwoAudioSubtitle) }) {
        const QString copy = videos + QLatin1Char('/') + QFileInfo(QString::fromStdString(made)).fileName();
        ASSERT_TRUE(QFile::copy(QString::fromStdString(made), copy)) << copy.toStdString();
        clips.push_back(copy.toStdString());
    }
    plan.sandbox = QStringList { videos, home };

    QPointer<MainForm> window;
    TranscoderModel* core = nullptr;
    std::unique_ptr<Watchdog> watchdog;
    bool walked = false;
    QString failure;
    bool restartAsked = false;

    Ostrel::StartupSteps steps;
    steps.makeMainWindow
        = [&](TranscoderModel& model, const std::shared_ptr<App::IApplicationRegistryProvider>& registry) {
              auto made = Ostrel::StartupSteps().makeMainWindow(model, registry);
              window = made.get();
              core = &model;
              return made;
          };
    steps.restartIfRequested = [&](App::Application& application, int, char**) {
        auto lifetime = std::dynamic_pointer_cast<App::LifetimeManager>(application.GetLifetimeManager());
        restartAsked = lifetime && lifetime->IsRestartRequested();
    };
    steps.runEventLoop = [&]() -> int {
        LinkCatcher links(log);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own report of a fault names the fault and the stack where it happened;
        // the program's crash reporter would take the signal first and write only a backtrace.
        CrashHandler::CrashReporter::Uninstall();
#else
        // The report goes to stderr, beside the steps, not into this test's temporary folder.
        CrashHandler::CrashReporter::Install(ioPath("/proc/self/no-crash-reports"), 0);
#endif
        plan.mainWindow = window;
        // Whatever files a step adds are read before the next step, and the window shows
        // whether a batch runs: a batch started or stopped has reached the bottom panel.
        plan.settled = [&core, &window] {
            if (!core || !window) {
                return true;
            }
            const unsigned status = core->GetStatus();
            const Ui::MainFormClass& ui = window->GetUi();
            const bool converting = (status & TranscoderModel::STATUS_CONVERTING) != 0;
            return window->GetQueuedFiles().isEmpty() && core->GetNotReadyItems().empty()
                && !(status & TranscoderModel::STATUS_BUSY)
                && (ui.bottomPanel->currentWidget() == ui.stopPage) == converting;
        };
        // The walk starts on the window as the start-up leaves it, with the files of the command
        // line in the list.
        ProcessEventsUntil([&] { return core && core->GetItemCount() >= clips.size() && plan.settled(); }, 30000);
        // Gone when the loop ends: nothing of the walk runs in the program's shutdown.
        Walker walker(plan, log);
        walker.Start();
        walked = true;
        const int result = QApplication::exec();
        failure = walker.Failure();
        log.Say(QStringLiteral("walk: the event loop ended with %1 after %2 steps%3")
                    .arg(result)
                    .arg(walker.Taken())
                    .arg(walker.Finished() ? QString() : QStringLiteral(", before the walk closed the window")));
        return result;
    };

    std::vector<std::string> arguments { "MediaOstrel", clips[0], clips[1] };
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int result = -1;
    {
        watchdog = std::make_unique<Watchdog>(log, EnvironmentNumber("WALK_WATCHDOG_SECONDS", 120), rerun);
        result = Ostrel::RunProgram(int(arguments.size()), argv.data(), steps);
        watchdog.reset();
    }

    ASSERT_TRUE(walked) << "the program ended before its event loop";
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString() << "\n" << rerun.toStdString();
    // The walk ends the program by closing its window, or the program asked for a restart on its
    // own (the OpenGL setting); either way the run was a clean one.
    EXPECT_EQ(result, 0) << rerun.toStdString();
    if (restartAsked) {
        log.Say(QStringLiteral("walk: the program ended for a restart"));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::ValuesIn(kSeeds),
    [](const ::testing::TestParamInfo<Seed>& info) { return "Seed" + std::to_string(info.param.seed); });

} // namespace
} // namespace Test
} // namespace Zelmar

#include "RandomWalkTest.moc"
