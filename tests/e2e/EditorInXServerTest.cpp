// The program's editor and player window in a real X server, opened from a row of the list as a
// user opens it: what it shows, what its tools do to the converted file, and how it closes.

#include "ProgramInXServer.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QThread>

#include <algorithm>
#include <initializer_list>
#include <cstdlib>
#include <iostream>

using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::MediaProbe;

using namespace Zelmar::Test::XServer;

namespace {

// How far the colours of the picture spread: a black or single-coloured area gives about 0.
double Colourfulness(const QImage& image)
{
    const QImage small = image.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0.0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            sum += QColor(small.pixel(x, y)).hsvSaturation();
        }
    }
    return sum / (small.width() * small.height());
}

// On a four-second clip in the editor: the trim tool opened (the last of the bar), a marker set at
// each of the times with the cut bar's scissors, and the segment under `taken` thrown out with its
// trash can. The timeline runs from x 12 to 783 over the four seconds, its bar at y 593.
void CutOnTheTimeline(ProgramRun& run, const WindowGeometry& editor, std::initializer_list<double> markers, double taken)
{
    run.Click(editor.x + 683, editor.y + 22);
    QThread::msleep(800);
    const auto timeAt = [&editor](double seconds) { return editor.x + 12 + int(771.0 * seconds / 4.0); };
    for (const double marker : markers) {
        run.Click(timeAt(marker), editor.y + 593);
        QThread::msleep(500);
        run.Click(editor.x + 633, editor.y + 535);
        QThread::msleep(500);
    }
    run.Click(timeAt(taken), editor.y + 593);
    QThread::msleep(500);
    run.Click(editor.x + 679, editor.y + 535);
    QThread::msleep(500);
}

} // namespace

TEST_F(ProgramInXServer, ThePlayButtonOfARowOpensThePreviewWithThePictureAndItsControls)
{
    ProgramRun run;
    const QString window = run.ShowList({ first });
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    // The play button lies on the first row's thumbnail, at the same place for every list.
    run.Click(GeometryOf(window), PlayButton);
    const QString title = QFileInfo(first).fileName();
    const QString player = run.WaitForWindowTitled(title);
    ASSERT_FALSE(player.isEmpty()) << "no preview window titled " << title.toStdString() << "\n"
                                   << run.Output().toStdString();
    // Let it play a moment, then pause with the keyboard, as a user does.
    QThread::msleep(500);
    run.Type(player, QStringLiteral("space"));
    QThread::msleep(700);
    // The picture fills the upper part with the clip's colours; the strip below holds the
    // controls, lighter than the black bars. A slow machine (or a sanitized build) draws the
    // window a while after it maps: the picture is looked at again until it shows, for a while.
    QImage shot;
    QImage picture;
    WaitFor(
        [&] {
            shot = Screenshot(player, QStringLiteral("preview-player"));
            picture = shot.copy(0, 0, shot.width(), shot.height() * 2 / 3);
            return !shot.isNull() && Colourfulness(picture) > 40.0;
        },
        15000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(Colourfulness(picture), 40.0) << "the picture area looks empty";
    const QImage strip = shot.copy(0, shot.height() * 3 / 4, shot.width(), shot.height() / 4);
    EXPECT_GT(MeanLightness(strip), 20.0) << "the control strip looks empty";

    run.Type(player, QStringLiteral("Escape"));
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowclose"), player });
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
}

// How many pixels of two same-sized pictures differ clearly.
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p(a.pixel(x, y));
            const QColor q(b.pixel(x, y));
            count += std::abs(p.lightness() - q.lightness()) > 40 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(ProgramInXServer, TheRowsQualityEditorSetsTheRateTheOutputGets)
{
    Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp3);
    spec.seconds = 8.0;
    spec.fileName = "song.mp3";
    const QString song = QString::fromStdString(media.Make(spec));
    ProgramRun run;
    // The MP3 preset, so that the row's button opens the audio editor.
    run.PresetApplicationSetting(QStringLiteral("currentPresetId"), QStringLiteral("mp3_192"));
    OpenEditor list;
    ASSERT_NO_FATAL_FAILURE(ShowTheList(run, song, &list));
    const QString window = list.window;
    // The places of the row's quality button and of the editor's controls below it, in the
    // window's default size.
    const WindowGeometry frame = list.main;
    const QRect button(frame.x + 612, frame.y + 150, 160, 32);
    const QImage before
        = Screenshot(window, QStringLiteral("quality-row-before")).copy(button.translated(-frame.x, -frame.y));

    run.Click(button.center().x(), button.center().y());
    QThread::msleep(1500);
    Screenshot(window, QStringLiteral("quality-editor-audio"));
    // The rate slider takes the keyboard; Home is its lowest rate, 32 Kb/s.
    run.Click(frame.x + 720, frame.y + 220);
    run.Press(QStringLiteral("Home"));
    QThread::msleep(800);
    Screenshot(window, QStringLiteral("quality-editor-audio-lowest"));
    run.Click(frame.x + 916, frame.y + 443);
    QThread::msleep(1500);
    run.MoveMouse(frame.x + 20, frame.y + 400);
    QThread::msleep(500);
    const QImage after
        = Screenshot(window, QStringLiteral("quality-row-after")).copy(button.translated(-frame.x, -frame.y));
    // The button shows the new, smaller size.
    EXPECT_GT(DifferentPixels(before, after), 20) << "the row did not change after Apply";
    // Its tooltip names the level the editor showed.
    run.MoveMouse(button.center().x(), button.center().y());
    QThread::msleep(2000);
    Screenshot(window, QStringLiteral("quality-row-tooltip"));

    ASSERT_TRUE(run.Convert(window)) << run.Output().toStdString();
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
    const QStringList outputs = QDir(run.OutputFolder()).entryList({ QStringLiteral("*.mp3") }, QDir::Files);
    ASSERT_EQ(outputs.size(), 1);
    const QString output = run.OutputPath(outputs.front());
    const auto probed = MediaProbe::Probe(output.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    ASSERT_GT(probed.seconds, 7.0);
    // What the editor set is what the file has: 32 Kb/s, not the preset's 192.
    const double bitrate = double(QFileInfo(output).size()) * 8.0 / probed.seconds;
    EXPECT_NEAR(bitrate, 32000.0, 32000.0 * 0.15) << "the output has " << bitrate << " b/s";
}

// The row's Edit button opens the player window as the trim tool: the picture, the strip with
// the timeline and, beside the picture, the segment list with its tips.
TEST_F(ProgramInXServer, TheEditButtonOfARowOpensTheTrimTool)
{
    ProgramRun run;
    OpenEditor opened;
    // The preview is built twice: for the file, then for the tool's working copy.
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, first, 3000, &opened));
    const QString player = opened.player;
    const QImage shot = Screenshot(player, QStringLiteral("trim-tool"));
    ASSERT_FALSE(shot.isNull());
    // The picture on the left, the side panel on the right, whose tips are light text on the
    // dark column.
    EXPECT_GT(Colourfulness(shot.copy(0, 0, shot.width() * 2 / 3, shot.height() * 2 / 3)), 40.0);
    const QImage column = shot.copy(shot.width() - 300, 0, 300, shot.height());
    int textPixels = 0;
    for (int y = 0; y < column.height(); ++y) {
        for (int x = 0; x < column.width(); ++x) {
            textPixels += QColor(column.pixel(x, y)).lightness() > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 100) << "the trim tool's side panel looks empty";
    // Across the top, the tool bar with its seven named tools.
    const QImage toolBar = shot.copy(0, 0, shot.width() - 300, 40);
    int toolBarText = 0;
    for (int y = 0; y < toolBar.height(); ++y) {
        for (int x = 0; x < toolBar.width(); ++x) {
            toolBarText += QColor(toolBar.pixel(x, y)).lightness() > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(toolBarText, 300) << "the editor shows no tool bar";
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowclose"), player });
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
}

// How the shared player and editor window is closed from outside, and which opens first.
struct ReopenCase {
    bool editorFirst;
    // Its X window destroyed (as "xdotool windowclose" does) rather than asked to close.
    bool destroyed;
};

// The shared player and editor window closed from outside, by the window manager's close button
// or by its X window going, as opposed to its own buttons, opens again for the row's Play and
// Edit buttons, whichever came first; and the plain player still open at the quit reports its
// showing as one closed by hand does.
class ReopenInXServer : public ProgramInXServer, public ::testing::WithParamInterface<ReopenCase> {
protected:
    // The window titled after the file, once a row button (Play at the thumbnail, Edit at the
    // row's right end) asked for it.
    QString Open(ProgramRun& run, const WindowGeometry& main, bool editor)
    {
        run.Click(main, editor ? EditButton : PlayButton);
        return run.WaitForWindowTitled(QFileInfo(first).fileName());
    }

    static bool Gone(const QString& window)
    {
        return WaitFor(
            [&] {
                return !RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window })
                            .contains(QLatin1String("IsViewable"));
            },
            10000);
    }
};

TEST_P(ReopenInXServer, TheWindowClosedFromOutsideOpensAgain)
{
    const bool editorFirst = GetParam().editorFirst;
    ProgramRun run;
    OpenEditor list;
    ASSERT_NO_FATAL_FAILURE(ShowTheList(run, first, &list));
    const WindowGeometry main = list.main;

    // The first one, the other one, then the first one again, each closed by the manager.
    const bool order[] = { editorFirst, !editorFirst, editorFirst };
    int shown = 0;
    for (const bool editor : order) {
        const char* what = editor ? "editor" : "player";
        const QString opened = Open(run, main, editor);
        ASSERT_FALSE(opened.isEmpty()) << "the " << what << " did not open as showing " << shown + 1 << "\n"
                                       << run.Output().toStdString();
        ++shown;
        QThread::msleep(1500);
        Screenshot(opened, QStringLiteral("reopen-%1-%2").arg(editorFirst ? "editor" : "player").arg(shown));
        if (GetParam().destroyed) {
            RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowclose"), opened });
        } else {
            ASSERT_TRUE(CloseAsTheWindowManagerDoes(opened));
        }
        ASSERT_TRUE(Gone(opened)) << "the " << what << " stayed open after the close message";
        QThread::msleep(500);
    }
    const int closedPlayers = editorFirst ? 1 : 2;
    EXPECT_EQ(run.EventsNamed(QStringLiteral("PLAYER_LAUNCH")).size(), closedPlayers);

    const QString player = Open(run, main, false);
    ASSERT_FALSE(player.isEmpty()) << run.Output().toStdString();
    QThread::msleep(1000);
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
    const QList<Event> launches = run.EventsNamed(QStringLiteral("PLAYER_LAUNCH"));
    ASSERT_EQ(launches.size(), closedPlayers + 1) << "the player open at the quit sent no record";
    EXPECT_TRUE(launches.back().properties.contains(QLatin1String("SESSION_DURATION")));
    QStringList names;
    for (const Event& event : run.Events()) {
        names.append(event.name);
    }
    EXPECT_LT(names.lastIndexOf(QStringLiteral("PLAYER_LAUNCH")), names.indexOf(QStringLiteral("SESSION_ENDED")))
        << names.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Order, ReopenInXServer,
    ::testing::Values(
        ReopenCase { false, false }, ReopenCase { true, false }, ReopenCase { false, true }, ReopenCase { true, true }),
    [](const ::testing::TestParamInfo<ReopenCase>& info) {
        return std::string(info.param.editorFirst ? "EditorFirst" : "PlayerFirst")
            + (info.param.destroyed ? "Destroyed" : "");
    });

// Trim in the editor frame, end to end: a segment marked and taken out on the timeline, Done (the
// trim page has no Apply: Done writes the segments), and the converted file is shorter by that
// segment.
TEST_F(ProgramInXServer, ATrimAppliedInTheEditorCutsTheOutput)
{
    const QString clip = ClipOf(4.0, "long clip.mp4");
    ProgramRun run;
    OpenEditor opened;
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 1000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    // A marker at 2 s, the first two seconds taken out.
    CutOnTheTimeline(run, editor, { 2.0 }, 1.0);
    Screenshot(player, QStringLiteral("trim-tool-cut"));

    QString output;
    ASSERT_NO_FATAL_FAILURE(ConvertAfterTheEditor(run, opened, &output));
    const auto probed = MediaProbe::Probe(output.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    // Two of the four seconds are kept.
    EXPECT_NEAR(probed.seconds, 2.0, 0.3);
}

// "As separate files" chosen on the trim page, then another tool opened without a word of Apply,
// then Done: the program goes on, the list holds one row per kept segment, and each converts to
// its segment.
TEST_F(ProgramInXServer, SegmentsAsSeparateFilesBecomeOneFileEachOnDone)
{
    const QString clip = ClipOf(4.0, "segments clip.mp4");
    ProgramRun run;
    OpenEditor opened;
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 1000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    // Markers at 1 s and 2.5 s, the segment between them taken out: 1 s and 1.5 s are kept.
    CutOnTheTimeline(run, editor, { 1.0, 2.5 }, 1.75);
    // "As separate files", under the three segments' rows.
    run.Click(editor.x + 827, editor.y + 313);
    QThread::msleep(500);
    Screenshot(player, QStringLiteral("trim-tool-separate-files"));
    // The Crop tool: the trim tool is left with its segments, and the same file is edited on.
    run.Click(editor.x + 621, editor.y + 22);
    QThread::msleep(1500);
    Screenshot(player, QStringLiteral("crop-after-trim"));
    ASSERT_FALSE(run.WaitForWindowTitled(QFileInfo(clip).fileName()).isEmpty())
        << "the editor went with the tool switch\n"
        << run.Output().toStdString();

    run.Click(editor, DoneButton);
    EXPECT_TRUE(WaitFor(
        [&] {
            return !RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), player })
                        .contains(QLatin1String("IsViewable"));
        },
        10000))
        << "Done left the editor open";
    QThread::msleep(1000);
    Screenshot(opened.window, QStringLiteral("list-of-segments"));
    ASSERT_TRUE(run.Convert(opened.window)) << run.Output().toStdString();
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
    QStringList outputs = QDir(run.OutputFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(outputs.size(), 2) << outputs.join(QStringLiteral(", ")).toStdString();
    const double kept[] = { 1.0, 1.5 };
    for (int index = 0; index < 2; ++index) {
        const auto probed = MediaProbe::Probe(run.OutputPath(outputs[index]).toStdString());
        ASSERT_TRUE(probed.opened) << probed.error;
        EXPECT_NEAR(probed.seconds, kept[index], 0.15) << outputs[index].toStdString();
    }
}

// Places in the editor window at its default size: the tool bar's Adjust video and Adjust audio
// buttons, and the right end of the Adjust video panel's brightness slider.
constexpr int ToolBarY = 22;
constexpr int AdjustVideoToolX = 175;
constexpr int AdjustAudioToolX = 62;
constexpr int BrightnessRightX = 1016;
constexpr int BrightnessY = 115;

// The Adjust video tool end to end: the brightness slider pushed to its top, Apply, Done, and
// the converted picture is brighter than the source's.
TEST_F(ProgramInXServer, BrightnessAppliedInTheEditorBrightensTheOutput)
{
    const QString clip = ClipOf(2.0, "colour clip.mp4");
    ProgramRun run;
    OpenEditor opened;
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 1000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    Screenshot(player, QStringLiteral("adjust-editor-opened"));
    // The tool bar's Adjust video button, then the brightness slider's right end with the middle
    // button, which sets a slider to the place clicked.
    run.Click(editor.x + AdjustVideoToolX, editor.y + ToolBarY);
    QThread::msleep(800);
    Screenshot(player, QStringLiteral("adjust-video-panel"));
    Zelmar::Test::XServer::Click(QPoint(editor.x + BrightnessRightX, editor.y + BrightnessY), 2);
    QThread::msleep(800);
    Screenshot(player, QStringLiteral("adjust-video-brighter"));
    run.Click(editor, ApplyButton);
    QThread::msleep(800);
    Screenshot(player, QStringLiteral("adjust-video-applied"));
    run.Click(editor.x + AdjustAudioToolX, editor.y + ToolBarY);
    QThread::msleep(2000);
    Screenshot(player, QStringLiteral("adjust-audio-panel"));

    QString output;
    ASSERT_NO_FATAL_FAILURE(ConvertAfterTheEditor(run, opened, &output));
    // The visit of the Adjust video tool is reported when the person moves on to Adjust audio.
    const QList<Event> colours = run.EventsNamed(QStringLiteral("COLOR_CORRECTION_CLOSED"));
    ASSERT_EQ(colours.size(), 1);
    EXPECT_NE(colours[0].properties.value("BRIGHTNESS_CHANGED").toString(), QStringLiteral("default"));
    EXPECT_EQ(colours[0].properties.value("CHANGES_APPLIED").toString(), QStringLiteral("YES"));
    EXPECT_EQ(colours[0].properties.value("HUE_CHANGED").toString(), QStringLiteral("default"));
    const auto source = MediaProbe::DecodeVideo(clip.toStdString());
    const auto decoded = MediaProbe::DecodeVideo(output.toStdString());
    ASSERT_FALSE(source.frames.empty());
    ASSERT_FALSE(decoded.frames.empty());
    const double before = MeanLightness(source.frames.front());
    const double after = MeanLightness(decoded.frames.front());
    std::cout << "[ measured ] mean lightness " << before << " -> " << after << "\n";
    EXPECT_GT(after, before + 40) << "brightness at its top adds a lot of light";
}

constexpr int WatermarkToolX = 537;
constexpr int CaptionTextX = 940;
constexpr int CaptionTextY = 140;
constexpr int SpanSecondsX = 1018;
constexpr int ShowFromY = 297;
constexpr int ShowUntilY = 326;

// The white points a caption put into a band of the converted frame: white there, where the
// source's picture is clearly not. Counting the white of both frames instead measures the encoder
// too: where the picture is near white itself (the pattern's bar crosses the band), the lossy
// encoding moves dozens of points across the line, by a different number in every conversion.
int CaptionPointsIn(const QImage& output, const QImage& source, const QRect& band)
{
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor shown = output.pixelColor(x, y);
            const QColor was = source.pixelColor(x, y);
            count += shown.red() > 235 && shown.green() > 235 && shown.blue() > 235
                && std::min({ was.red(), was.green(), was.blue() }) < 200;
        }
    }
    return count;
}

// A caption from the editor, end to end: the Watermark tool's caption typed, shown from the
// first second until the second, Apply, Done; the output carries it on those frames only.
TEST_F(ProgramInXServer, ACaptionIsShownForItsTimeSpanOnly)
{
    const QString clip = ClipOf(3.0, "caption clip.mp4");
    ProgramRun run;
    run.PresetApplicationSetting(QStringLiteral("currentPresetId"), QStringLiteral("mp4_h264_same"));
    OpenEditor opened;
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 1000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    run.Click(editor.x + WatermarkToolX, editor.y + ToolBarY);
    QThread::msleep(1500);
    Screenshot(player, QStringLiteral("caption-tool"));
    // The caption's text, then its span: the seconds of "Show from" one up, of "Show until" one down.
    run.Click(editor.x + CaptionTextX, editor.y + CaptionTextY);
    QThread::msleep(300);
    for (int i = 0; i < 4; ++i) {
        run.Press(QStringLiteral("M"));
    }
    QThread::msleep(500);
    run.Click(editor.x + SpanSecondsX, editor.y + ShowFromY);
    run.Press(QStringLiteral("Up"));
    QThread::msleep(300);
    run.Click(editor.x + SpanSecondsX, editor.y + ShowUntilY);
    run.Press(QStringLiteral("Down"));
    QThread::msleep(800);
    Screenshot(player, QStringLiteral("caption-tool-span"));
    run.Click(editor, ApplyButton);
    QThread::msleep(800);

    QString path;
    ASSERT_NO_FATAL_FAILURE(ConvertAfterTheEditor(run, opened, &path));
    const auto source = MediaProbe::DecodeVideo(clip.toStdString());
    const auto output = MediaProbe::DecodeVideo(path.toStdString());
    ASSERT_EQ(output.frames.size(), source.frames.size());
    // A new caption stands in the picture's lower band.
    const QRect band(
        0, source.frames.front().height() * 3 / 4, source.frames.front().width(), source.frames.front().height() / 4);
    int shown = 0;
    for (size_t i = 0; i < output.frames.size(); ++i) {
        const double at = output.seconds[i] - output.seconds.front();
        const int added = CaptionPointsIn(output.frames[i], source.frames[i], band);
        if (at > 1.01 && at < 1.95) {
            EXPECT_GT(added, 100) << at;
            ++shown;
        } else if (at < 0.97 || at > 2.03) {
            EXPECT_LT(added, 40) << at;
        }
    }
    EXPECT_GT(shown, 20);
}

// Crop from the editor, end to end: the Crop tool, the frame moved by the keyboard over the
// picture, Apply, Done, and the converted file has the frame's size and its part of the picture.
TEST_F(ProgramInXServer, ACropChosenInTheEditorIsWhatTheOutputShows)
{
    Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
    spec.quadrants = true;
    spec.seconds = 2.0;
    spec.fileName = "quarters.mp4";
    const QString clip = QString::fromStdString(media.Make(spec));
    ProgramRun run;
    // A preset that keeps the picture's size, so that the output is the frame's size.
    run.PresetApplicationSetting(QStringLiteral("currentPresetId"), QStringLiteral("mp4_h264_same"));
    OpenEditor opened;
    // The preview is built twice: for the file, then for the tool's working copy.
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 3000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    // The editor opens on the first tool the file can use: Crop is chosen.
    run.Click(editor.x + 621, editor.y + 22);
    QThread::msleep(2500);
    // The 320 x 240 picture fills x 79 to 716 and y 59 to 537; the frame starts as its middle
    // quarter, dimmed around. Outside the frame the red quarter is darker than inside it. The
    // frame comes once the tool has the working copy's picture, later on a slow machine.
    QImage tool;
    WaitFor(
        [&] {
            tool = Screenshot(player, QStringLiteral("crop-tool"));
            return !tool.isNull()
                && QColor(tool.pixel(150, 120)).lightness() + 20 < QColor(tool.pixel(300, 220)).lightness();
        },
        15000);
    ASSERT_FALSE(tool.isNull());
    EXPECT_LT(QColor(tool.pixel(150, 120)).lightness() + 20, QColor(tool.pixel(300, 220)).lightness())
        << "no crop frame over the picture";
    // A press on the frame takes it up, one on the tool's panel gives the panel the keyboard,
    // whose arrows then move the frame: ten steps to the right.
    run.Click(editor.x + 330, editor.y + 250);
    QThread::msleep(300);
    run.Click(editor.x + 950, editor.y + 450);
    QThread::msleep(300);
    for (int i = 0; i < 10; ++i) {
        run.Type(player, QStringLiteral("Right"));
    }
    QThread::msleep(500);
    Screenshot(player, QStringLiteral("crop-tool-moved"));
    run.Click(editor, ApplyButton);
    QThread::msleep(2000);
    // Applied, the player shows the output: the crop done, the frame's part of the picture over
    // the whole player, with the frame around all of it and nothing dimmed. A click on the
    // picture goes back to the source view, where the frame is edited.
    const auto dimmedOutside = [](const QImage& shot) {
        return !shot.isNull()
            && QColor(shot.pixel(150, 120)).lightness() + 20 < QColor(shot.pixel(300, 220)).lightness();
    };
    QImage applied;
    WaitFor(
        [&] {
            applied = Screenshot(player, QStringLiteral("crop-tool-applied"));
            return !applied.isNull() && !dimmedOutside(applied);
        },
        10000);
    EXPECT_FALSE(dimmedOutside(applied)) << "a frame over the output";
    run.Click(editor.x + 400, editor.y + 300);
    QImage back;
    WaitFor(
        [&] {
            back = Screenshot(player, QStringLiteral("crop-tool-back-to-source"));
            return dimmedOutside(back);
        },
        10000);
    EXPECT_TRUE(dimmedOutside(back)) << "the click on the output did not bring the frame back";
    // A quarter turn clockwise, shown at once, and applied too.
    run.Click(editor.x + 867, editor.y + 106);
    QThread::msleep(2500);
    Screenshot(player, QStringLiteral("crop-tool-turned"));
    run.Click(editor, ApplyButton);
    QThread::msleep(800);

    QString output;
    ASSERT_NO_FATAL_FAILURE(ConvertAfterTheEditor(run, opened, &output));
    const std::string out = output.toStdString();
    const auto video = MediaProbe::Probe(out).FirstOf("video");
    ASSERT_TRUE(video);
    // Half of each side of the picture, moved right by the keys, then turned: 120 wide, 160 high.
    EXPECT_EQ(video->width, 120);
    EXPECT_EQ(video->height, 160);
    const auto decoded = MediaProbe::DecodeVideo(out);
    ASSERT_FALSE(decoded.frames.empty());
    const QImage frame = decoded.frames.front();
    const auto hue
        = [&frame](double x, double y) { return QColor(frame.pixel(int(x * frame.width()), int(y * frame.height()))); };
    // Turned clockwise, the frame's top edge is the right one: red top right, blue top left,
    // green bottom right, yellow bottom left.
    EXPECT_GT(hue(0.8, 0.15).red(), 150);
    EXPECT_LT(hue(0.8, 0.15).green(), 100);
    EXPECT_GT(hue(0.2, 0.15).blue(), 150);
    EXPECT_GT(hue(0.8, 0.8).green(), 150);
    EXPECT_LT(hue(0.8, 0.8).red(), 100);
    EXPECT_GT(hue(0.2, 0.8).red(), 150);
    EXPECT_GT(hue(0.2, 0.8).green(), 150);
    // The keys moved the frame: of its 160 columns 60 are left of the picture's middle, so the
    // red part ends 60 rows down, not 80.
    int boundary = 0;
    for (int y = 0; y < frame.height(); ++y) {
        if (QColor(frame.pixel(frame.width() * 3 / 4, y)).green() > 120) {
            boundary = y;
            break;
        }
    }
    EXPECT_NEAR(boundary, 60, 6) << "the keys did not move the frame";
}
