// The built program read as a screen reader reads it: started in a real X server with the
// desktop's accessibility bus, its window walked through AT-SPI from outside the process. Every
// file row must say what it shows and offer its buttons by name, and the pop-ups the rows and
// the preset browser open must be there to read.

#include "../XServerSession.h"
#include "support/FfprobeReport.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atspi/atspi.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;

using namespace Zelmar::Test::XServer;

namespace {

// Given anew to each wait that depends on the program starting or analysing its files, so a test
// may take several times this long.
constexpr int StartTimeoutMs = 30000;

// What the X server tests need, and the session bus the accessibility bus starts on.
QString MissingBusOrPrerequisite()
{
    // Asked first because both dbus-send and AT-SPI in SetUp need a session bus, even where the X
    // server and the tools are there.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return QStringLiteral("no session bus: run the test through dbus-run-session, as CTest does");
    }
    return MissingPrerequisite();
}

// One object of the accessibility tree, released with its last holder.
using Node = std::shared_ptr<AtspiAccessible>;

// Takes over the caller's reference, so it is meant for objects that AT-SPI hands out with one to
// release. Copies of a Node share that single reference. The deleter tests for null because a
// shared_ptr built from a null pointer with a deleter still calls it.
Node Hold(AtspiAccessible* object)
{
    return Node(object, [](AtspiAccessible* held) {
        if (held) {
            g_object_unref(held);
        }
    });
}

// Takes ownership of a string AT-SPI allocated and frees it. Null, which a failed call gives,
// becomes empty text, so to the tests an object that cannot be read looks like one without a name.
QString Take(gchar* text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    g_free(text);
    return value;
}

QString Name(const Node& node)
{
    return Take(atspi_accessible_get_name(node.get(), nullptr));
}

QString Description(const Node& node)
{
    return Take(atspi_accessible_get_description(node.get(), nullptr));
}

AtspiRole Role(const Node& node)
{
    return atspi_accessible_get_role(node.get(), nullptr);
}

// Asks the object anew at each call, which is what lets the waits below see a state change on a
// Node they already hold. An object without a state set has no state.
bool Has(const Node& node, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(node.get());
    const bool has = states && atspi_state_set_contains(states, state);
    if (states) {
        g_object_unref(states);
    }
    return has;
}

std::vector<Node> Children(const Node& node)
{
    std::vector<Node> children;
    const int count = atspi_accessible_get_child_count(node.get(), nullptr);
    // A count of zero or below, as from an object that has gone, gives no children. The cap keeps
    // a huge or wrong count from holding up the walk. A child that cannot be fetched is left out,
    // so positions in the result can then differ from those on the bus.
    for (int i = 0; i < count && i < 2000; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node.get(), i, nullptr)) {
            children.push_back(Hold(child));
        }
    }
    return children;
}

// The first object under node (node included) that matches, depth first.
Node Find(const Node& node, const std::function<bool(const Node&)>& matches, int depth = 0)
{
    // A null node finds nothing, so a search can be nested in the result of another one. The depth
    // limit ends a walk through a tree that is very deep or leads back into itself. Each object
    // visited costs several calls over the bus, which makes a search from the application slow
    // compared with one from a row.
    if (!node || depth > 40) {
        return nullptr;
    }
    if (matches(node)) {
        return node;
    }
    for (const Node& child : Children(node)) {
        if (Node found = Find(child, matches, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

std::function<bool(const Node&)> Named(AtspiRole role, const QString& name)
{
    // The role is compared first, so the name is fetched only for objects of the right kind. Role
    // and name are captured by value because the matcher outlives the call that made it. The name
    // must be equal in full, letter case included.
    return [role, name](const Node& node) { return Role(node) == role && Name(node) == name; };
}

std::function<bool(const Node&)> NamedStartingWith(AtspiRole role, const QString& start)
{
    // For names with a part that varies, such as "1 of 7" or "Segment 1," followed by its times.
    return [role, start](const Node& node) { return Role(node) == role && Name(node).startsWith(start); };
}

bool DoAction(const Node& node, const QString& action)
{
    // An object that offers no actions answers false, the same as one whose actions do not include
    // the name asked for.
    AtspiAction* actions = atspi_accessible_get_action_iface(node.get());
    if (!actions) {
        return false;
    }
    bool done = false;
    const int count = atspi_action_get_n_actions(actions, nullptr);
    for (int i = 0; i < count && !done; ++i) {
        // The first action of that name is done and the loop ends if it succeeded. True says that
        // the request was accepted, not that its effect can already be seen, so the tests wait for
        // the effect after it.
        if (Take(atspi_action_get_action_name(actions, i, nullptr)).compare(action, Qt::CaseInsensitive) == 0) {
            done = atspi_action_do_action(actions, i, nullptr);
        }
    }
    g_object_unref(actions);
    return done;
}

QRect Extents(const Node& node)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(node.get());
    if (!component) {
        return QRect();
    }
    // Screen coordinates, the same that Click takes and that let a row be compared with its list.
    // An object without a place gives an empty rectangle, which is not valid and intersects
    // nothing; the tests check isValid() before they click.
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    const QRect extents = rect ? QRect(rect->x, rect->y, rect->width, rect->height) : QRect();
    g_free(rect);
    g_object_unref(component);
    return extents;
}

// A key to whatever window has the keyboard (a pop-up grabs it).
void Press(const QString& key)
{
    // Modifier keys that are held down are let go for this key, so that Escape arrives as plain
    // Escape.
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key });
}

// The rename pop-up: named like the button that opens it, but no button.
bool IsRenamePopup(const Node& node)
{
    return Role(node) != ATSPI_ROLE_PUSH_BUTTON && Name(node) == QLatin1String("Rename output file");
}

QStringList Names(const std::vector<Node>& nodes)
{
    QStringList names;
    for (const Node& node : nodes) {
        names.append(Name(node));
    }
    return names;
}

// SetUp switches accessibility on and makes the files, the test calls Start and then waits for
// Application(), and from there the tree is walked with Find. The order matters: the program looks
// for the enabled bus when it starts. TearDown ends the program whichever way the test went.
class AccessibilityInXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here keeps the test's body from running. TearDown still runs, and finds no
        // program to end.
        const QString missing = MissingBusOrPrerequisite();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        // The test's own X connection first: Xvfb forgets the root window's properties (where the
        // accessibility bus leaves its address) whenever its last client leaves.
        Gui();
        // As a desktop does when a screen reader runs: the bus says accessibility is wanted.
        RunTool(QStringLiteral("dbus-send"),
            { QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
                QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
                QStringLiteral("variant:boolean:true") });
        // Comes after the switch above, when the bus is known to be wanted. The timeouts are 5
        // seconds for an ordinary call and 15 seconds of grace for an application that is still
        // starting, which keeps a program busy with its start from failing the first questions.
        atspi_init();
        atspi_set_timeout(5000, 15000);
        desktop = Hold(atspi_get_desktop(0));
        // Every question goes to the program: the tree changes as files are analysed.
        atspi_accessible_set_cache_mask(desktop.get(), ATSPI_CACHE_NONE);
        // The good file gets a name with a space and known letters, so that the row can be
        // expected to say "Holiday clip". The second file holds no media at all and gives the row
        // that cannot be opened.
        Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
        spec.fileName = "Holiday clip.mp4";
        clip = QString::fromStdString(media.Make(spec));
        damaged = QString::fromStdString(media.Path(Clip::RandomBytes));
    }

    void TearDown() override
    {
        // Asked to end first and killed only after 20 seconds. Waiting for the end matters: the
        // next test looks for its program among the bus's applications, and the home folder is
        // removed right after this.
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(20000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
    }

    // language: the desktop's language the program starts in ("ru_RU.UTF-8"); the default when empty.
    void Start(const QStringList& files, const QString& language = QString())
    {
        QProcessEnvironment environment = ProgramEnvironment(home.path());
        if (!language.isEmpty()) {
            // These variables override one another (LC_ALL wins over LC_MESSAGES, and that over
            // LANG), so all four are set; otherwise one inherited from the machine could decide
            // the language instead.
            for (const char* name : { "LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE" }) {
                environment.insert(QLatin1String(name), language);
            }
        }
        // Qt finds the accessibility bus enabled (SetUp) and joins it once connected. Forcing it on
        // instead makes it knock at the registry before its connection to the bus is up, which
        // fails now and then and is never tried again.
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        program.setProcessEnvironment(environment);
        // With both channels merged, the readAll() in a failure message also shows what the
        // program wrote as errors.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(home.path());
        program.start(Program, files);
        // A failed assertion leaves only this function, not the test. The test then ends at its
        // wait for the application, which gives up at once because the program is not running.
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    // The program's application object on the accessibility bus.
    Node Application()
    {
        for (const Node& application : Children(desktop)) {
            // Matched by process id, so another copy of the program or a different application on
            // the same bus is not taken for it. The cache is switched off for this object as well,
            // since the tests ask it the same questions again and again.
            if (atspi_accessible_get_process_id(application.get(), nullptr) == guint(program.processId())) {
                atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
                return application;
            }
        }
        return nullptr;
    }

    // Hides the WaitFor of XServerSession.h inside the fixture and returns what was found instead
    // of a bool. A null Node means not yet. To wait for something to disappear, the tests return
    // any other node, usually the application, once it is gone. find is asked at least once, and
    // the wait also ends when the program is not running.
    Node WaitFor(const std::function<Node()>& find, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        Node found;
        while (!(found = find()) && timer.elapsed() < timeoutMs && program.state() == QProcess::Running) {
            QThread::msleep(250);
        }
        return found;
    }

    MediaFixture media;
    // Declared before the program, so it is destroyed after it: the folder is still there as long
    // as the program object exists.
    QTemporaryDir home;
    QProcess program;
    Node desktop;
    QString clip;
    QString damaged;
};

} // namespace

TEST_F(AccessibilityInXServer, RowsTheirButtonsAndThePopUpsAreReadByName)
{
    // The rows come in the order of the arguments: row 0 is the good clip, row 1 the damaged file.
    Start({ clip, damaged });
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    if (!application) {
        // Listing who is on the bus tells two failures apart: an empty list points at the bus,
        // other names at the program.
        QStringList seen;
        for (const Node& other : Children(desktop)) {
            seen.append(
                QStringLiteral("%1 (%2)").arg(Name(other)).arg(atspi_accessible_get_process_id(other.get(), nullptr)));
        }
        FAIL() << "the program (" << program.processId() << ") never showed on the accessibility bus, which has: "
               << seen.join(QStringLiteral(", ")).toStdString() << "\n"
               << QString::fromUtf8(program.readAll()).toStdString();
    }

    // The file list, once both files are analysed: the good one ready, the other unopenable.
    Node list;
    // The list is stored outside the lambda as well, so that the checks below can tell a window
    // without a list from a list whose files were never finished.
    const Node analysed = WaitFor(
        [&]() -> Node {
            list = Find(application, Named(ATSPI_ROLE_LIST, QStringLiteral("Files")));
            if (!list) {
                return nullptr;
            }
            const std::vector<Node> rows = Children(list);
            // The count is tested first, which makes the indexes after it valid. A description
            // still empty or with "Analyzing" in it means the row has not reached its final text.
            if (rows.size() != 2 || Description(rows[1]).isEmpty() || Description(rows[0]).contains("Analyzing")
                || Description(rows[1]).contains("Analyzing")) {
                return nullptr;
            }
            return list;
        },
        StartTimeoutMs);
    ASSERT_TRUE(list) << "no list named \"Files\" in the window";
    const std::vector<Node> rows = Children(list);
    ASSERT_TRUE(analysed) << "the list has " << rows.size()
                          << " items: " << Names(rows).join(QStringLiteral(" | ")).toStdString();

    // Each row is a list item that says what it shows.
    EXPECT_EQ(Role(rows[0]), ATSPI_ROLE_LIST_ITEM);
    EXPECT_EQ(Name(rows[0]).toStdString(), "Holiday clip");
    const QString good = Description(rows[0]);
    // "duration 00:00:0" accepts any length under ten seconds, so the clip's exact duration may
    // change without breaking this. The comparison ignores letter case.
    for (const char* part : { "MP4", "KB", "duration 00:00:0", "output: Holiday clip", "size " }) {
        EXPECT_TRUE(good.contains(QLatin1String(part), Qt::CaseInsensitive))
            << "\"" << part << "\" is missing from: " << good.toStdString();
    }
    // A row is named after its file without the extension, for a file that could not be opened
    // too.
    EXPECT_EQ(Name(rows[1]).toStdString(), QFileInfo(damaged).completeBaseName().toStdString());
    EXPECT_TRUE(Description(rows[1]).contains(QLatin1String("Cannot Open"))) << Description(rows[1]).toStdString();

    // The row's buttons, each by its name.
    for (const QString& button : { QStringLiteral("Play"), QStringLiteral("Edit"), QStringLiteral("Remove file"),
             QStringLiteral("Rename output file") }) {
        EXPECT_TRUE(Find(rows[0], Named(ATSPI_ROLE_PUSH_BUTTON, button))) << "no button " << button.toStdString();
    }
    EXPECT_TRUE(Find(rows[0], Named(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Convert this file"))));
    // Found by the start of its name only. The node is kept, as it is pressed further down once
    // the rename pop-up has closed.
    const Node quality = Find(rows[0], NamedStartingWith(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Compress file")));
    ASSERT_TRUE(quality) << "no quality button in the row";

    // The rename pop-up, opened through the row's button, is there to read and to close.
    ASSERT_TRUE(DoAction(
        Find(rows[0], Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Rename output file"))), QStringLiteral("Press")));
    const Node rename = WaitFor([&] { return Find(application, IsRenamePopup); }, 10000);
    ASSERT_TRUE(rename) << "the rename pop-up is not in the tree";
    EXPECT_TRUE(Find(rename, Named(ATSPI_ROLE_TEXT, QStringLiteral("Output file"))));
    const Node cancel = Find(rename, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Cancel")));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(DoAction(cancel, QStringLiteral("Press")));
    // A wait for absence: null as long as the pop-up is still found, the application once it has
    // gone.
    EXPECT_TRUE(WaitFor([&]() -> Node { return Find(application, IsRenamePopup) ? nullptr : application; }, 10000))
        << "the rename pop-up stays in the tree after Cancel";

    // The quality editor pop-up.
    ASSERT_TRUE(DoAction(quality, QStringLiteral("Press")));
    const Node editor = WaitFor(
        [&] {
            // This pop-up is a window of its own and therefore a direct child of the application.
            // Looking at those children alone is much quicker than a walk through the whole tree,
            // and cannot take a control inside the main window for it.
            for (const Node& window : Children(application)) {
                if (Name(window) == QLatin1String("Output quality")) {
                    return window;
                }
            }
            return Node();
        },
        10000);
    ASSERT_TRUE(editor) << "the quality editor is not among the application's windows: "
                        << Names(Children(application)).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(Find(editor, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Apply"))));
    Press(QStringLiteral("Escape"));

    // The Audio tab of the preset browser, switched by its accessible action, shows its groups;
    // a group tile opens the pop-up of its presets, read row by row.
    const Node audioTab = Find(application, Named(ATSPI_ROLE_PAGE_TAB, QStringLiteral("Audio")));
    ASSERT_TRUE(audioTab) << "no page tab named Audio";
    ASSERT_TRUE(DoAction(audioTab, QStringLiteral("Toggle")));
    const Node groups = WaitFor(
        [&]() -> Node {
            // The name "Output presets" alone would not show that the tab was switched. The list
            // must be showing, hold tiles, and have MP3 in the name of its first one. The test for
            // no children stands before front(), which needs at least one.
            const Node shown = Find(application, [](const Node& node) {
                return Role(node) == ATSPI_ROLE_LIST && Name(node) == QLatin1String("Output presets")
                    && Has(node, ATSPI_STATE_SHOWING) && !Children(node).empty()
                    && Name(Children(node).front()).contains(QLatin1String("MP3"));
            });
            return shown;
        },
        10000);
    ASSERT_TRUE(Has(audioTab, ATSPI_STATE_CHECKED));
    ASSERT_TRUE(groups) << "the Audio tab's tiles are not shown after its Toggle action";
    const std::vector<Node> tiles = Children(groups);
    Node mp3;
    for (const Node& tile : tiles) {
        if (Name(tile).contains(QLatin1String("MP3"))) {
            mp3 = tile;
            break;
        }
    }
    ASSERT_TRUE(mp3) << Names(tiles).join(QStringLiteral(" | ")).toStdString();
    // The tile is clicked with the pointer, at the place the bus reports for it, so this also
    // checks that reported and real positions agree: a wrong place would open no pop-up or another
    // one.
    const QRect place = Extents(mp3);
    ASSERT_TRUE(place.isValid());
    Click(place.center());
    const Node popup = WaitFor(
        [&] {
            for (const Node& window : Children(application)) {
                if (Name(window).startsWith(QLatin1String("Presets of the group"))) {
                    return window;
                }
            }
            return Node();
        },
        10000);
    ASSERT_TRUE(popup) << "the group's pop-up is not among the application's windows: "
                       << Names(Children(application)).join(QStringLiteral(" | ")).toStdString();
    // A window can be reported on the bus before its content is painted; the pause is for the
    // picture, not for the checks.
    QThread::msleep(500);
    QDir().mkpath(Screenshots);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/accessibility-group-popup.png"));
    // The first list met inside the pop-up, whatever its name, is taken as the list of presets.
    const Node presets = Find(popup, [](const Node& node) { return Role(node) == ATSPI_ROLE_LIST; });
    ASSERT_TRUE(presets);
    const std::vector<Node> presetRows = Children(presets);
    ASSERT_FALSE(presetRows.empty());
    EXPECT_FALSE(Name(presetRows.front()).isEmpty());
    EXPECT_TRUE(Description(presetRows.front()).contains(QLatin1String("MP3")))
        << Description(presetRows.front()).toStdString();
    Press(QStringLiteral("Escape"));

    // The search pop-up's rows read the same way.
    const Node search = Find(application, Named(ATSPI_ROLE_TEXT, QStringLiteral("Search presets")));
    ASSERT_TRUE(search) << "no search field";
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(search.get());
    ASSERT_TRUE(editable);
    // Set through the editable text interface, which replaces the whole content and needs no
    // keyboard focus. The text is the beginning of a preset's name, so that several rows may
    // match.
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "MP3 - 1", nullptr));
    g_object_unref(editable);
    const Node found = WaitFor(
        [&] {
            for (const Node& window : Children(application)) {
                // The name alone is not enough; the window must also report that it is showing, or
                // the rows read next could be those of a pop-up that is not open.
                if (Name(window) == QLatin1String("Found presets") && Has(window, ATSPI_STATE_SHOWING)) {
                    return window;
                }
            }
            return Node();
        },
        10000);
    ASSERT_TRUE(found) << "the search pop-up is not among the application's windows: "
                       << Names(Children(application)).join(QStringLiteral(" | ")).toStdString();
    QThread::msleep(500);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/accessibility-search-popup.png"));
    Node match;
    for (const Node& row : Children(found)) {
        // Rows that are not shown are skipped, so a row filtered out by the search cannot pass for
        // a match.
        if (Has(row, ATSPI_STATE_SHOWING) && Name(row).startsWith(QLatin1String("MP3 - 1"))) {
            match = row;
            break;
        }
    }
    ASSERT_TRUE(match) << "no row of an MP3 preset in the search pop-up";
    EXPECT_TRUE(Description(match).contains(QLatin1String("MP3"))) << Description(match).toStdString();
}

TEST_F(AccessibilityInXServer, AFirstStartInvitesToTheTourWhichStepsOnAndCanBeSkipped)
{
    // Started without files and in a home folder just made, so the program finds no settings of an
    // earlier run: that is what makes this a first start.
    Start({});
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";

    // The empty list's page carries the invitation.
    const Node start = WaitFor(
        [&]() -> Node {
            // The button has to be showing and not merely present in the tree, because the press
            // below is meant for something a user could see.
            const Node button = Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("LET'S GO!")));
            return button && Has(button, ATSPI_STATE_SHOWING) ? button : nullptr;
        },
        StartTimeoutMs);
    ASSERT_TRUE(start) << "no \"LET'S GO!\" button on a first start";
    EXPECT_TRUE(Find(
        application, Named(ATSPI_ROLE_LABEL, QStringLiteral("Learn how to use the program in a few simple steps."))));
    QThread::msleep(500);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/tutorial-invitation.png"));

    ASSERT_TRUE(DoAction(start, QStringLiteral("Press")));
    // Null both when the button is missing and when it is hidden, so the same helper serves to
    // wait for the tour and to see that it has closed.
    const auto showing = [&](const QString& name) -> Node {
        const Node button = Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, name));
        return button && Has(button, ATSPI_STATE_SHOWING) ? button : nullptr;
    };
    const Node next = WaitFor([&] { return showing(QStringLiteral("Next")); }, 10000);
    ASSERT_TRUE(next) << "the tour did not open";
    const Node first = Find(application, NamedStartingWith(ATSPI_ROLE_LABEL, QStringLiteral("1 of ")));
    ASSERT_TRUE(first) << "no step counter";
    // "1 of " is five characters long, so "1 of 7" leaves "7". The total is read from the program
    // instead of being fixed here, and steps may be added to the tour; fewer than three fail the
    // next check, as does text that is no number, which converts to 0.
    const QString steps = Name(first).mid(5);
    EXPECT_GE(steps.toInt(), 3) << Name(first).toStdString();
    QThread::msleep(500);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/tutorial-step-1.png"));

    ASSERT_TRUE(DoAction(next, QStringLiteral("Press")));
    // The label has to carry the same total as before: after "1 of 7" only "2 of 7" is accepted.
    EXPECT_TRUE(
        WaitFor([&] { return Find(application, Named(ATSPI_ROLE_LABEL, QStringLiteral("2 of ") + steps)); }, 5000))
        << "Next did not go on";
    QThread::msleep(300);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/tutorial-step-2.png"));

    const Node skip = showing(QStringLiteral("Skip tour"));
    ASSERT_TRUE(skip);
    ASSERT_TRUE(DoAction(skip, QStringLiteral("Press")));
    QElapsedTimer timer;
    timer.start();
    // Polls for the button to go, for five seconds at most. The check after the loop asks once
    // more, so it fails if the wait ran out with the tour still open.
    while (showing(QStringLiteral("Next")) && timer.elapsed() < 5000) {
        QThread::msleep(100);
    }
    EXPECT_FALSE(showing(QStringLiteral("Next"))) << "the tour is still open after Skip";
    // The hint under the help button follows the tour the first time.
    EXPECT_TRUE(WaitFor(
        [&]() -> Node {
            // The hint's label is matched by its whole text and must be showing, since a label
            // that waits hidden in the tree would prove nothing.
            const Node hint = Find(application,
                Named(ATSPI_ROLE_LABEL,
                    QStringLiteral("Click on the question button after adding files if you need help.")));
            return hint && Has(hint, ATSPI_STATE_SHOWING) ? hint : nullptr;
        },
        5000));
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/tutorial-help-hint.png"));
}

namespace {

// Every name and description of the tree below node, after its role, to a bounded depth.
void CollectSpoken(const Node& node, std::vector<std::pair<QString, QString>>& spoken, int depth = 0)
{
    if (!node || depth > 40) {
        return;
    }
    // The role is kept in words for the failure message, where it helps to find the control the
    // text belongs to.
    const QString role = Take(atspi_accessible_get_role_name(node.get(), nullptr));
    // The application itself is named by its executable, not by a text of the program.
    if (Role(node) != ATSPI_ROLE_APPLICATION) {
        // Name and description are stored as separate entries, so that a message quotes just the
        // one at fault. Blank texts are dropped; repeated ones are kept, as each belongs to its
        // own object.
        for (const QString& text : { Name(node), Description(node) }) {
            if (!text.trimmed().isEmpty()) {
                spoken.emplace_back(role, text);
            }
        }
    }
    for (const Node& child : Children(node)) {
        CollectSpoken(child, spoken, depth + 1);
    }
}

// The Latin words of a text that are neither names of products, formats, codecs and units nor
// the user's own file names; a word with a digit is a codec, a size or a model ("h264", "1080p").
QStringList EnglishWords(QString text, const QStringList& fileNames)
{
    // The caller lists a full file name before the same name without extension. The other way
    // round, removing "Holiday clip" first would leave ".mp4" of "Holiday clip.mp4" behind, and an
    // extension without a digit would then be reported as an English word.
    for (const QString& name : fileNames) {
        text.remove(name);
    }
    // Folders are the user's; the language menu lists English by its own name.
    text.remove(QRegularExpression(QStringLiteral("(?:^|\\s)/\\S*")));
    text.remove(QStringLiteral("American English"));
    // Compared as whole words and with letter case, so "Opus" passes and "Video" does not. A
    // product or format name newly shown by the program has to be added here unless it contains a
    // digit.
    static const QStringList same { "MediaOstrel", "Zelmar", "MP4", "MKV", "AVI", "MOV", "WebM", "WMV", "FLV", "OGV",
        "MPEG", "TS", "GIF", "MP3", "AAC", "M4A", "FLAC", "WAV", "OGG", "Vorbis", "Opus", "AIFF", "WMA", "JPEG", "PNG",
        "BMP", "TIFF", "WebP", "HEVC", "H", "Xvid", "Theora", "Sorenson", "QuickTime", "DVD", "HD", "Full", "SD", "K",
        "PAL", "NTSC", "VCD", "Apple", "Lossless", "Samsung", "Google", "Android", "PlayStation", "Xbox", "Nintendo",
        "YouTube", "Vimeo", "Facebook", "Instagram", "TikTok", "Twitter", "iPhone", "iPad", "Pro", "iPod", "TV",
        "Galaxy", "Tab", "Smart", "Pixel", "Chromecast", "LG", "Sony", "Bravia", "Series", "One", "Switch", "CBR",
        "VBR", "USB", "AI", "x", "aac", "eng", "und", "mp", "S", "X", "Visual", "CD", "WEBM", "opus", "mjpeg", "gif",
        "vorbis", "flac", "pcm_s16le", "theora", "mpeg4" };
    QStringList english;
    // A word is a run of Latin letters, digits and underscores with at least one letter; Cyrillic
    // letters end it. In "1080p 128 video" the words are "1080p" and "video": the first passes for
    // its digit, the plain number is no word at all, and "video" is reported.
    QRegularExpressionMatchIterator words
        = QRegularExpression(QStringLiteral("[A-Za-z0-9_]*[A-Za-z][A-Za-z0-9_]*")).globalMatch(text);
    while (words.hasNext()) {
        const QString word = words.next().captured();
        if (!word.contains(QRegularExpression(QStringLiteral("\\d"))) && !same.contains(word)) {
            english.append(word);
        }
    }
    return english;
}

} // namespace

// Started on a Russian desktop, the window a screen reader reads is Russian throughout: the
// window, its file rows (one good, one that cannot be opened), the preset tabs and their tiles.
TEST_F(AccessibilityInXServer, OnARussianDesktopEveryNameAndDescriptionIsRussian)
{
    Start({ clip, damaged }, QStringLiteral("ru_RU.UTF-8"));
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    const Node list = WaitFor(
        [&]() -> Node {
            // Looking for the list by its Russian name already requires the translation to be
            // loaded: a window left in English ends here, after the time has run out.
            const Node found = Find(application, Named(ATSPI_ROLE_LIST, QString::fromUtf8("Файлы")));
            if (!found) {
                return nullptr;
            }
            const std::vector<Node> rows = Children(found);
            if (rows.size() != 2) {
                return nullptr;
            }
            for (const Node& row : rows) {
                // Read once and kept, so both conditions judge the same text; the description can
                // change between two questions while the file is analysed.
                const QString description = Description(row);
                if (description.isEmpty() || description.contains(QString::fromUtf8("Анализ"))) {
                    return nullptr;
                }
            }
            return found;
        },
        StartTimeoutMs);
    ASSERT_TRUE(list) << "no list \"Файлы\" with both files analysed";
    QThread::msleep(500);
    QDir().mkpath(Screenshots);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/russian-window.png"));

    std::vector<std::pair<QString, QString>> spoken;
    CollectSpoken(application, spoken);
    // The loop below passes over an empty collection without a single check. This bound makes sure
    // that a real part of the window was read.
    ASSERT_GT(spoken.size(), 20u);
    const QStringList fileNames { QFileInfo(clip).fileName(), QFileInfo(clip).completeBaseName(),
        QFileInfo(damaged).fileName(), QFileInfo(damaged).completeBaseName() };
    for (const auto& [role, text] : spoken) {
        // What remains after names, formats and paths are taken out must be nothing. EXPECT
        // instead of ASSERT lets one run list all untranslated texts.
        const QStringList english = EnglishWords(text, fileNames);
        EXPECT_TRUE(english.isEmpty()) << role.toStdString() << " \"" << text.toStdString() << "\" has "
                                       << english.join(QLatin1Char(' ')).toStdString();
    }
}

// Chosen from the language menu while the window is open, Russian reaches what was built in
// English: the theme entries of the settings menu and the file row.
TEST_F(AccessibilityInXServer, RussianChosenFromTheMenuRenamesTheThemesAndTheRow)
{
    Start({ clip });
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    // Looked up without asking that it is shown, since the menu it belongs to has not been opened;
    // it is then pressed while closed.
    const Node russian = WaitFor(
        [&] { return Find(application, Named(ATSPI_ROLE_MENU_ITEM, QString::fromUtf8("Русский"))); }, StartTimeoutMs);
    ASSERT_TRUE(russian) << "the language menu does not list \"Русский\"";
    // The list must stand there in English before the switch. Otherwise the row could be built
    // after it, in Russian from the start, and the test would not show that existing texts are
    // renamed.
    ASSERT_TRUE(
        WaitFor([&] { return Find(application, Named(ATSPI_ROLE_LIST, QStringLiteral("Files"))); }, StartTimeoutMs));
    // The second action is tried only when the first is not offered or fails, so the entry is not
    // activated twice.
    ASSERT_TRUE(DoAction(russian, QStringLiteral("Press")) || DoAction(russian, QStringLiteral("Click")));
    ASSERT_TRUE(WaitFor([&] { return Find(application, Named(ATSPI_ROLE_LIST, QString::fromUtf8("Файлы"))); }, 10000));
    // The row was built under its English texts, so this button shows that the change reached it.
    EXPECT_TRUE(Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, QString::fromUtf8("Переименовать выходной файл"))));

    // The settings menu, opened, offers the themes by their Russian names.
    const Node settings = Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, QString::fromUtf8("Настройки")));
    ASSERT_TRUE(settings) << "no settings button named in Russian";
    // A button with a menu: clicked as a person does.
    const QRect place = Extents(settings);
    ASSERT_TRUE(place.isValid());
    Click(place.center());
    const Node dark
        = WaitFor([&] { return Find(application, Named(ATSPI_ROLE_MENU_ITEM, QString::fromUtf8("Тёмная"))); }, 10000);
    // The pause and the picture come before the check of dark, so that a failed run leaves a
    // picture of the menu as well.
    QThread::msleep(300);
    QDir().mkpath(Screenshots);
    Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/russian-settings-menu.png"));
    EXPECT_TRUE(dark) << "the theme entries are not in Russian";
    EXPECT_TRUE(Find(application, Named(ATSPI_ROLE_MENU_ITEM, QString::fromUtf8("Светлая"))));
    // The English name has to be gone: this tells renamed entries from Russian ones added beside
    // the old.
    EXPECT_FALSE(Find(application, Named(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Dark"))));
    Press(QStringLiteral("Escape"));
}

namespace {

bool SetValue(const Node& node, double value)
{
    // A null node is allowed and answers false, so a lookup can be passed in directly. True means
    // the request was taken; whether the control accepted exactly this number is not read back.
    AtspiValue* values = node ? atspi_accessible_get_value_iface(node.get()) : nullptr;
    if (!values) {
        return false;
    }
    const bool done = atspi_value_set_current_value(values, value, nullptr);
    g_object_unref(values);
    return done;
}

double ValueOf(const Node& node)
{
    AtspiValue* values = node ? atspi_accessible_get_value_iface(node.get()) : nullptr;
    if (!values) {
        // Stands for a control that is missing or has no value. It cannot be told from a control
        // whose value really is -1.
        return -1.0;
    }
    const double value = atspi_value_get_current_value(values, nullptr);
    g_object_unref(values);
    return value;
}

double MaximumOf(const Node& node)
{
    AtspiValue* values = node ? atspi_accessible_get_value_iface(node.get()) : nullptr;
    if (!values) {
        return -1.0;
    }
    // In the control's own unit, which the tests need not know: they only take a share of it, such
    // as half of the timeline.
    const double value = atspi_value_get_maximum_value(values, nullptr);
    g_object_unref(values);
    return value;
}

bool SetText(const Node& node, const char* text)
{
    AtspiEditableText* editable = node ? atspi_accessible_get_editable_text_iface(node.get()) : nullptr;
    if (!editable) {
        return false;
    }
    // Replaces the whole content instead of adding to it. AT-SPI expects the text in UTF-8.
    const bool done = atspi_editable_text_set_text_contents(editable, text, nullptr);
    g_object_unref(editable);
    return done;
}

// What a person can see: the object and every one above it are shown.
std::function<bool(const Node&)> Shown(const std::function<bool(const Node&)>& matches)
{
    // The state is asked only of objects that already match, which saves a bus call for all the
    // others. The matcher is captured by value, as the result is used after this call has
    // returned.
    return [matches](const Node& node) { return matches(node) && Has(node, ATSPI_STATE_SHOWING); };
}

std::function<bool(const Node&)> ShownNamed(AtspiRole role, const QString& name)
{
    return Shown(Named(role, name));
}

// What a label names, by the label's relation: a combo box is named by its choice and read with
// its label that way.
Node LabelledBy(const Node& label)
{
    Node target;
    GArray* relations = label ? atspi_accessible_get_relation_set(label.get(), nullptr) : nullptr;
    // The first target of the first "label for" relation is taken, and the search ends there.
    // Without a label, or without such a relation, the result is null, which the caller asserts
    // on.
    for (guint i = 0; relations && i < relations->len && !target; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABEL_FOR
            && atspi_relation_get_n_targets(relation) > 0) {
            target = Hold(atspi_relation_get_target(relation, 0));
        }
    }
    if (relations) {
        // The relations are released one by one and then the array that held them; the target
        // stays valid because it is held by a reference of its own.
        for (guint i = 0; i < relations->len; ++i) {
            g_object_unref(g_array_index(relations, AtspiRelation*, i));
        }
        g_array_free(relations, TRUE);
    }
    return target;
}

// The editor's tool bar: the page tabs that stand beside "Trim".
std::vector<Node> ToolTabs(const Node& editor)
{
    const Node trim = Find(editor, Named(ATSPI_ROLE_PAGE_TAB, QStringLiteral("Trim")));
    if (!trim) {
        return {};
    }
    // Going up from one known tab and down again finds the bar without relying on a name for it.
    // The tabs keep the order in which the bar lists them, which the test compares.
    const Node bar = Hold(atspi_accessible_get_parent(trim.get(), nullptr));
    std::vector<Node> tabs;
    for (const Node& child : Children(bar)) {
        if (Role(child) == ATSPI_ROLE_PAGE_TAB) {
            tabs.push_back(child);
        }
    }
    return tabs;
}

} // namespace

// A screen reader's user edits a file through the accessibility bus alone, with no pointer: the
// row's Edit opens the editor, each tool is opened from the tool bar, a value is changed through
// the tool's named controls, Apply marks the tool as holding an edit, Done closes the editor, and
// the row's applied edits list them and take one off.
TEST_F(AccessibilityInXServer, TheEditorIsUsedThroughTheBusAlone)
{
    // A clip with audio and a subtitle track, so that the audio and subtitle tools have something
    // to work on. The second file stays free of edits until the first editor is closed, and shows
    // that edits do not pass from one file to the other.
    Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::MkvTwoAudioSubtitle);
    spec.seconds = 3.0;
    spec.fileName = "Editor clip.mkv";
    const QString edited = QString::fromStdString(media.Make(spec));
    Zelmar::Test::VideoSpec steadySpec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
    steadySpec.seconds = 2.0;
    steadySpec.fileName = "Steady clip.mp4";
    const QString steady = QString::fromStdString(media.Make(steadySpec));
    Start({ edited, steady });
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    QDir().mkpath(Screenshots);
    // Each picture is taken after a short pause for painting and is named after its step, as in
    // editor-bus-crop.png.
    const auto screenshot = [](const QString& name) {
        QThread::msleep(300);
        Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/editor-bus-%1.png").arg(name));
    };

    // The row of a file, once both are analysed, and the editor its Edit button opens.
    const auto rowOf = [&](const QString& name) -> Node {
        // Answers only when both rows are present and analysed, even though one is asked for: an
        // Edit pressed during the analysis would meet a row that is still changing.
        const Node list = Find(application, Named(ATSPI_ROLE_LIST, QStringLiteral("Files")));
        if (!list) {
            return nullptr;
        }
        const std::vector<Node> rows = Children(list);
        if (rows.size() != 2) {
            return nullptr;
        }
        for (const Node& row : rows) {
            if (Description(row).isEmpty() || Description(row).contains(QLatin1String("Analyzing"))) {
                return nullptr;
            }
        }
        for (const Node& row : rows) {
            if (Name(row) == name) {
                return row;
            }
        }
        return nullptr;
    };
    const auto windowTitled = [&](const QString& title) -> Node {
        for (const Node& window : Children(application)) {
            if (Name(window) == title && Has(window, ATSPI_STATE_SHOWING)) {
                return window;
            }
        }
        return nullptr;
    };
    // The row is named without the extension, the editor's window with it, hence two names. Null
    // covers three cases: no finished row, no Edit action, or no window within 20 seconds.
    const auto openEditor = [&](const QString& rowName, const QString& title) -> Node {
        const Node row = WaitFor([&] { return rowOf(rowName); }, StartTimeoutMs);
        if (!row
            || !DoAction(Find(row, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Edit"))), QStringLiteral("Press"))) {
            return nullptr;
        }
        return WaitFor([&] { return windowTitled(title); }, 20000);
    };

    Node editor = openEditor(QStringLiteral("Editor clip"), QStringLiteral("Editor clip.mkv"));
    ASSERT_TRUE(editor) << "the row's Edit action opened no editor: "
                        << Names(Children(application)).join(QStringLiteral(" | ")).toStdString();
    // Not const, because the second editor's tabs are put into the same variable later. The
    // helpers below capture tabs and editor by reference and so work on whichever editor is open
    // at the time. They must not be called between two editors, when both still refer to the
    // closed one.
    std::vector<Node> tabs = ToolTabs(editor);
    ASSERT_EQ(Names(tabs),
        (QStringList {
            "Adjust audio", "Adjust video", "Effects", "Stabilize", "Subtitles", "Watermark", "Crop", "Trim" }));
    const auto tab = [&tabs](const QString& name) {
        for (const Node& each : tabs) {
            if (Name(each) == name) {
                return each;
            }
        }
        return Node();
    };
    // Toggle only asks for the tool; it counts as open once its tab reports being checked. A tool
    // name that is not on the bar gives a null tab, so it must be one of the names compared above.
    const auto open = [&](const QString& tool) {
        return DoAction(tab(tool), QStringLiteral("Toggle"))
            && WaitFor([&]() -> Node { return Has(tab(tool), ATSPI_STATE_CHECKED) ? tab(tool) : nullptr; }, 15000);
    };
    const auto shown = [&](AtspiRole role, const QString& name) {
        return WaitFor([&] { return Find(editor, ShownNamed(role, name)); }, 15000);
    };
    // Apply, offered once the change reached the working copy, marks the tool on the tool bar.
    const auto apply = [&](const QString& tool) -> ::testing::AssertionResult {
        // Apply is looked up afresh at each poll and must be enabled as well as shown, since the
        // value just set may take a moment to arrive and the button is of no use before that.
        const Node button = WaitFor(
            [&]() -> Node {
                const Node found = Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Apply")));
                return found && Has(found, ATSPI_STATE_ENABLED) ? found : nullptr;
            },
            15000);
        if (!button) {
            return ::testing::AssertionFailure() << "Apply is not offered after the change of " << tool.toStdString();
        }
        if (!DoAction(button, QStringLiteral("Press"))) {
            return ::testing::AssertionFailure() << "Apply has no Press action";
        }
        // The proof is the description of the tool's tab, not the press: "Edit applied" has to
        // appear there. The result carries a message of its own for each stage, so a failure tells
        // which one was missed.
        if (!WaitFor(
                [&]() -> Node { return Description(tab(tool)) == QLatin1String("Edit applied") ? tab(tool) : nullptr; },
                15000)) {
            return ::testing::AssertionFailure()
                << "the tool bar does not say " << tool.toStdString() << " holds an edit";
        }
        return ::testing::AssertionSuccess();
    };

    struct ToolStep {
        QString tool;
        std::function<void()> change;
    };
    // The changes run in this order, with Trim last because it is left by opening Crop again. An
    // ASSERT inside a change leaves only that lambda; the loop then goes on to the tool's apply,
    // which has to fail for the test to stop.
    const std::vector<ToolStep> steps {
        { QStringLiteral("Adjust audio"),
            [&] {
                const Node volume = shown(ATSPI_ROLE_SPIN_BUTTON, QStringLiteral("Volume"));
                ASSERT_TRUE(volume) << "no volume box named on the audio page";
                EXPECT_TRUE(Find(editor, ShownNamed(ATSPI_ROLE_SLIDER, QStringLiteral("Volume"))));
                ASSERT_TRUE(SetValue(volume, 150));
            } },
        { QStringLiteral("Adjust video"),
            [&] {
                const Node brightness = shown(ATSPI_ROLE_SPIN_BUTTON, QStringLiteral("Brightness"));
                ASSERT_TRUE(brightness) << "no brightness box named on the video page";
                ASSERT_TRUE(SetValue(brightness, 40));
            } },
        { QStringLiteral("Effects"),
            [&] {
                const Node wood = shown(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Wood"));
                ASSERT_TRUE(wood) << "no look named Wood";
                ASSERT_TRUE(DoAction(wood, QStringLiteral("Toggle")));
                EXPECT_TRUE(WaitFor([&]() -> Node { return Has(wood, ATSPI_STATE_CHECKED) ? wood : nullptr; }, 10000));
            } },
        { QStringLiteral("Subtitles"),
            [&] {
                // The combo box carries the name of its current choice, which changes, so it is
                // reached through its label. The track is then looked for among the box's own
                // items, without opening its list.
                const Node burn = LabelledBy(shown(ATSPI_ROLE_LABEL, QStringLiteral("Burn in")));
                ASSERT_TRUE(burn) << "no burn-in choice labelled on the subtitles page";
                ASSERT_EQ(Role(burn), ATSPI_ROLE_COMBO_BOX);
                const Node track = Find(burn, NamedStartingWith(ATSPI_ROLE_LIST_ITEM, QStringLiteral("Track 1")));
                ASSERT_TRUE(track) << "the burn-in choice offers no track of the file";
                ASSERT_TRUE(DoAction(track, QStringLiteral("Press")));
            } },
        { QStringLiteral("Watermark"),
            [&] {
                const Node text = shown(ATSPI_ROLE_TEXT, QStringLiteral("Caption text"));
                ASSERT_TRUE(text) << "no caption text field named";
                ASSERT_TRUE(SetText(text, "Read aloud"));
            } },
        { QStringLiteral("Crop"),
            [&] {
                const Node width = shown(ATSPI_ROLE_SPIN_BUTTON, QStringLiteral("Crop width"));
                ASSERT_TRUE(width) << "no crop width box named";
                EXPECT_TRUE(Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Crop frame orientation"))));
                // Set relative to the present width, so the clip's size need not be known here: a
                // width of 320 becomes 280. Writing back the same number would be no change and
                // nothing to apply.
                ASSERT_TRUE(SetValue(width, ValueOf(width) - 40));
            } },
        { QStringLiteral("Trim"),
            [&] {
                // Half way along the timeline, cut, and the first segment deleted.
                const Node timeline = shown(ATSPI_ROLE_SLIDER, QStringLiteral("Timeline"));
                ASSERT_TRUE(timeline);
                // Half of the maximum lies inside the clip, with something to keep on both sides.
                // Cut is then awaited until it is enabled, because the position has to reach the
                // page first.
                ASSERT_TRUE(SetValue(timeline, MaximumOf(timeline) / 2));
                const Node cut = WaitFor(
                    [&]() -> Node {
                        const Node found = Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Cut")));
                        return found && Has(found, ATSPI_STATE_ENABLED) ? found : nullptr;
                    },
                    10000);
                ASSERT_TRUE(cut) << "Cut is not offered half way along";
                ASSERT_TRUE(DoAction(cut, QStringLiteral("Press")));
                const Node first = WaitFor(
                    [&] {
                        // The comma belongs to the search: without it "Segment 10" would match
                        // too.
                        return Find(
                            editor, Shown(NamedStartingWith(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Segment 1,"))));
                    },
                    10000);
                ASSERT_TRUE(first) << "no first segment after the cut";
                EXPECT_TRUE(Name(first).contains(QLatin1String(".")))
                    << "the segment's times are not to the millisecond: " << Name(first).toStdString();
                ASSERT_TRUE(DoAction(Find(first, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Delete this segment."))),
                    QStringLiteral("Press")));
                EXPECT_TRUE(WaitFor(
                    [&] {
                        // Searched for again from the editor instead of reading the node already
                        // held, so the check does not depend on the page keeping the same object
                        // after the deletion. The name must keep its start and gain ", deleted" at
                        // its end.
                        return Find(editor, Shown([](const Node& node) {
                            return Role(node) == ATSPI_ROLE_CHECK_BOX
                                && Name(node).startsWith(QLatin1String("Segment 1,"))
                                && Name(node).endsWith(QLatin1String(", deleted"));
                        }));
                    },
                    10000))
                    << "the deleted segment does not say so";
            } },
    };
    for (const ToolStep& step : steps) {
        SCOPED_TRACE(step.tool.toStdString());
        // The assertion stops the test here, because a change made on the wrong page would only
        // lead to misleading failures.
        ASSERT_TRUE(open(step.tool)) << "the tool bar's Toggle did not open " << step.tool.toStdString();
        step.change();
        screenshot(step.tool.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        if (step.tool == QLatin1String("Trim")) {
            // The trim page has no Apply: leaving the tool writes its segments.
            EXPECT_FALSE(Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Apply"))))
                << "the trim page offers Apply";
            // Any other tool would do; switching away is what writes the segments. The mark on the
            // Trim tab is then awaited like the one that Apply gives.
            ASSERT_TRUE(open(QStringLiteral("Crop")));
            EXPECT_TRUE(WaitFor(
                [&]() -> Node {
                    return Description(tab(step.tool)) == QLatin1String("Edit applied") ? editor : nullptr;
                },
                15000))
                << "leaving the trim tool did not apply its segments";
            // Passes over the apply below, which would wait for a button this page does not have.
            continue;
        }
        ASSERT_TRUE(apply(step.tool));
        EXPECT_TRUE(Find(editor, ShownNamed(ATSPI_ROLE_LABEL, QStringLiteral("Changes applied successfully"))));
    }
    for (const Node& each : tabs) {
        // Compares two truths: the description is empty exactly for Stabilize, the one tool left
        // out of the steps. An edit that is missing and a mark that should not be there both fail.
        EXPECT_EQ(Description(each).isEmpty(), Name(each) == QLatin1String("Stabilize")) << Name(each).toStdString();
    }
    ASSERT_TRUE(
        DoAction(Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Done"))), QStringLiteral("Press")));
    ASSERT_TRUE(WaitFor(
        [&]() -> Node { return windowTitled(QStringLiteral("Editor clip.mkv")) ? nullptr : application; }, 15000))
        << "Done left the editor open";

    // The other file: nothing of the first one's edits marks its tools; its stabiliser is applied.
    editor = openEditor(QStringLiteral("Steady clip"), QStringLiteral("Steady clip.mp4"));
    ASSERT_TRUE(editor) << "no editor for the second file";
    // The old nodes belong to the closed editor; from here on tab() must find those of the new
    // one.
    tabs = ToolTabs(editor);
    ASSERT_EQ(tabs.size(), 8u);
    for (const Node& each : tabs) {
        // Checked before anything is changed in this editor, when each mark could only come from
        // the other file.
        EXPECT_TRUE(Description(each).isEmpty()) << Name(each).toStdString() << " is marked on a file without edits";
    }
    ASSERT_TRUE(open(QStringLiteral("Stabilize")));
    const Node shakiness = shown(ATSPI_ROLE_SPIN_BUTTON, QStringLiteral("Shakiness"));
    ASSERT_TRUE(shakiness) << "no shakiness box named on the stabiliser's page";
    ASSERT_TRUE(SetValue(shakiness, 7));
    ASSERT_TRUE(apply(QStringLiteral("Stabilize")));
    ASSERT_TRUE(
        DoAction(Find(editor, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Done"))), QStringLiteral("Press")));
    ASSERT_TRUE(WaitFor(
        [&]() -> Node { return windowTitled(QStringLiteral("Steady clip.mp4")) ? nullptr : application; }, 15000));

    // The first row lists its edits, and takes the trim off at the screen reader's word.
    const Node row = rowOf(QStringLiteral("Editor clip"));
    ASSERT_TRUE(row);
    const Node star = WaitFor(
        [&] { return Find(row, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Applied edits"))); }, 10000);
    ASSERT_TRUE(star) << "the row shows no applied edits button";
    screenshot(QStringLiteral("row"));
    ASSERT_TRUE(DoAction(star, QStringLiteral("Press")));
    const auto editsList = [&]() -> Node {
        for (const Node& window : Children(application)) {
            // The pop-up is recognised by the label inside it and not by a window name. The list
            // is looked for in that window only, so the file list of the main window cannot be
            // taken for it.
            if (Has(window, ATSPI_STATE_SHOWING)
                && Find(window, Named(ATSPI_ROLE_LABEL, QStringLiteral("Applied effects:")))) {
                return Find(window, [](const Node& node) { return Role(node) == ATSPI_ROLE_LIST; });
            }
        }
        return nullptr;
    };
    const Node edits = WaitFor(editsList, 10000);
    ASSERT_TRUE(edits) << "the applied edits pop-up is not among the windows";
    screenshot(QStringLiteral("applied-edits"));
    const QStringList listed = Names(Children(edits));
    for (const char* expected :
        { "Trim", "Adjust audio", "Adjust video", "Effects", "Subtitles", "Watermark", "Crop" }) {
        EXPECT_TRUE(listed.contains(QLatin1String(expected)))
            << expected << " is not among " << listed.join(QStringLiteral(", ")).toStdString();
    }
    Node trim;
    for (const Node& item : Children(edits)) {
        // Keeps the entry named Trim while running through the others; null remains if there is
        // none.
        trim = Name(item) == QLatin1String("Trim") ? item : trim;
    }
    ASSERT_TRUE(trim);
    // Pressing the entry chooses it, and Remove then acts on that choice, so the order of the two
    // presses matters.
    ASSERT_TRUE(DoAction(trim, QStringLiteral("Press")));
    const Node remove = Find(application, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Remove")));
    ASSERT_TRUE(remove);
    ASSERT_TRUE(DoAction(remove, QStringLiteral("Press")));
    EXPECT_TRUE(WaitFor(
        [&]() -> Node {
            // Fetched anew at each poll, because the pop-up may rebuild its list. A list that
            // cannot be found counts as not yet: the trim must be missing from a list that is
            // really there.
            const Node now = editsList();
            return now && !Names(Children(now)).contains(QStringLiteral("Trim")) ? now : nullptr;
        },
        10000))
        << "Remove left the trim in the list";
    Press(QStringLiteral("Escape"));
}

// ---- The window without a pointer: rows that come into view, menus, the save without converting ----

namespace {

// The same window, read by a screen reader that has no pointer to help it.
class WithoutPointerInXServer : public AccessibilityInXServer {
protected:
    // The list named "Files" once it holds that many rows, none of them still analysed.
    Node AnalysedList(const Node& application, size_t count)
    {
        // The row count must be exact, so a list that is still filling up is not accepted early.
        // An empty description counts as unfinished, like one that says the file is being
        // analysed.
        return WaitFor(
            [&]() -> Node {
                const Node list = Find(application, Named(ATSPI_ROLE_LIST, QStringLiteral("Files")));
                if (!list) {
                    return nullptr;
                }
                const std::vector<Node> rows = Children(list);
                if (rows.size() != count) {
                    return nullptr;
                }
                for (const Node& row : rows) {
                    if (Description(row).isEmpty() || Description(row).contains(QLatin1String("Analyzing"))) {
                        return nullptr;
                    }
                }
                return list;
            },
            StartTimeoutMs);
    }

    // The open pop-up menu that lists the entry, shown.
    Node OpenMenuWith(const Node& application, const QString& entry)
    {
        // Both the menu and the entry in it must be showing, so an entry that is listed but not
        // drawn is not enough. When no such menu is open, the call takes the full ten seconds
        // before it answers null.
        return WaitFor(
            [&]() -> Node {
                for (const Node& window : Children(application)) {
                    if (Role(window) == ATSPI_ROLE_POPUP_MENU && Has(window, ATSPI_STATE_SHOWING)) {
                        if (Find(window, ShownNamed(ATSPI_ROLE_MENU_ITEM, entry))) {
                            return window;
                        }
                    }
                }
                return nullptr;
            },
            10000);
    }

    // Hides the function of the same name in XServerSession.h: inside these tests Screenshot takes
    // the whole screen and needs no window id.
    void Screenshot(const QString& name)
    {
        QThread::msleep(300);
        QDir().mkpath(Screenshots);
        Gui().primaryScreen()->grabWindow(0).save(Screenshots + QStringLiteral("/without-pointer-%1.png").arg(name));
    }
};

// The rows in the list's view that still show their loading page: no Edit to reach.
QStringList RowsInViewNotBuilt(const Node& list)
{
    QStringList waiting;
    const QRect view = Extents(list);
    for (const Node& row : Children(list)) {
        const QRect place = Extents(row);
        // A row counts as in view even when only an edge of it is, since that edge is drawn too.
        // The Edit button tells a built row from one that still shows its loading page.
        if (place.intersects(view) && !Find(row, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Edit")))) {
            waiting.append(Name(row));
        }
    }
    return waiting;
}

} // namespace

// Eight files, and the preset panel folded away: the rows that the list's growth brings into view
// are built, their Edit there to press; the keyboard's End and Home bring the rows they choose into
// view, built as well.
TEST_F(WithoutPointerInXServer, RowsThatComeIntoViewAreBuiltAndTheListFollowsTheKeyboard)
{
    QStringList files;
    // Enough rows that they do not all fit beside the open panel; the check further down confirms
    // it. The files are named p1.mp4 to p8.mp4, short names that keep failure messages readable.
    for (int i = 1; i <= 8; ++i) {
        Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
        spec.fileName = QStringLiteral("p%1.mp4").arg(i).toStdString();
        files.append(QString::fromStdString(media.Make(spec)));
    }
    Start(files);
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    const Node list = AnalysedList(application, 8);
    ASSERT_TRUE(list) << "the list never held the eight analysed files";
    const std::vector<Node> rows = Children(list);

    // The panel opens with the files.
    const Node fold = WaitFor(
        [&] { return Find(application, ShownNamed(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Hide output formats"))); },
        StartTimeoutMs);
    ASSERT_TRUE(fold) << "no button folds the output formats away";
    // The precondition of the whole test: if the last row were in view already, the checks after
    // it would pass without any row having come into view.
    ASSERT_FALSE(Extents(rows.back()).intersects(Extents(list))) << "all rows fit: nothing comes into view";
    // The list grows over the folded panel.
    const int before = Extents(list).height();
    // The height is taken before the press and compared afterwards. The rows are looked at only
    // once the list has really grown, or the check could pass on the old, smaller view.
    ASSERT_TRUE(DoAction(fold, QStringLiteral("Press")));
    ASSERT_TRUE(WaitFor([&]() -> Node { return Extents(list).height() > before ? list : nullptr; }, 10000))
        << "the list did not grow over the folded panel";
    EXPECT_TRUE(WaitFor([&]() -> Node { return RowsInViewNotBuilt(list).isEmpty() ? list : nullptr; }, 15000))
        << "rows in view without their buttons: " << RowsInViewNotBuilt(list).join(QStringLiteral(", ")).toStdString();
    Screenshot(QStringLiteral("panel-folded"));

    // The list takes the keyboard's focus, and the keys go to the window it is in.
    ASSERT_TRUE(DoAction(list, QStringLiteral("SetFocus"))) << "the list cannot take the focus";
    // The pointer is only laid over the window, without a click that could choose a row. Where no
    // window manager has set the keyboard focus, X sends keys to the window under the pointer.
    const QPoint over = Extents(list).center();
    RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()) });
    const auto chosenInView = [&](size_t index) -> Node {
        // The rows are fetched anew because scrolling may change them. Three things must hold at
        // once: the row is selected, its centre lies inside the list, so a visible edge is not
        // enough, and its Edit button is built.
        const std::vector<Node> now = Children(list);
        if (now.size() <= index || !Has(now[index], ATSPI_STATE_SELECTED)) {
            return nullptr;
        }
        const QRect view = Extents(list);
        const QRect place = Extents(now[index]);
        return view.contains(place.center()) && Find(now[index], Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Edit")))
            ? now[index]
            : nullptr;
    };
    Press(QStringLiteral("End"));
    // Index 7 is the last of the eight rows, and Home below has to come back to index 0, which
    // scrolled away when End was pressed.
    EXPECT_TRUE(WaitFor([&] { return chosenInView(7); }, 10000)) << "End chose the last row out of view";
    Screenshot(QStringLiteral("end"));
    Press(QStringLiteral("Home"));
    EXPECT_TRUE(WaitFor([&] { return chosenInView(0); }, 10000)) << "Home chose the first row out of view";
}

// Add media and Settings are reached and opened without a pointer; every entry drawn is read where
// it is drawn, Language included after the whole window was read, and pressed through the bus.
TEST_F(WithoutPointerInXServer, TheMenusOpenFromTheBusAndTheirEntriesArePressed)
{
    Start({ clip });
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    ASSERT_TRUE(AnalysedList(application, 1));
    // As a screen reader does first: the whole window read once.
    std::vector<std::pair<QString, QString>> spoken;
    // The collected texts are not compared with anything; the reading itself is the point. It
    // touches the menus' entries before any menu was opened, and the entries must still be found
    // as shown afterwards.
    CollectSpoken(application, spoken);

    const Node addMedia = Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Add media")));
    ASSERT_TRUE(addMedia);
    EXPECT_TRUE(Has(addMedia, ATSPI_STATE_FOCUSABLE)) << "Add media cannot take the focus";
    ASSERT_TRUE(DoAction(addMedia, QStringLiteral("Press")));
    // The entry asked for also identifies the menu, as pop-up menus are matched here by role and
    // content, not by name.
    const Node addMenu = OpenMenuWith(application, QStringLiteral("Add folder"));
    ASSERT_TRUE(addMenu) << "Press on Add media opened no menu";
    Screenshot(QStringLiteral("add-media"));
    ASSERT_TRUE(DoAction(
        Find(addMenu, ShownNamed(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Add folder"))), QStringLiteral("Press")));
    const auto folderDialog = [&]() -> Node {
        for (const Node& window : Children(application)) {
            // The dialog's title is written "Add Folder", the menu entry "Add folder"; the
            // comparison minds the difference.
            if (Name(window) == QLatin1String("Add Folder") && Has(window, ATSPI_STATE_SHOWING)) {
                return window;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(WaitFor(folderDialog, 10000)) << "the Add folder entry opened no folder dialog: "
                                              << Names(Children(application)).join(QStringLiteral(" | ")).toStdString();
    Press(QStringLiteral("Escape"));
    // The dialog has to be gone before Settings is used, or the next menu would be opened while
    // another window is still in front.
    ASSERT_TRUE(WaitFor([&]() -> Node { return folderDialog() ? nullptr : application; }, 10000));

    const Node settings = Find(application, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Settings")));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(Has(settings, ATSPI_STATE_FOCUSABLE));
    // Opened by ShowMenu where Add media above was opened by Press, so both ways of opening a menu
    // from the bus are covered.
    ASSERT_TRUE(DoAction(settings, QStringLiteral("ShowMenu")));
    const Node settingsMenu = OpenMenuWith(application, QStringLiteral("Language"));
    ASSERT_TRUE(settingsMenu) << "ShowMenu on Settings opened no menu that shows Language";
    const Node language = Find(settingsMenu, ShownNamed(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Language")));
    // Language is an entry that leads to a submenu. The submenu is found as a pop-up menu of its
    // own, by an entry that only it is expected to show.
    ASSERT_TRUE(DoAction(language, QStringLiteral("Press")));
    const Node languages = OpenMenuWith(application, QString::fromUtf8("Русский"));
    ASSERT_TRUE(languages) << "Press on Language opened no submenu";
    Screenshot(QStringLiteral("language"));
    ASSERT_TRUE(DoAction(
        Find(languages, ShownNamed(ATSPI_ROLE_MENU_ITEM, QString::fromUtf8("Русский"))), QStringLiteral("Press")));
    EXPECT_TRUE(WaitFor([&] { return Find(application, Named(ATSPI_ROLE_LIST, QString::fromUtf8("Файлы"))); }, 10000))
        << "the Russian entry, pressed, did not switch the language";
    // Costs the full ten seconds when the menus have closed, and fails as soon as one is found
    // open. The entry can be asked for by the same name, because a language is listed under its
    // own name in any language.
    EXPECT_FALSE(OpenMenuWith(application, QString::fromUtf8("Русский"))) << "the menus stay open";
}

// The trim page's "Save without converting", used through the bus alone after a cut and a
// deleted segment: offered as it is drawn, pressed, and the file it writes holds the source's
// mono sound and picture as they were, packet for packet, over the kept part.
TEST_F(WithoutPointerInXServer, SavingWithoutConvertingKeepsTheSoundAsItWas)
{
    Zelmar::Test::VideoSpec spec = MediaFixture::SpecOf(Clip::Mp4H264Aac);
    // Four seconds make the numbers below simple: the cut at half way falls on 2.0, and the second
    // half runs from 2.0 to 4.0. Video can be copied without converting only from a keyframe on,
    // hence an interval set here and not left to the encoder. One channel at 44100 Hz makes any
    // change of the sound show in the comparison.
    spec.seconds = 4.0;
    spec.keyframeInterval = 25;
    spec.channels = 1;
    spec.sampleRate = 44100;
    spec.fileName = "Mono clip.mp4";
    const QString source = QString::fromStdString(media.Make(spec));
    Start({ source });
    const Node application = WaitFor([this] { return Application(); }, StartTimeoutMs);
    ASSERT_TRUE(application) << "the program never showed on the accessibility bus";
    const Node list = AnalysedList(application, 1);
    ASSERT_TRUE(list);
    ASSERT_TRUE(DoAction(
        Find(Children(list).front(), Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Edit"))), QStringLiteral("Press")));
    const Node editor = WaitFor(
        [&]() -> Node {
            for (const Node& window : Children(application)) {
                if (Name(window) == QLatin1String("Mono clip.mp4") && Has(window, ATSPI_STATE_SHOWING)) {
                    return window;
                }
            }
            return nullptr;
        },
        20000);
    ASSERT_TRUE(editor) << "the row's Edit opened no editor";
    const Node trim = WaitFor([&] { return Find(editor, Named(ATSPI_ROLE_PAGE_TAB, QStringLiteral("Trim"))); }, 15000);
    ASSERT_TRUE(trim);
    ASSERT_TRUE(DoAction(trim, QStringLiteral("Toggle")));
    // Waits until the control is both shown and enabled, and returns null after 15 seconds. Cut
    // and the save are offered only when the page is ready for them, so finding the button alone
    // would be too early.
    const auto enabled = [&](AtspiRole role, const QString& name) {
        return WaitFor(
            [&]() -> Node {
                const Node found = Find(editor, ShownNamed(role, name));
                return found && Has(found, ATSPI_STATE_ENABLED) ? found : nullptr;
            },
            15000);
    };
    // Half way along, cut, the first half deleted: the page copies what it keeps.
    const Node timeline
        = WaitFor([&] { return Find(editor, ShownNamed(ATSPI_ROLE_SLIDER, QStringLiteral("Timeline"))); }, 15000);
    ASSERT_TRUE(timeline);
    // Half of the timeline's maximum, which is 2.0 seconds into this clip whatever unit the slider
    // counts in.
    ASSERT_TRUE(SetValue(timeline, MaximumOf(timeline) / 2));
    const Node cut = enabled(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Cut"));
    ASSERT_TRUE(cut) << "Cut is not offered half way along";
    ASSERT_TRUE(DoAction(cut, QStringLiteral("Press")));
    const Node first = WaitFor(
        [&] { return Find(editor, Shown(NamedStartingWith(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Segment 1,")))); },
        10000);
    ASSERT_TRUE(first);
    ASSERT_TRUE(DoAction(
        Find(first, Named(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Delete this segment."))), QStringLiteral("Press")));

    // The picture is taken before the assertion, so that a save that is not offered can be seen as
    // well as read about.
    const Node save = enabled(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Save without converting"));
    Screenshot(QStringLiteral("save-offered"));
    ASSERT_TRUE(save) << "the save is not offered on the bus after the cut";
    ASSERT_TRUE(DoAction(save, QStringLiteral("Press")));
    Node said;
    const Node alert = WaitFor(
        [&]() -> Node {
            for (const Node& window : Children(application)) {
                if (Name(window) == QLatin1String("Save without converting") && Has(window, ATSPI_STATE_SHOWING)) {
                    // The window alone does not settle it: a label with "saved" must be in it, so
                    // a progress display under the same title is waited out. The label is kept in
                    // said for the checks after the wait.
                    said = Find(window, [](const Node& node) {
                        return Role(node) == ATSPI_ROLE_LABEL && Name(node).contains(QLatin1String("saved"));
                    });
                    return said ? window : nullptr;
                }
            }
            return nullptr;
        },
        60000);
    ASSERT_TRUE(alert) << "the save never said how it ended";
    Screenshot(QStringLiteral("saved"));
    const QString told = Name(said);
    ASSERT_TRUE(told.startsWith(QLatin1String("The kept part was saved without converting as:"))) << told.toStdString();
    // The message has the sentence on its first line and the path below it; section 1 is
    // everything after the first line break. A message without a second line gives an empty path,
    // which the next check turns down.
    const QString output = told.section(QLatin1Char('\n'), 1).trimmed();
    ASSERT_TRUE(QFileInfo::exists(output)) << output.toStdString();
    const Node ok = Find(alert, [](const Node& node) { return Role(node) == ATSPI_ROLE_PUSH_BUTTON; });
    // Closing the message is a courtesy and not part of what is tested, so a missing button does
    // not fail the test.
    if (ok) {
        DoAction(ok, QStringLiteral("Press"));
    }

    // Comes after everything that can be checked without ffprobe: the save was offered, was
    // reported and left a file. Only the comparison of the packets is given up.
    if (!Zelmar::Test::HasFfprobe()) {
        GTEST_SKIP() << "ffprobe is not installed (package ffmpeg; scripts/setup installs it): the saved file is "
                        "not measured";
    }
    const Zelmar::Test::FfprobeReport was = Zelmar::Test::RunFfprobe(source.toStdString());
    const Zelmar::Test::FfprobeReport is = Zelmar::Test::RunFfprobe(output.toStdString());
    ASSERT_TRUE(was.error.isEmpty()) << was.error.toStdString();
    ASSERT_TRUE(is.error.isEmpty()) << is.error.toStdString();
    for (const std::string type : { "video", "audio" }) {
        SCOPED_TRACE(type);
        // First is asked for both files before anything is read through it, since a stream missing
        // from either would leave a null to follow.
        ASSERT_TRUE(was.First(type) && is.First(type));
        EXPECT_EQ(is.First(type)->codec, was.First(type)->codec);
        EXPECT_EQ(is.First(type)->width, was.First(type)->width);
        EXPECT_EQ(is.First(type)->channels, was.First(type)->channels);
        EXPECT_EQ(is.First(type)->sampleRate, was.First(type)->sampleRate);
        // The source's packets from 2.0 to 4.0 seconds are the half that was kept. The saved
        // file's hashes must equal them one for one, in number and order, which a stream encoded
        // again would not give. The check for an empty list keeps two empty lists from counting as
        // equal.
        const std::vector<std::string> kept = was.Hashes(type, 2.0, 4.0);
        EXPECT_FALSE(kept.empty());
        EXPECT_TRUE(is.Hashes(type) == kept) << "the saved packets are not the source's over the kept half";
    }
    // The loop compares the two files with each other; the fixed 1 also makes sure that the source
    // really was mono, without which the comparison would say little.
    EXPECT_EQ(is.First("audio")->channels, 1) << "the mono sound came out with other channels";
}
