// The file list with a thousand files: the time from adding them to the first paint of the list
// with its rows, the GUI thread's longest stall while the core analyses them, and the time of
// each scroll step through the analysed list (scroll and repaint), all on the real list model,
// row delegate and core.
//   bench_FileListRowsBench [file count]
// Runs on whatever Qt platform is set (QT_QPA_PLATFORM=offscreen, or an X server via xvfb-run).

#include "FileList/DataItemDelegate.h"
#include "FileList/DataItemWidget.h"
#include "FileList/FileListRows.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "support/MediaFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes the first paint of the view's viewport once the list holds all the rows.
class FirstPaint : public QObject {
public:
    FirstPaint(QAbstractItemModel* model, int rows)
        : m_model(model)
        , m_rows(rows)
    {
    }
    qint64 at = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && m_model->rowCount() >= m_rows) {
            at = clock.elapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemModel* m_model;
    int m_rows;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    Zelmar::Test::MediaFixture fixture;
    const std::string clip = fixture.Path(Zelmar::Test::Clip::Mp4H264Aac);

    Zelmar::TranscoderModel core;
    core.SetMediaInfoExtractionQueue(Zelmar::MediaInfoExtractorQueue::Create(core));
    Zelmar::MediaFileListModel list(core, nullptr);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* header = new Zelmar::ItemListHeader(&window);
    auto* view = new QListView(&window);
    layout->addWidget(header);
    layout->addWidget(view);
    window.resize(1280, 800);
    Zelmar::FileListRows rows(view, &list, &core, header);
    window.show();
    QApplication::processEvents();

    // Runs after the rows' own handler, which opens the row widgets.
    qint64 rowsOpenedAt = -1;
    QElapsedTimer sinceAdd;
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&] { rowsOpenedAt = sinceAdd.elapsed(); });
    FirstPaint paint(&list, count);
    view->viewport()->installEventFilter(&paint);

    // The GUI thread's stalls: the longest gap between turns of a 1 ms timer.
    QElapsedTimer beat;
    qint64 longestStall = 0;
    qint64 last = 0;
    QTimer heart;
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        const qint64 now = beat.nsecsElapsed();
        longestStall = std::max(longestStall, now - last);
        last = now;
    });

    const std::vector<Zelmar::ioPath> paths(static_cast<size_t>(count), Zelmar::ioPath { clip });
    paint.clock.start();
    sinceAdd.start();
    beat.start();
    heart.start();
    last = beat.nsecsElapsed();
    QElapsedTimer adding;
    adding.start();
    core.AddListItems(paths, nullptr, std::string());
    const qint64 addCall = adding.elapsed();
    QElapsedTimer analysed;
    analysed.start();
    while (core.GetReadyItemCount() < size_t(count) || (core.GetStatus() & Zelmar::TranscoderModel::STATUS_BUSY)) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (analysed.elapsed() > 300000) {
            std::fprintf(stderr, "analysis did not finish\n");
            return 1;
        }
    }
    // The rows' last refreshes after the final change events.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    heart.stop();
    int fullRows = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (auto* widget = qobject_cast<Zelmar::DataItemWidget*>(view->indexWidget(list.index(row)))) {
            fullRows += widget->IsLoadingMode() ? 0 : 1;
        }
    }
    const double analysisSeconds = analysed.elapsed() / 1000.0;

    // Scrolling: one step of a third of a page at a time through the whole list, each step
    // repainted; the first pass also builds the rows that come into view, the second finds
    // them built.
    QScrollBar* bar = view->verticalScrollBar();
    struct Pass {
        double median = 0, p95 = 0, worst = 0;
        size_t steps = 0;
    };
    const auto scrollThrough = [&]() {
        std::vector<double> steps;
        bar->setValue(0);
        QApplication::processEvents();
        const int step = std::max(1, bar->pageStep() / 3);
        for (int value = 0; value <= bar->maximum(); value += step) {
            QElapsedTimer one;
            one.start();
            bar->setValue(value);
            view->viewport()->repaint();
            QApplication::processEvents();
            steps.push_back(one.nsecsElapsed() / 1e6);
        }
        std::sort(steps.begin(), steps.end());
        Pass pass;
        pass.steps = steps.size();
        if (!steps.empty()) {
            pass.median = steps[steps.size() / 2];
            pass.p95 = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
            pass.worst = steps.back();
        }
        return pass;
    };
    const Pass first = scrollThrough();
    const Pass second = scrollThrough();

    std::printf("files: %d (platform %s)\n", count, qPrintable(QGuiApplication::platformName()));
    std::printf("rows inserted and their widgets opened: %lld ms after adding\n", static_cast<long long>(rowsOpenedAt));
    std::printf("first paint of the list with all rows: %lld ms after adding\n", static_cast<long long>(paint.at));
    std::printf("analysis of all files: %.2f s (the core's adding call itself: %lld ms)\n", analysisSeconds,
        static_cast<long long>(addCall));
    std::printf("rows with their full layout built after analysis: %d\n", fullRows);
    std::printf("longest GUI-thread stall while analysing: %.1f ms\n", longestStall / 1e6);
    std::printf("scroll steps, first pass (rows built as they come into view): %zu, median %.2f ms, 95th percentile "
                "%.2f ms, worst %.2f ms\n",
        first.steps, first.median, first.p95, first.worst);
    std::printf("scroll steps, second pass: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n", second.median,
        second.p95, second.worst);
    return 0;
}
