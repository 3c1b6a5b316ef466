// Times the main window as a user meets it: from nothing to the window shown, and from many files
// added at once to all of them listed and all of them analysed, with the longest stall of the GUI
// thread while they arrive. Goals: shown under 0.5 s, 1,000 files listed under 1 s, no stall a
// person would notice.
//   bench_MainWindowBench [file count, 1000 by default]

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
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

bool PumpUntil(const std::function<bool()>& done, qint64 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

// The longest gap between two turns of the event loop while it runs.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double LongestMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!Zelmar::Test::IsolateUserFolders(home)) {
        return 2;
    }
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    // Distinct files, so each one is really opened and analysed.
    Zelmar::Test::MediaFixture fixture;
    const QString clip = QString::fromStdString(fixture.Path(Zelmar::Test::Clip::Mp4H264Aac));
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("clip %1.mp4").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(clip, path)) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            return 1;
        }
        files << path;
    }

    QElapsedTimer timer;
    timer.start();
    Zelmar::TranscoderModel model;
    Zelmar::MainForm form(model, nullptr);
    Zelmar::Mediator mediator(&form, model, nullptr, Zelmar::ioPath(), nullptr, nullptr);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    const double shownMs = timer.nsecsElapsed() / 1e6;

    Zelmar::MediaFileListModel* list = mediator.GetTranscoderMediator()->GetListModel();
    StallMeter stalls;
    stalls.Start();
    timer.restart();
    form.AddFiles(files);
    const bool listed = PumpUntil([&] { return list->rowCount() == count; }, 60000);
    const double listedMs = timer.nsecsElapsed() / 1e6;
    const bool analysed = PumpUntil([&] { return model.GetNotReadyItems().empty(); }, 600000);
    const double analysedMs = timer.nsecsElapsed() / 1e6;

    std::printf("window shown:            %8.1f ms (goal 500)\n", shownMs);
    std::printf("%d files listed:      %8.1f ms (goal 1000)%s\n", count, listedMs, listed ? "" : " NOT ALL");
    std::printf("%d files analysed:    %8.1f ms%s\n", count, analysedMs, analysed ? "" : " NOT ALL");
    std::printf("longest GUI stall:       %8.1f ms\n", stalls.LongestMs());
    return listed && analysed ? 0 : 1;
}
