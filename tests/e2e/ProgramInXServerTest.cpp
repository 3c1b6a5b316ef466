// The built program in a real X server: started as a user starts it, with files on its command
// line, driven through its window with the keyboard, observed through what a user would see
// (the window, the output files) and through the usage-event dump its command line asks for.

#include "ProgramInXServer.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <sys/stat.h>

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

// The third tile of the Popular tab, MKV H.264: the tiles start at the panel's left edge and
// the panel keeps its height above the bottom panel, so its place follows the window's.
void ChooseTheMkvTile(const QString& window)
{
    const WindowGeometry geometry = GeometryOf(window);
    Click(QPoint(geometry.x + 340, geometry.y + geometry.height - 193));
    QThread::msleep(500);
}

// A dialog of the program shown beside its window (a notice), or nothing after 15 s.
QString WaitForDialogBeside(qint64 pid, const QString& window)
{
    QString dialog;
    WaitFor(
        [&] {
            for (const QString& candidate : VisibleWindowsOf(pid, QStringLiteral(".*"))) {
                if (candidate != window && IsOfType(candidate, QStringLiteral("DIALOG"))) {
                    dialog = candidate;
                    return true;
                }
            }
            return false;
        },
        15000);
    return dialog;
}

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
    const QStringList sources = LongClips(media, 20.0,
        { QStringLiteral("long one.mkv"), QStringLiteral("long two.mkv"), QStringLiteral("long three.mkv") });
    ProgramRun run;
    const QString window = run.ShowList(sources);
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
    auto partials = [&] { return QDir(temporary).entryList(QDir::Files | QDir::Hidden).filter(partial); };
    QString window = run.ShowList({ source });
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    run.Type(window, QStringLiteral("ctrl+F5"));
    if (!WaitFor([&] { return !partials().isEmpty(); }, 10000)) {
        run.Type(window, QStringLiteral("ctrl+F5"));
    }
    ASSERT_TRUE(WaitFor([&] { return !partials().isEmpty(); }, 20000))
        << "no partial output in " << temporary.toStdString() << "\n"
        << run.Output().toStdString();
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
    const QString notice = WaitForDialogBeside(run.Pid(), window);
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

// What stands where a settings file goes and is no file: once a named pipe there kept the program
// from ever showing its window. Each is kept aside as it is, and the user is told beside the window.
struct NotAFileCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    mode_t kept;
};

class NotAFileSettingsInXServer : public ProgramInXServer, public ::testing::WithParamInterface<NotAFileCase> { };

TEST_P(NotAFileSettingsInXServer, IsKeptAsideAndTheWindowComesWithANotice)
{
    ProgramRun run;
    const QString folder = run.Home() + QStringLiteral("/config/MediaOstrel");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Application.ini");
    ASSERT_TRUE(GetParam().make(path));
    run.Start({});
    const QString window = run.WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << run.Output().toStdString();
    const QString notice = WaitForDialogBeside(run.Pid(), window);
    EXPECT_FALSE(notice.isEmpty()) << "no notice of the settings kept aside";
    if (!notice.isEmpty()) {
        QThread::msleep(500);
        Screenshot(notice, QStringLiteral("not-a-file-settings-") + QString::fromLatin1(GetParam().name).toLower());
    }
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(path + QStringLiteral(".damaged")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, GetParam().kept);
    EXPECT_EQ(run.Quit(), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the settings went to a file of their own";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileSettingsInXServer,
    ::testing::Values(
        NotAFileCase { "NamedPipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; },
            mode_t(S_IFIFO) },
        NotAFileCase { "Folder", [](const QString& path) { return QDir().mkpath(path); }, mode_t(S_IFDIR) },
        NotAFileCase { "LinkToDevZero",
            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }, mode_t(S_IFLNK) }),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) { return std::string(info.param.name); });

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
    while (
        run.EventsNamed(QStringLiteral("CONVERT_STARTED")).isEmpty() && timer.elapsed() < 150000 && run.IsRunning()) {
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
