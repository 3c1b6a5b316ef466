// The main window's start and a large addition, measured in-process on the real window and its
// mediators: time from nothing to the window shown, from "add this folder of N files" to N rows
// listed and to every file analysed, and the longest time the GUI thread went without handling
// its events meanwhile; then the longest stall while those files convert as one batch. Each stall
// comes with the processor time the GUI thread spent in it: the program's own work, the rest
// being the wait for a processor on a loaded machine.
//   bench_WindowBench [file count] [files converted, 20 unless told; 0 for none]
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "FileList/MediaFileListModel.h"
#include "MainWindow/MainForm.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "support/MediaFixture.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Processor time the calling thread has used, in microseconds.
qint64 ThreadCpuMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The longest gap between two turns of the event loop while it runs, and how much of it the GUI
// thread spent working: on a loaded machine the rest is the time it waited for a processor.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
    }
    void Start()
    {
        m_longest = 0;
        m_longestWorked = 0;
        m_last.start();
        m_lastCpu = ThreadCpuMicroseconds();
        m_timer.start();
    }
    void Stop()
    {
        Turn();
        m_timer.stop();
    }
    qint64 Longest() const { return m_longest; }
    qint64 LongestWorked() const { return m_longestWorked / 1000; }

private:
    void Turn()
    {
        const qint64 gap = m_last.restart();
        const qint64 cpu = ThreadCpuMicroseconds();
        if (gap > m_longest) {
            m_longest = gap;
            m_longestWorked = cpu - m_lastCpu;
        }
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_last;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestWorked = 0;
};

// Waits for events the way the application's own loop does. Spinning on processEvents instead
// kept the GUI thread always runnable: on a loaded machine the scheduler then gave it only a
// processor-bound thread's share, and the gaps measured were that share, not the program's.
bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Wakes the loop now and then, so that a condition met without any event is still seen.
    QTimer wake;
    wake.start(5);
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int converted = std::min(count, argc > 2 ? std::max(0, std::atoi(argv[2])) : 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    if (!Zelmar::Test::IsolateUserFolders(home)) {
        std::fprintf(stderr, "cannot isolate the user folders\n");
        return 1;
    }
    QApplication application(argc, argv);

    // N hard links of one small clip: real media, one file's worth of disk.
    Zelmar::Test::MediaFixture fixture;
    const std::string clip = fixture.Path(Zelmar::Test::Clip::Mp4H264Aac);
    QTemporaryDir folder;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("clip %1.mp4").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(clip.c_str(), path.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "cannot make %s\n", path.toUtf8().constData());
            return 1;
        }
    }

    QElapsedTimer clock;
    clock.start();
    Zelmar::TranscoderModel model;
    Zelmar::MainForm form(model, nullptr);
    const qint64 formMade = clock.elapsed();
    Zelmar::Mediator mediator(&form, model, nullptr, Zelmar::ioPath(), nullptr, nullptr);
    const qint64 mediatorMade = clock.elapsed();
    bool shown = false;
    QObject::connect(&form, &Zelmar::MainForm::FirstShow, [&] { shown = true; });
    form.show();
    PumpUntil([&] { return shown; }, 10000);
    const qint64 windowShown = clock.elapsed();

    Zelmar::MediaFileListModel* list = mediator.GetTranscoderMediator()->GetListModel();
    StallMeter stalls;
    stalls.Start();
    clock.restart();
    QTimer::singleShot(0, [&] { form.AddFiles({ folder.path() }); });
    const bool listed = PumpUntil([&] { return list->rowCount() >= count; }, 60000);
    const qint64 listedAfter = clock.elapsed();
    stalls.Stop();
    const qint64 stallWhileListing = stalls.Longest();
    const qint64 workedWhileListing = stalls.LongestWorked();
    stalls.Start();
    const bool analysed = PumpUntil([&] { return model.GetItemCount() >= std::size_t(count) && model.GetNotReadyItems().empty(); }, 300000);
    const qint64 analysedAfter = clock.elapsed();
    stalls.Stop();
    const qint64 stallWhileAnalysing = stalls.Longest();
    const qint64 workedWhileAnalysing = stalls.LongestWorked();

    // The batch: the first files kept checked, the rest left out, converted into a folder of
    // their own with the window's preset.
    bool batchEnded = converted == 0;
    qint64 batchAfter = 0;
    qint64 stallWhileConverting = 0;
    qint64 workedWhileConverting = 0;
    QTemporaryDir outputs;
    if (converted > 0) {
        model.SetDestinationTheSameAsSource(false);
        model.SetDestinationDirectoryPath(Zelmar::ioPath(outputs.path().toStdString()), true);
        for (int row = converted; row < list->rowCount(); ++row) {
            list->setData(list->index(row, 0), false, Zelmar::CheckedRole);
        }
        QObject::connect(list, &Zelmar::MediaFileListModel::AllTranscodingCompleted, [&] { batchEnded = true; });
        QObject::connect(list, &Zelmar::MediaFileListModel::AllTranscodingAborted, [&] { batchEnded = true; });
        stalls.Start();
        clock.restart();
        QTimer::singleShot(0, [&] { mediator.GetTranscoderMediator()->OnConvertStartClicked(); });
        PumpUntil([&] { return batchEnded; }, 600000);
        batchAfter = clock.elapsed();
        // The window gives the list back on the batch's end and paints it on the turns after:
        // those belong to the batch too.
        QElapsedTimer settle;
        settle.start();
        PumpUntil([&] { return settle.elapsed() >= 300; }, 1000);
        stalls.Stop();
        stallWhileConverting = stalls.Longest();
        workedWhileConverting = stalls.LongestWorked();
    }

    std::printf("window: form %lld ms, mediators %lld ms, shown %lld ms after start\n", (long long)formMade,
        (long long)(mediatorMade - formMade), (long long)windowShown);
    std::printf("%d files: listed %s after %lld ms (longest GUI stall %lld ms, %lld ms of it working), analysed %s "
                "after %lld ms (longest GUI stall meanwhile %lld ms, %lld ms of it working)\n",
        count, listed ? "all" : "NOT all", (long long)listedAfter, (long long)stallWhileListing,
        (long long)workedWhileListing, analysed ? "all" : "NOT all", (long long)analysedAfter,
        (long long)stallWhileAnalysing, (long long)workedWhileAnalysing);
    if (converted > 0) {
        std::printf("%d files converted as one batch: %s after %lld ms (longest GUI stall %lld ms, %lld ms of it "
                    "working)\n",
            converted, batchEnded ? "ended" : "NOT ended", (long long)batchAfter, (long long)stallWhileConverting,
            (long long)workedWhileConverting);
    }
    return listed && analysed && batchEnded ? 0 : 2;
}
