// The AI upscaling tool of the built program in a real X server: started with the upscaling launch
// configuration and a clip on its command line, seen through its window and its output file.

#include "XServerSession.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

using namespace Zelmar::Test::XServer;

namespace {

// How many strongly coloured pixels (the clip's colour bars, not the window's greys) a part holds.
int ColouredPixels(const QImage& image, const QRect& part)
{
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); y += 2) {
        for (int x = part.left(); x <= part.right(); x += 2) {
            if (QColor(image.pixel(x, y)).hsvSaturation() > 150) {
                ++count;
            }
        }
    }
    return count;
}

// Where the strongly coloured pixels are.
QRect ColouredBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (QColor(image.pixel(x, y)).hsvSaturation() > 150) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The centre of the accent-coloured button (Upscale) in the lower right part of the window, under
// the scale buttons whose checked one has an accent border too.
QPoint AccentButton(const QImage& image)
{
    long sx = 0, sy = 0, n = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour(image.pixel(x, y));
            if (colour.blue() > 200 && colour.red() < 120 && colour.green() > 100 && colour.green() < 180) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    return n > 200 ? QPoint(int(sx / n), int(sy / n)) : QPoint(-1, -1);
}

class UpscalingToolInXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = MissingPrerequisite();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        home = QDir::cleanPath(homeDir.path());
    }
    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void Start(const QStringList& arguments)
    {
        QProcessEnvironment environment = ProgramEnvironment(home);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(home);
        process.start(Program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The tool's window, titled after it, once it is shown.
    QString WaitForToolWindow()
    {
        QString found;
        WaitFor(
            [&] {
                return !(found = VisibleWindowOf(process.processId(), QStringLiteral("^AI Upscaling$"), 800)).isEmpty();
            },
            30000);
        return found;
    }

    QTemporaryDir homeDir;
    QString home;
    QProcess process;
    Zelmar::Test::MediaFixture media;
};

TEST_F(UpscalingToolInXServer, TheLaunchOptionShowsTheToolThatUpscalesTheClip)
{
    Zelmar::Test::VideoSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.seconds = 2.0;
    spec.fileName = "holiday clip.mp4";
    const QString clip = QString::fromStdString(media.Make(spec));
    Start({ QStringLiteral("--launch-configuration=videoupscaling"), clip });
    const QString window = WaitForToolWindow();
    ASSERT_FALSE(window.isEmpty()) << "the tool's window did not show: " << process.readAll().toStdString();
    // The splash goes once the tool is up, and the tool is the program's only window.
    QStringList others;
    const bool alone = WaitFor(
        [&] {
            others.clear();
            for (const QString& other : VisibleWindowsOf(process.processId(), QStringLiteral("."))) {
                if (other != window && GeometryOf(other).width >= 100) {
                    others.append(other);
                }
            }
            return others.isEmpty();
        },
        10000);
    QString described;
    for (const QString& other : others) {
        const QRect g = GeometryOf(other).Rect();
        described += other + QLatin1Char(' ')
            + RunTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), other })
            + QStringLiteral(" %1x%2+%3+%4; ").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
    }
    EXPECT_TRUE(alone) << "other windows: " << described.toStdString() << " tool " << window.toStdString();

    // The preview: the left half of the source frame beside the right half of the upscaled one.
    QRect area;
    QImage shot;
    QDir().mkpath(Screenshots);
    const bool halvesShown = WaitFor(
        [&] {
            // The whole screen: the size X reports for a window that no manager placed can lag
            // behind the window's own, and the tool is the only window there.
            area = Gui().primaryScreen() ? Gui().primaryScreen()->geometry() : QRect();
            shot = Grab(area);
            if (shot.isNull()) {
                return false;
            }
            const QRect frame = ColouredBounds(shot);
            const QRect left(frame.left(), frame.top(), frame.width() / 2, frame.height());
            const QRect right(frame.left() + frame.width() / 2, frame.top(), frame.width() / 2, frame.height());
            return frame.width() > 200 && ColouredPixels(shot, left) > 2000 && ColouredPixels(shot, right) > 2000;
        },
        30000);
    EXPECT_TRUE(shot.save(Screenshots + QStringLiteral("/upscaling-tool-preview.png")));
    ASSERT_TRUE(halvesShown) << "no before and after halves on the screen";

    const QPoint upscale = AccentButton(shot);
    ASSERT_GE(upscale.x(), 0) << "no Upscale button on the screen";
    Click(area.topLeft() + upscale);

    // The output goes to the tool's default folder; the tool is back on its drop page after it.
    const QString output = home + QStringLiteral("/Videos/MediaOstrel/Upscale_holiday clip.mp4");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(output); }, 120000)) << process.readAll().toStdString();
    const auto probed = Zelmar::Test::MediaProbe::Probe(output.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    const auto video = probed.FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, 640);
    EXPECT_EQ(video->height, 360);
    EXPECT_NEAR(probed.seconds, 2.0, 0.15);
    QThread::msleep(1000);
    EXPECT_TRUE(Grab(area).save(Screenshots + QStringLiteral("/upscaling-tool-after-run.png")));

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

} // namespace
