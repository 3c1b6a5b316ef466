// The built program in a real X server: started as a user starts it, with files on its command
// line, driven through its window with the keyboard, observed through what a user would see
// (the window, the output files) and through the usage-event dump its command line asks for.

#include "ProgramRun.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::MediaProbe;

using namespace Zelmar::Test::XServer;

namespace {

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

double MeanLightness(const QImage& image)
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

// The third tile of the Popular tab, MKV H.264: the tiles start at the panel's left edge and
// the panel keeps its height above the bottom panel, so its place follows the window's.
void ChooseTheMkvTile(const QString& window)
{
    const WindowGeometry geometry = GeometryOf(window);
    Click(QPoint(geometry.x + 340, geometry.y + geometry.height - 193));
    QThread::msleep(500);
}

// Places in the main window at its default size on this screen, and in the editor window at its
// own: the first row's Play (on the thumbnail) and Edit buttons, the editor's Apply and Done.
constexpr int MainWindowWidth = 1134;
constexpr int EditorWidth = 1100;
constexpr QPoint PlayButton(33, 155);
constexpr QPoint EditButton(1059, 163);
constexpr QPoint ApplyButton(1060, 625);
constexpr QPoint DoneButton(947, 658);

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
        ASSERT_FALSE(opened->player.isEmpty()) << "no editor window titled " << QFileInfo(clip).fileName().toStdString()
                                               << "\n"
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

} // namespace

TEST_F(ProgramInXServer, ConvertsTheGoodClipsThroughTheWindowAndReportsTheDamagedOne)
{
    ProgramRun run;
    // An earlier output of the same name is the user's file: the conversion must not touch it.
    QDir().mkpath(run.OutputFolder());
    const QString earlier = run.OutputFolder() + QLatin1Char('/') + QFileInfo(second).fileName();
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QByteArray earlierDigest = Digest(earlier);
    const QByteArray firstDigest = Digest(first);
    const QByteArray secondDigest = Digest(second);

    const QString window = run.ShowList({ first, second, damaged });
    ASSERT_FALSE(window.isEmpty()) << "the window never showed:\n" << run.Output().toStdString();
    Screenshot(window, QStringLiteral("dark-list"));

    ASSERT_TRUE(run.Convert(window)) << "the batch never finished:\n" << run.Output().toStdString();
    QThread::msleep(500);
    Screenshot(window, QStringLiteral("dark-converted"));
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();

    // The list held all three files; two could be converted and were.
    const QList<Event> started = run.EventsNamed(QStringLiteral("CONVERT_STARTED"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].properties.value("ITEM_COUNT").toString(), QStringLiteral("3"));
    const QList<Event> finished = run.EventsNamed(QStringLiteral("ALL_TRANSCODING_FINISH"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].properties.value("ADDED_COUNT").toString(), QStringLiteral("3"));
    EXPECT_EQ(finished[0].properties.value("VALID_FILES_CHECKED").toString(), QStringLiteral("2"));
    EXPECT_EQ(finished[0].properties.value("SUCCESS").toString(), QStringLiteral("YES"));
    EXPECT_TRUE(run.EventsNamed(QStringLiteral("CONVERTING_FAILED")).isEmpty());

    // Sources and the earlier file are untouched; the outputs are new files that play.
    EXPECT_EQ(Digest(first), firstDigest);
    EXPECT_EQ(Digest(second), secondDigest);
    EXPECT_EQ(Digest(earlier), earlierDigest);
    QStringList outputs = QDir(run.OutputFolder()).entryList(QDir::Files, QDir::Name);
    outputs.removeAll(QFileInfo(earlier).fileName());
    ASSERT_EQ(outputs.size(), 2) << outputs.join(QStringLiteral(", ")).toStdString();
    for (const QString& output : outputs) {
        EXPECT_FALSE(output.contains(QFileInfo(damaged).completeBaseName())) << output.toStdString();
        const auto probed = MediaProbe::Probe(run.OutputPath(output).toStdString());
        ASSERT_TRUE(probed.opened) << output.toStdString() << ": " << probed.error;
        EXPECT_FALSE(probed.readFailed) << output.toStdString();
        EXPECT_NEAR(probed.seconds, 1.0, 0.2) << output.toStdString();
        bool video = false;
        bool audio = false;
        for (const auto& stream : probed.streams) {
            video = video || (stream.type == "video" && stream.packets > 0);
            audio = audio || (stream.type == "audio" && stream.packets > 0);
        }
        EXPECT_TRUE(video && audio) << output.toStdString();
    }
    // Nothing half-written is left anywhere in the output folder.
    EXPECT_TRUE(QDir(run.OutputFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A download that stopped midway: the file keeps its index (written first, for streaming) and
// half of its pictures. It is converted as far as it goes, and its row keeps the warning.
TEST_F(ProgramInXServer, AStoppedDownloadIsConvertedAsFarAsItGoes)
{
    const QString truncated = QString::fromStdString(media.Path(Clip::Truncated));
    ProgramRun run;
    const QString window = run.ShowList({ truncated });
    ASSERT_FALSE(window.isEmpty()) << "the window never showed:\n" << run.Output().toStdString();
    Screenshot(window, QStringLiteral("dark-stopped-download"));

    ASSERT_TRUE(run.Convert(window)) << "the batch never finished:\n" << run.Output().toStdString();
    QThread::msleep(500);
    Screenshot(window, QStringLiteral("dark-stopped-download-converted"));
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();

    const QList<Event> finished = run.EventsNamed(QStringLiteral("ALL_TRANSCODING_FINISH"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].properties.value("VALID_FILES_CHECKED").toString(), QStringLiteral("1"));
    EXPECT_TRUE(run.EventsNamed(QStringLiteral("CONVERTING_FAILED")).isEmpty());
    const QStringList outputs = QDir(run.OutputFolder()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(outputs.size(), 1) << outputs.join(QStringLiteral(", ")).toStdString();
    const auto probed = MediaProbe::Probe(run.OutputPath(outputs.front()).toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_FALSE(probed.readFailed);
    // Half of the one second is there.
    EXPECT_GT(probed.seconds, 0.2);
    EXPECT_LT(probed.seconds, 0.8);
}

TEST_F(ProgramInXServer, APresetChosenInTheBrowserIsWhatTheOutputIs)
{
    ProgramRun run;
    const QString window = run.ShowList({ first });
    ASSERT_FALSE(window.isEmpty()) << "the window never showed:\n" << run.Output().toStdString();
    ChooseTheMkvTile(window);
    Screenshot(window, QStringLiteral("dark-preset-chosen"));
    QString output;
    ASSERT_NO_FATAL_FAILURE(ConvertTheOnlyFile(run, window, &output));
    EXPECT_TRUE(output.endsWith(QStringLiteral(".mkv"))) << output.toStdString();
    // The click on the tile is reported with the batch it was chosen for, once.
    const QList<Event> mainWindow = run.EventsNamed(QStringLiteral("MAIN_WINDOW"));
    ASSERT_EQ(mainWindow.size(), 1);
    EXPECT_FALSE(mainWindow[0].properties.value("PRESET_CHANGED_1").toString().isEmpty());
    EXPECT_EQ(mainWindow[0].properties.value("ADD_MEDIA_CLICKED").toString(), QStringLiteral("NO"));
    const auto probed = MediaProbe::Probe(output.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_NE(probed.formatName.find("matroska"), std::string::npos) << probed.formatName;
    const auto video = probed.FirstOf("video");
    ASSERT_TRUE(video.has_value());
    EXPECT_EQ(video->codec, "h264");
    EXPECT_TRUE(probed.FirstOf("audio").has_value());
}

TEST_F(ProgramInXServer, LightThemeShowsTheListAndQuitsCleanly)
{
    ProgramRun dark;
    const QString darkWindow = dark.ShowList({ first, second, damaged });
    ASSERT_FALSE(darkWindow.isEmpty()) << dark.Output().toStdString();
    const double darkLightness = MeanLightness(Grab(darkWindow));
    EXPECT_EQ(dark.Quit(), 0) << dark.Output().toStdString();

    ProgramRun light;
    light.PresetProductSetting(QStringLiteral("ThemeName"), QStringLiteral("Light"));
    const QString window = light.ShowList({ first, second, damaged });
    ASSERT_FALSE(window.isEmpty()) << light.Output().toStdString();
    const double lightLightness = MeanLightness(Screenshot(window, QStringLiteral("light-list")));
    EXPECT_EQ(light.Quit(), 0) << light.Output().toStdString();

    // The themes really reach the window: the light one is clearly the brighter.
    EXPECT_GT(lightLightness, darkLightness + 40) << "light " << lightLightness << ", dark " << darkLightness;
    // Nothing was converted: no key was pressed.
    EXPECT_TRUE(light.EventsNamed(QStringLiteral("CONVERT_STARTED")).isEmpty());
}

TEST_F(ProgramInXServer, DoubleScaleShowsTheListAndQuitsCleanly)
{
    ProgramRun plain;
    plain.Start({ first, second, damaged });
    const QString plainWindow = plain.WaitForWindow();
    ASSERT_FALSE(plainWindow.isEmpty()) << plain.Output().toStdString();
    const WindowGeometry plainSize = GeometryOf(plainWindow);
    EXPECT_EQ(plain.Quit(), 0) << plain.Output().toStdString();

    ProgramRun scaled;
    scaled.Start({ first, second, damaged }, { { QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2") } });
    const QString window = scaled.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << scaled.Output().toStdString();
    LetTheListAnalyse();
    Screenshot(window, QStringLiteral("dark-scale2"));
    const WindowGeometry scaledSize = GeometryOf(window);
    EXPECT_EQ(scaled.Quit(), 0) << scaled.Output().toStdString();

    // Everything is drawn twice as large, so the window takes about twice the pixels each way.
    ASSERT_GT(plainSize.width, 0);
    EXPECT_NEAR(double(scaledSize.width) / plainSize.width, 2.0, 0.3);
    EXPECT_NEAR(double(scaledSize.height) / plainSize.height, 2.0, 0.3);
}

TEST_F(ProgramInXServer, AQuitDuringTheBatchEndsCleanlyAndLeavesOnlyWholeOutputs)
{
    // Clips the MP4 H.264 preset must encode (not copy), large enough that the quit comes while
    // they convert.
    if (!MediaFixture::HasEncoder("mpeg4")) {
        GTEST_SKIP() << "this libavcodec has no mpeg4 encoder for the source clips";
    }
    std::vector<QString> sources;
    for (const char* name : { "long one.mkv", "long two.mkv", "long three.mkv" }) {
        sources.push_back(LongClip(media, 20.0, name));
    }
    ProgramRun run;
    const QString window = run.ShowList({ sources[0], sources[1], sources[2] });
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    run.StartConverting(window);
    ASSERT_TRUE(run.WaitForEvent(QStringLiteral("CONVERT_STARTED"), 10000)) << run.Output().toStdString();
    QThread::msleep(300);
    Screenshot(window, QStringLiteral("dark-converting"));
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();

    // Whatever the quit caught, the output folder holds only files that play to their end.
    const QStringList outputs = QDir(run.OutputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_LT(outputs.size(), 3) << "the batch ended before the quit; the clips are too short for this machine";
    for (const QString& output : outputs) {
        const auto probed = MediaProbe::Probe(run.OutputPath(output).toStdString());
        ASSERT_TRUE(probed.opened) << output.toStdString() << ": " << probed.error;
        EXPECT_FALSE(probed.readFailed) << output.toStdString();
        EXPECT_NEAR(probed.seconds, 20.0, 0.5) << output.toStdString();
    }
    EXPECT_TRUE(QDir(run.OutputFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ProgramInXServer, APartialOutputOfAKilledRunIsGoneOnceTheProgramStartsAgain)
{
    if (!MediaFixture::HasEncoder("mpeg4")) {
        GTEST_SKIP() << "this libavcodec has no mpeg4 encoder for the source clip";
    }
    const QString source = LongClip(media, 30.0, "killed midway.mkv");
    ProgramRun run;
    const QString temporary = run.Home() + QStringLiteral("/cache/MediaOstrel/TranscoderTemp");
    // A partial output: "<name>.<16 hex digits>.<extension>".
    const QRegularExpression partial(QStringLiteral("\\.[0-9a-f]{16}(\\.|$)"));
    auto partials = [&] {
        return QDir(temporary).entryList(QDir::Files | QDir::Hidden).filter(partial);
    };
    QString window = run.ShowList({ source });
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    run.Type(window, QStringLiteral("ctrl+F5"));
    if (!WaitFor([&] { return !partials().isEmpty(); }, 10000)) {
        run.Type(window, QStringLiteral("ctrl+F5"));
    }
    ASSERT_TRUE(WaitFor([&] { return !partials().isEmpty(); }, 20000))
        << "no partial output in " << temporary.toStdString() << "\n" << run.Output().toStdString();
    QThread::msleep(500);
    run.Kill();
    ASSERT_FALSE(partials().isEmpty()) << "the batch ended before the kill; the clip is too short for this machine";

    run.Start({});
    window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    EXPECT_TRUE(partials().isEmpty()) << partials().join(QLatin1Char(' ')).toStdString();
    // Nor where earlier versions kept them.
    const QString earlier = run.Home() + QStringLiteral("/data/MediaOstrel/MediaOstrel/TranscoderTemp");
    EXPECT_TRUE(QDir(earlier).entryList(QDir::Files | QDir::Hidden).filter(partial).isEmpty());
    EXPECT_TRUE(QDir(run.OutputFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(run.Quit(), 0);
    EXPECT_TRUE(run.Output().contains(QLatin1String("partial outputs of conversions that did not end")));
}

TEST_F(ProgramInXServer, DamagedSettingsAreKeptAsideAndTheUserIsToldOnce)
{
    ProgramRun run;
    const QString folder = run.Home() + QStringLiteral("/config/MediaOstrel");
    QDir().mkpath(folder);
    QByteArray garbage;
    unsigned state = 2026;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        garbage.append(char((state >> 16) & 0xff));
    }
    {
        QFile file(folder + QStringLiteral("/Application.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    run.Start({});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    // The notice: a dialog of the program beside its window.
    QString notice;
    WaitFor(
        [&] {
            for (const QString& candidate : VisibleWindowsOf(run.Pid(), QStringLiteral(".*"))) {
                if (candidate != window && IsOfType(candidate, QStringLiteral("DIALOG"))) {
                    notice = candidate;
                    return true;
                }
            }
            return false;
        },
        15000);
    EXPECT_FALSE(notice.isEmpty()) << "no notice of the damaged settings";
    if (!notice.isEmpty()) {
        run.MoveMouse(5, 5);
        QThread::msleep(500);
        Screenshot(notice, QStringLiteral("damaged-settings-notice"));
        Screenshot(window, QStringLiteral("damaged-settings-window"));
    }
    QFile kept(folder + QStringLiteral("/Application.ini.damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
    EXPECT_EQ(run.Quit(), 0);
    const QString output = run.Output();
    EXPECT_FALSE(output.contains(QLatin1String("could not be written"))) << output.toStdString();

    // The next start finds the settings the first one wrote, and has nothing to tell.
    run.Start({});
    ASSERT_FALSE(run.WaitForWindow().isEmpty()) << run.Output().toStdString();
    QThread::msleep(2000);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Application.ini.damaged.1")));
    EXPECT_EQ(run.Quit(), 0);
}

TEST_F(ProgramInXServer, AnEmptyListShowsTheDropFieldInBothThemes)
{
    for (const QString& theme : { QStringLiteral("Dark"), QStringLiteral("Light") }) {
        ProgramRun run;
        run.PresetProductSetting(QStringLiteral("ThemeName"), theme);
        run.Start({});
        const QString window = run.WaitForWindow();
        ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
        QThread::msleep(1000);
        const QImage image = Screenshot(window, theme.toLower() + QStringLiteral("-empty"));
        EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
        EXPECT_TRUE(run.EventsNamed(QStringLiteral("CONVERT_STARTED")).isEmpty());
        // The field is drawn, not an empty frame: the picture has more than a couple of colours.
        QSet<QRgb> colours;
        const QImage small = image.scaled(200, 150);
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                colours.insert(small.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 8) << theme.toStdString();
    }
}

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
    ::testing::Values(ReopenCase { false, false }, ReopenCase { true, false }, ReopenCase { false, true },
        ReopenCase { true, true }),
    [](const ::testing::TestParamInfo<ReopenCase>& info) {
        return std::string(info.param.editorFirst ? "EditorFirst" : "PlayerFirst")
            + (info.param.destroyed ? "Destroyed" : "");
    });

// A second start with files hands them to the running program, which takes them all into its
// list and goes on; the second start ends once the first has answered.
class HandOverInXServer : public ProgramInXServer, public ::testing::WithParamInterface<int> { };

TEST_P(HandOverInXServer, ALaterStartsFilesJoinTheRunningProgramsList)
{
    const int count = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList handed;
    for (int i = 0; i < count; ++i) {
        const QString copy = folder.filePath(QStringLiteral("clip %1.mp4").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(first, copy));
        handed.append(copy);
    }

    ProgramRun run;
    run.Start({ second });
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();

    qint64 elapsedMs = 0;
    QString laterOutput;
    const int laterExit = run.StartAgain(handed, &elapsedMs, &laterOutput);
    // The running instance keeps the lock, so the later start gives up waiting for it (2 s),
    // hands over and ends with 1.
    EXPECT_EQ(laterExit, 1) << laterOutput.toStdString();
    EXPECT_LT(elapsedMs, 20000) << "the later start waited far longer than its 2 s";
    QThread::msleep(1000);
    ASSERT_TRUE(run.IsRunning()) << "the running program did not survive the hand-over:\n"
                                 << run.Output().toStdString();

    // Every handed-over file is in the list: the batch that Convert starts counts them.
    QElapsedTimer timer;
    timer.start();
    while (run.EventsNamed(QStringLiteral("CONVERT_STARTED")).isEmpty() && timer.elapsed() < 150000
        && run.IsRunning()) {
        run.Type(window, QStringLiteral("ctrl+F5"));
        run.WaitForEvent(QStringLiteral("CONVERT_STARTED"), 3000);
    }
    const QList<Event> started = run.EventsNamed(QStringLiteral("CONVERT_STARTED"));
    ASSERT_EQ(started.size(), 1) << run.Output().toStdString();
    EXPECT_EQ(started[0].properties.value("ITEM_COUNT").toString(), QString::number(count + 1));
    Screenshot(window, QStringLiteral("hand-over-%1").arg(count));
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, HandOverInXServer, ::testing::Values(2, 5, 30, 300),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// Trim in the editor frame, end to end: a segment marked and taken out on the timeline, Apply,
// Done, and the converted file is shorter by that segment.
TEST_F(ProgramInXServer, ATrimAppliedInTheEditorCutsTheOutput)
{
    const QString clip = ClipOf(4.0, "long clip.mp4");
    ProgramRun run;
    OpenEditor opened;
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor(run, clip, 1000, &opened));
    const QString player = opened.player;
    const WindowGeometry editor = opened.editor;
    // The editor opens on the first tool the file can use; the trim tool is the last of the bar.
    run.Click(editor.x + 683, editor.y + 22);
    QThread::msleep(800);
    // The timeline runs from x 12 to 783 over the clip's four seconds, its bar at y 593; the cut
    // bar's scissors set a marker at the playhead, its trash can takes out the segment under it.
    const auto timeAt = [&editor](double seconds) { return editor.x + 12 + int(771.0 * seconds / 4.0); };
    run.Click(timeAt(2.0), editor.y + 593);
    QThread::msleep(500);
    run.Click(editor.x + 633, editor.y + 535);
    QThread::msleep(500);
    run.Click(timeAt(1.0), editor.y + 593);
    QThread::msleep(500);
    run.Click(editor.x + 679, editor.y + 535);
    QThread::msleep(500);
    Screenshot(player, QStringLiteral("trim-tool-cut"));
    run.Click(editor, ApplyButton);
    QThread::msleep(500);
    Screenshot(player, QStringLiteral("trim-tool-applied"));

    QString output;
    ASSERT_NO_FATAL_FAILURE(ConvertAfterTheEditor(run, opened, &output));
    const auto probed = MediaProbe::Probe(output.toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    // Two of the four seconds are kept.
    EXPECT_NEAR(probed.seconds, 2.0, 0.3);
}

// Places in the editor window at its default size: the tool bar's Adjust video and Adjust audio
// buttons, and the right end of the Adjust video panel's brightness slider.
constexpr int ToolBarY = 22;
constexpr int AdjustVideoToolX = 175;
constexpr int AdjustAudioToolX = 62;
constexpr int BrightnessRightX = 1030;
constexpr int BrightnessY = 100;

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
constexpr int CaptionTextY = 110;
constexpr int SpanSecondsX = 1040;
constexpr int ShowFromY = 282;
constexpr int ShowUntilY = 311;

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
    const QRect band(0, source.frames.front().height() * 3 / 4, source.frames.front().width(),
        source.frames.front().height() / 4);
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
    Screenshot(player, QStringLiteral("crop-tool-applied"));
    // A quarter turn clockwise, shown at once, and applied too.
    run.Click(editor.x + 851, editor.y + 91);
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
    const auto hue = [&frame](double x, double y) { return QColor(frame.pixel(int(x * frame.width()), int(y * frame.height()))); };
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

// Opens the preferences (Ctrl+,), switches the usage-statistics consent by its text and confirms
// with OK; whether the dialog came and went.
bool ToggleConsentInPreferences(ProgramRun& run, const QString& window)
{
    const auto preferences = [] { return AnyVisibleWindow(QStringLiteral("^Preferences$")); };
    run.Type(window, QStringLiteral("ctrl+comma"));
    QString dialog;
    if (!WaitFor([&] { return !(dialog = preferences()).isEmpty(); }, WindowTimeoutMs)) {
        return false;
    }
    QThread::msleep(500);
    const WindowGeometry g = GeometryOf(dialog);
    Click(QPoint(g.x + 120, g.y + 139));
    QThread::msleep(300);
    Click(QPoint(g.x + g.width - 160, g.y + g.height - 45));
    return WaitFor([&] { return preferences().isEmpty(); }, 10000);
}

// A user's session as the usage events tell it: the first start, a good and a damaged file added,
// another preset chosen, the batch converted, the editor opened, the quit; then a later start;
// then a start after the user declined sending statistics.
TEST_F(ProgramInXServer, ASessionsUsageEventsAreWrittenInOrderAndNameNoFile)
{
    ProgramRun run;
    QString window = run.ShowList({ second, damaged });
    ASSERT_FALSE(window.isEmpty()) << "the window never showed:\n" << run.Output().toStdString();
    const WindowGeometry geometry = GeometryOf(window);
    ChooseTheMkvTile(window);
    ASSERT_TRUE(run.Convert(window)) << run.Output().toStdString();
    QThread::msleep(1000);

    const QString title = QFileInfo(second).fileName();
    Screenshot(window, QStringLiteral("statistics-session-converted"));
    // A converted row shows its state above the Edit button, which sits lower than before.
    run.Click(geometry.x + 1059, geometry.y + 173);
    ASSERT_TRUE(run.WaitForEvent(QStringLiteral("EDITOR_LAUNCH"), WindowTimeoutMs)) << run.Output().toStdString();
    QString player = run.WaitForWindowTitled(title);
    ASSERT_FALSE(player.isEmpty()) << "no editor window\n" << run.Output().toStdString();
    QThread::msleep(2000);
    Screenshot(player, QStringLiteral("statistics-session-editor"));
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowclose"), player });
    QThread::msleep(500);
    EXPECT_EQ(run.Quit(), 0) << run.Output().toStdString();

    const QList<Event> events = run.Events();
    QStringList names;
    for (const Event& event : events) {
        names.append(event.name);
    }
    const std::string sequence = names.join(QStringLiteral(" ")).toStdString();
    // The hub's events in the order the user caused them.
    const QStringList order { QStringLiteral("APP_FIRST_START"), QStringLiteral("CONVERT_STARTED"),
        QStringLiteral("CONVERTING_SUCCESS"), QStringLiteral("ALL_TRANSCODING_FINISH"), QStringLiteral("EDITOR_LAUNCH"),
        QStringLiteral("WINDOW_SIZE"), QStringLiteral("SESSION_ENDED"), QStringLiteral("APP_EXIT") };
    int at = -1;
    for (const QString& name : order) {
        const int found = names.indexOf(name, at + 1);
        ASSERT_GT(found, at) << name.toStdString() << " missing or out of order in: " << sequence;
        at = found;
    }
    EXPECT_EQ(names.count(QStringLiteral("APP_FIRST_START")), 1) << sequence;
    EXPECT_EQ(names.count(QStringLiteral("APP_EVERY_START")), 0) << sequence;
    const int convertStarted = names.indexOf(QStringLiteral("CONVERT_STARTED"));
    const int added = names.indexOf(QStringLiteral("FILE_ADDED"));
    const int notOpen = names.indexOf(QStringLiteral("FILE_NOT_OPEN"));
    ASSERT_GE(added, 0) << sequence;
    ASSERT_GE(notOpen, 0) << sequence;
    EXPECT_LT(added, convertStarted) << sequence;
    EXPECT_LT(notOpen, convertStarted) << sequence;
    EXPECT_EQ(names.count(QStringLiteral("FILE_ADDED")), 1) << sequence;

    const QJsonObject first = events[names.indexOf(QStringLiteral("APP_FIRST_START"))].properties;
    EXPECT_TRUE(first.contains(QLatin1String("APP_LANGUAGE")));
    EXPECT_TRUE(first.contains(QLatin1String("COUNTRY")));
    const QJsonObject file = events[added].properties;
    EXPECT_EQ(file.value("FILE_EXTENSION").toString(), QStringLiteral(".mp4"));
    EXPECT_EQ(file.value("INPUT_VIDEO_TRACK_COUNT").toString(), QStringLiteral("1"));
    EXPECT_EQ(file.value("INPUT_AUDIO_TRACK_COUNT").toString(), QStringLiteral("1"));
    EXPECT_EQ(file.value("INPUT_VIDEO_CODEC_1").toString(), QStringLiteral("h264"));
    EXPECT_EQ(file.value("DURATION").toString(), QStringLiteral("1"));
    const QJsonObject bad = events[notOpen].properties;
    EXPECT_FALSE(bad.value("ERROR_CODE").toString().isEmpty());
    EXPECT_NE(bad.value("ERROR_CODE").toString(), QStringLiteral("DRM_FILE"));
    const QJsonObject started = events[convertStarted].properties;
    EXPECT_EQ(started.value("ITEM_COUNT").toString(), QStringLiteral("2"));
    EXPECT_EQ(started.value("AFTER_CONVERSION_MODE").toString(), QStringLiteral("NONE"));
    const QJsonObject converted = events[names.indexOf(QStringLiteral("CONVERTING_SUCCESS"))].properties;
    EXPECT_EQ(converted.value("OUTPUT_FORMAT").toString(), QStringLiteral("mkv")) << "the chosen preset";
    EXPECT_EQ(converted.value("OUTPUT_VIDEO_CODEC").toString(), QStringLiteral("h264"));
    // Both files exist, so both were probed.
    EXPECT_TRUE(converted.contains(QLatin1String("INPUT_DURATION")));
    EXPECT_TRUE(converted.contains(QLatin1String("OUTPUT_DURATION")));
    EXPECT_GT(converted.value("INPUT_FRAME_RATE").toString().toDouble(), 0.0);
    EXPECT_EQ(converted.value("EFFECT_CUT").toString(), QStringLiteral("NO"));
    const QJsonObject finished = events[names.indexOf(QStringLiteral("ALL_TRANSCODING_FINISH"))].properties;
    EXPECT_EQ(finished.value("SUCCESS").toString(), QStringLiteral("YES"));
    EXPECT_EQ(finished.value("VALID_FILES_CHECKED").toString(), QStringLiteral("1"));

    // Neither the files' names nor any folder of the user's appears anywhere.
    QFile dump(run.Home() + QStringLiteral("/usage-events.json"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    dump.close();
    for (const QString& secret : { QFileInfo(second).completeBaseName(), QFileInfo(damaged).completeBaseName(),
             run.Home(), QDir::homePath() + QLatin1Char('/'), QStringLiteral("Holiday") }) {
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }

    // A later start is no first start. The consent withdrawn in the preferences holds at once:
    // not even the end of the session is written.
    const int linesBefore = run.Events().size();
    run.Start({});
    window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    QThread::msleep(1500);
    ASSERT_TRUE(ToggleConsentInPreferences(run, window));
    EXPECT_EQ(run.Quit(), 0);
    const QList<Event> later = run.Events().mid(linesBefore);
    ASSERT_EQ(later.size(), 2) << "the start events only";
    EXPECT_EQ(later.front().name, QStringLiteral("APP_EVERY_START"));
    EXPECT_EQ(later.back().name, QStringLiteral("APP_LAUNCHED"));

    // Started without consent nothing is written, until the user gives it again.
    const int linesDeclined = run.Events().size();
    window = run.ShowList({ second });
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    EXPECT_EQ(run.Events().size(), linesDeclined);
    ASSERT_TRUE(ToggleConsentInPreferences(run, window));
    EXPECT_EQ(run.Quit(), 0);
    QStringList resumed;
    for (const Event& event : run.Events().mid(linesDeclined)) {
        resumed.append(event.name);
    }
    // OK writes every setting of the dialog again: those of the statistics' preference list are
    // reported from the moment the consent is back, and so is the window's record of its menus.
    while (!resumed.isEmpty()
        && (resumed.front() == QStringLiteral("PREF_CHANGE") || resumed.front() == QStringLiteral("MAIN_WINDOW"))) {
        resumed.removeFirst();
    }
    EXPECT_EQ(resumed,
        (QStringList { QStringLiteral("WINDOW_SIZE"), QStringLiteral("SESSION_ENDED"), QStringLiteral("APP_EXIT") }))
        << resumed.join(QLatin1Char(' ')).toStdString();
}
