// The program in a real X server as its end-to-end cases drive it: the clips they start it with,
// the places of the buttons they press in its windows at their default sizes, and the steps of
// opening the editor and converting that many of them share.
#pragma once

#include "ProgramRun.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QThread>

namespace Zelmar::Test::XServer {

inline double MeanLightness(const QImage& image)
{
    if (image.isNull()) {
        return -1.0;
    }
    const QImage small = image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0.0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            sum += QColor(small.pixel(x, y)).lightness();
        }
    }
    return sum / (small.width() * small.height());
}

// Places in the main window at its default size on this screen, and in the editor window at its
// own: the first row's Play (on the thumbnail) and Edit buttons, the editor's Apply and Done.
inline constexpr int MainWindowWidth = 1134;
inline constexpr int EditorWidth = 1100;
inline constexpr QPoint PlayButton(33, 155);
inline constexpr QPoint EditButton(1059, 163);
inline constexpr QPoint ApplyButton(1018, 601);
inline constexpr QPoint DoneButton(946, 649);

// The editor the first row's Edit button opened: the main window and the editor's window.
struct OpenEditor {
    QString window;
    QString player;
    WindowGeometry main;
    WindowGeometry editor;
};

class ProgramInXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = MissingPrerequisite();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        first = QString::fromStdString(media.Path(Clip::Mp4H264Aac));
        Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
        spec.fileName = "Holiday clip – day 2.mp4";
        second = QString::fromStdString(media.Make(spec));
        damaged = QString::fromStdString(media.Path(Clip::RandomBytes));
    }

    // A clip of the fixture's kind that lasts so long, under this name.
    QString ClipOf(double seconds, const char* fileName)
    {
        Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
        spec.seconds = seconds;
        spec.fileName = fileName;
        return QString::fromStdString(media.Make(spec));
    }

    // The main window with the list of the clip, at its default size.
    static void ShowTheList(ProgramRun& run, const QString& clip, OpenEditor* opened)
    {
        opened->window = run.ShowList({ clip });
        ASSERT_FALSE(opened->window.isEmpty()) << "the window never showed:\n" << run.Output().toStdString();
        opened->main = GeometryOf(opened->window);
        ASSERT_EQ(opened->main.width, MainWindowWidth)
            << "the window's default size changed: the row buttons' places need a new look";
    }

    // The program started with the clip, its row's Edit button pressed, and the editor given
    // settleMs to build its preview before its size is taken.
    static void OpenTheEditor(ProgramRun& run, const QString& clip, int settleMs, OpenEditor* opened)
    {
        ASSERT_NO_FATAL_FAILURE(ShowTheList(run, clip, opened));
        run.Click(opened->main, EditButton);
        opened->player = run.WaitForWindowTitled(QFileInfo(clip).fileName());
        ASSERT_FALSE(opened->player.isEmpty())
            << "no editor window titled " << QFileInfo(clip).fileName().toStdString() << "\n"
            << run.Output().toStdString();
        QThread::msleep(settleMs);
        opened->editor = GeometryOf(opened->player);
        ASSERT_EQ(opened->editor.width, EditorWidth)
            << "the editor's default size changed: the places in it need a new look";
    }

    // Done closes the editor; then the batch is converted and its one output's path given.
    static void ConvertAfterTheEditor(ProgramRun& run, const OpenEditor& opened, QString* output)
    {
        run.Click(opened.editor, DoneButton);
        QThread::msleep(1000);
        ASSERT_NO_FATAL_FAILURE(ConvertTheOnlyFile(run, opened.window, output));
    }

    // The batch converted and the program ended; the path of its one output.
    static void ConvertTheOnlyFile(ProgramRun& run, const QString& window, QString* output)
    {
        ASSERT_TRUE(run.Convert(window)) << run.Output().toStdString();
        EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
        const QStringList outputs = QDir(run.OutputFolder()).entryList(QDir::Files);
        ASSERT_EQ(outputs.size(), 1) << outputs.join(QStringLiteral(", ")).toStdString();
        *output = run.OutputPath(outputs.front());
    }

    MediaFixture media;
    QString first;
    QString second;
    QString damaged;
};

} // namespace Zelmar::Test::XServer
