#include "Walker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Zelmar {
namespace Test {

namespace {

// Between two steps the event loop runs at least this long: what a step started (a repaint, a
// queued signal, a deferred deletion) is done before the next one looks at the window.
constexpr int kStepPauseMs = 15;
// How often a waiting walk looks again, and how long it waits for the window to settle or for a
// given step's control to appear.
constexpr int kPollMs = 20;
constexpr int kSettleBoundMs = 10000;
constexpr int kStableBoundMs = 3000;
// Steps the end of the walk may take in the questions that closing the main window asks.
constexpr int kFinishingSteps = 60;

// What a user types into a field: empty, short and long texts, numbers in and out of any range,
// other scripts, markup and format codes. No slashes: a file dialog's name field would take
// them for folders outside the walk's sandbox.
const char* const kTexts[] = { "", "a", "Holiday 2024", "0", "1", "-1", "42", "99999999", "3.75", "00:00:01.500",
    "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
    "   ", "%1 %2 %s %n", "<b>bold</b> &amp;", "..", "a\\b", "C:", "\"'",
    "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore et dolore "
    "magna aliqua ut enim ad minim veniam quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo" };

QString Clean(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('|'), QLatin1Char('_'));
    name.replace(QLatin1Char('='), QLatin1Char('_'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name.simplified();
}

QString ActionText(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

// An object's own name: its object name, else its class. Not its text or accessible name:
// those change with the language, which the walk may switch, and with what a row shows.
QString BaseName(const QObject* object)
{
    const QString name = object->objectName();
    return Clean(name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name);
}

QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The text inside the quotes of an argument, and what follows the closing quote.
QString Unquoted(const QString& argument, QString& rest)
{
    QString text;
    int i = argument.startsWith(QLatin1Char('"')) ? 1 : 0;
    for (; i < argument.size(); ++i) {
        const QChar c = argument.at(i);
        if (c == QLatin1Char('\\') && i + 1 < argument.size()) {
            text += argument.at(++i);
        } else if (c == QLatin1Char('"')) {
            ++i;
            break;
        } else {
            text += c;
        }
    }
    rest = argument.mid(i).trimmed();
    return text;
}

// Mouse input as the window system delivers it: spontaneous, so that a press gives focus by the
// widget's focus policy and the event goes up to the parents the widget leaves it to.
void SendMouse(
    QWidget* widget, QEvent::Type type, const QPoint& position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    static ulong timestamp = 0;
    // Far apart in time: two clicks of the walk are never taken for a double click.
    timestamp += 10000;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

// The innermost widget under the point of widget, and the point in its coordinates.
QWidget* WidgetAt(QWidget* widget, QPoint& position)
{
    QWidget* child = widget->childAt(position);
    if (!child) {
        return widget;
    }
    position = child->mapFrom(widget, position);
    return child;
}

// Press and release where a user clicks; a double click adds the second press as the window
// system has it. A press can open a menu or a dialog that runs its own loop, in which the walk
// goes on: the widget may be gone when it returns.
void Click(QWidget* widget, QPoint position, bool twice = false)
{
    QPointer<QWidget> target = WidgetAt(widget, position);
    SendMouse(target, QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton);
    if (target) {
        SendMouse(target, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
    }
    if (twice && target) {
        SendMouse(target, QEvent::MouseButtonDblClick, position, Qt::LeftButton, Qt::LeftButton);
        if (target) {
            SendMouse(target, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
        }
    }
}

void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QPointer<QWidget> target = WidgetAt(widget, from);
    to = target->mapFrom(widget, to);
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4 && target; ++i) {
        SendMouse(target, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
    }
    if (target) {
        SendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
}

void Type(QWidget* widget, const QString& text)
{
    QPointer<QWidget> target = widget;
    for (const QChar c : text) {
        if (!target) {
            return;
        }
        const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

QPoint PointIn(const QRect& area, int xPerMille, int yPerMille)
{
    return QPoint(area.left() + area.width() * xPerMille / 1000, area.top() + area.height() * yPerMille / 1000);
}

QStringList Links(const QLabel* label)
{
    QStringList links;
    if (!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse)) {
        return links;
    }
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*[\"']([^\"']*)[\"']"));
    auto matches = href.globalMatch(label->text());
    while (matches.hasNext()) {
        links << matches.next().captured(1);
    }
    return links;
}

// The rows a user sees in the view, top to bottom; in trees, the open branches' rows too.
QModelIndexList VisibleIndexes(QAbstractItemView* view)
{
    QModelIndexList indexes;
    QAbstractItemModel* model = view->model();
    if (!model) {
        return indexes;
    }
    const QRect area = view->viewport()->rect();
    auto* tree = qobject_cast<QTreeView*>(view);
    const bool table = qobject_cast<QTableView*>(view) != nullptr;
    std::function<void(const QModelIndex&, int)> add = [&](const QModelIndex& parent, int depth) {
        const int rows = std::min(model->rowCount(parent), 500);
        const int columns = table ? std::min(model->columnCount(parent), 20) : 1;
        for (int row = 0; row < rows && indexes.size() < 300; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QRect rect = view->visualRect(index);
                if (rect.isValid() && rect.intersects(area)) {
                    indexes << index;
                }
                if (tree && column == 0 && depth < 8 && tree->isExpanded(index)) {
                    add(index, depth + 1);
                }
            }
        }
    };
    add(view->rootIndex(), 0);
    return indexes;
}

bool Excluded(const QAction* action)
{
    // Ending the program is the walk's last step, not one of its random ones.
    static const QStringList ending { QStringLiteral("actionExit"), QStringLiteral("exitTrayAction"),
        QStringLiteral("action_Quit_Zelmar_Media_Ostrel") };
    return ending.contains(action->objectName());
}

bool Shown(const QWidget* window)
{
    if (!window->isVisible() || window->isMinimized()) {
        return false;
    }
    const Qt::WindowType type = window->windowType();
    return type != Qt::ToolTip && type != Qt::Desktop && type != Qt::SplashScreen
        && qstrcmp(window->metaObject()->className(), "QTipLabel") != 0;
}

// Controls a file dialog offers that stay in the folder it shows: its files, the name and type
// fields and its buttons. Going up, back, to the places of the side bar or making folders would
// take the walk out of its sandbox.
bool AllowedInFileDialog(const QWidget* widget)
{
    static const QStringList allowed { QStringLiteral("listView"), QStringLiteral("treeView"),
        QStringLiteral("fileNameEdit"), QStringLiteral("fileTypeCombo"), QStringLiteral("buttonBox") };
    for (const QWidget* w = widget; w && !qobject_cast<const QFileDialog*>(w); w = w->parentWidget()) {
        if (allowed.contains(w->objectName())) {
            return true;
        }
    }
    return false;
}

QString Describe(const QWidget* widget)
{
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    }
    if (text.isEmpty()) {
        text = widget->accessibleName();
    }
    text.remove(QLatin1Char('&'));
    text = Clean(text).left(60);
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    return text.isEmpty() ? type : type + QStringLiteral(" '") + text + QLatin1Char('\'');
}

} // namespace

// ---- names -------------------------------------------------------------------------------------

// The paths of one look at the windows. An object's name among its siblings is its own, with
// the number of its place among those of the same name when there are several; each set of
// siblings is named once.
class Walker::Namer {
public:
    QString Path(const QObject* object)
    {
        const auto known = m_paths.constFind(object);
        if (known != m_paths.constEnd()) {
            return *known;
        }
        const QObject* parent = object->parent();
        const QString path = parent
            ? Path(parent) + QLatin1Char('/') + NamesOf(m_children, parent, parent->children()).value(object)
            : BaseName(object);
        m_paths.insert(object, path);
        return path;
    }

    QString ActionPath(const QWidget* menu, const QAction* action)
    {
        QList<QObject*> actions;
        for (QAction* each : menu->actions()) {
            actions << each;
        }
        return Path(menu) + QLatin1Char('/') + NamesOf(m_actions, menu, actions).value(action);
    }

private:
    using Names = QHash<const QObject*, QString>;

    static const Names& NamesOf(
        QHash<const QObject*, Names>& cache, const QObject* owner, const QList<QObject*>& members)
    {
        const auto known = cache.constFind(owner);
        if (known != cache.constEnd()) {
            return *known;
        }
        QHash<QString, int> total;
        for (const QObject* member : members) {
            ++total[BaseName(member)];
        }
        QHash<QString, int> seen;
        Names names;
        for (const QObject* member : members) {
            const QString base = BaseName(member);
            const int place = seen[base]++;
            names.insert(member, total.value(base) > 1 ? base + QLatin1Char('#') + QString::number(place) : base);
        }
        return *cache.insert(owner, names);
    }

    QHash<const QObject*, QString> m_paths;
    QHash<const QObject*, Names> m_children;
    QHash<const QObject*, Names> m_actions;
};

// ---- the log ---------------------------------------------------------------------------------

QString WalkStep::ToLine() const
{
    QString line = QStringLiteral("walk step %1: %2 %3").arg(number).arg(act, path);
    if (!argument.isEmpty()) {
        line += QStringLiteral(" = ") + argument;
    }
    if (!note.isEmpty()) {
        line += QStringLiteral(" | ") + note;
    }
    return line;
}

std::optional<WalkStep> WalkStep::FromLine(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("walk step (\\d+): (\\w+) (.+?)(?: = (.*?))?(?: \\| (.*))?$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    WalkStep step;
    step.number = match.captured(1).toInt();
    step.act = match.captured(2);
    step.path = match.captured(3);
    step.argument = match.captured(4);
    step.note = match.captured(5);
    return step;
}

void WalkLog::Say(const QString& line)
{
    const QByteArray text = line.toUtf8();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
    }
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

QStringList WalkLog::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void WalkLog::Beat(const QString& doing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doing = doing;
    m_sinceBeat.start();
}

std::int64_t WalkLog::SinceBeat(QString& doing) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    doing = m_doing;
    return m_sinceBeat.isValid() ? m_sinceBeat.elapsed() : 0;
}

// ---- the watchdog ------------------------------------------------------------------------------

Watchdog::Watchdog(WalkLog& log, int seconds, QString rerun)
    : m_log(log)
    , m_seconds(seconds)
    , m_rerun(std::move(rerun))
{
    m_log.Beat(QStringLiteral("starting the program"));
    m_thread = std::thread([this] { Watch(); });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::Watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
        QString doing;
        const std::int64_t silent = m_log.SinceBeat(doing);
        if (silent < std::int64_t(m_seconds) * 1000) {
            continue;
        }
        const QByteArray what = doing.toUtf8();
        const QByteArray rerun = m_rerun.toUtf8();
        std::fprintf(stderr,
            "walk: FAILED: the program's event loop did not answer for %d s, while: %s\n"
            "walk: the steps so far:\n",
            m_seconds, what.constData());
        for (const QString& line : m_log.Lines()) {
            std::fprintf(stderr, "  %s\n", line.toUtf8().constData());
        }
        std::fprintf(stderr, "walk: %s\n", rerun.constData());
        std::fflush(stderr);
        std::abort();
    }
}

// ---- the walk ----------------------------------------------------------------------------------

Walker::Walker(WalkPlan plan, WalkLog& log)
    : m_plan(std::move(plan))
    , m_log(log)
    , m_random(m_plan.seed)
{
}

Walker::~Walker() = default;

QString Walker::PathOf(const QObject* object)
{
    return Namer().Path(object);
}

QString Walker::ActName(Act act)
{
    switch (act) {
    case Act::Click:
        return QStringLiteral("click");
    case Act::Drag:
        return QStringLiteral("drag");
    case Act::Item:
        return QStringLiteral("item");
    case Act::Tab:
        return QStringLiteral("tab");
    case Act::Menu:
        return QStringLiteral("menu");
    case Act::Entry:
        return QStringLiteral("entry");
    case Act::Slide:
        return QStringLiteral("slide");
    case Act::Spin:
        return QStringLiteral("spin");
    case Act::Choose:
        return QStringLiteral("choose");
    case Act::Type:
        return QStringLiteral("type");
    case Act::Link:
        return QStringLiteral("link");
    case Act::Escape:
        return QStringLiteral("escape");
    case Act::Outside:
        return QStringLiteral("outside");
    case Act::Close:
        return QStringLiteral("close");
    case Act::Restore:
        return QStringLiteral("restore");
    }
    return QString();
}

int Walker::Pick(int count)
{
    // The generator's sequence is fixed by the standard; the distributions of the library are not.
    return count <= 0 ? 0 : int((std::uint64_t(m_random()) * std::uint64_t(count)) >> 32);
}

double Walker::Unit()
{
    return double(m_random()) / 4294967296.0;
}

void Walker::Start()
{
    m_log.Say(QStringLiteral("walk: seed %1, %2 steps%3")
                  .arg(m_plan.seed)
                  .arg(std::max(m_plan.steps, int(m_plan.given.size())))
                  .arg(m_plan.given.empty() ? QString()
                                            : QStringLiteral(", the first %1 as given").arg(m_plan.given.size())));
    Schedule(kStepPauseMs);
}

void Walker::Schedule(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] { Step(); });
}

bool Walker::WaitingLonger(QElapsedTimer& wait, int boundMs)
{
    if (!wait.isValid()) {
        wait.start();
    }
    if (wait.elapsed() >= boundMs) {
        return false;
    }
    Schedule(kPollMs);
    return true;
}

void Walker::Step()
{
    const int total = std::max(m_plan.steps, int(m_plan.given.size()));
    const QString doing = QStringLiteral("step %1").arg(m_taken + 1);
    m_log.Beat(doing);
    if (!m_failure.isEmpty()) {
        return;
    }
    if (m_plan.settled && !m_plan.settled() && WaitingLonger(m_settleWait, kSettleBoundMs)) {
        return;
    }
    if (m_finishing || m_taken >= total) {
        Finish();
        return;
    }
    // A pop-up or a modal window takes all input; disabled, it takes it and does nothing with
    // it: the user can do nothing any more, as if the program hung.
    QWidget* holder = QApplication::activePopupWidget();
    if (!holder) {
        holder = QApplication::activeModalWidget();
    }
    if (holder && !holder->isEnabled()) {
        if (WaitingLonger(m_holderWait, kStableBoundMs)) {
            return;
        }
        m_failure = QStringLiteral("%1 takes all input while it is disabled: nothing a user does reaches the "
                                   "program any more")
                        .arg(PathOf(holder));
        m_log.Say(QStringLiteral("walk: FAILED: ") + m_failure);
        QCoreApplication::exit(1);
        return;
    }

    const std::vector<Candidate> candidates = Candidates();
    // The window is looked at twice, a moment apart: a step is taken on what stays, not on what
    // the program is still changing (rows filled in on a timer, buttons enabled once a file is
    // read), so that a seed meets the same choices on a slower machine.
    QString offer;
    for (const Candidate& candidate : candidates) {
        offer += ActName(candidate.act) + QLatin1Char(' ') + candidate.path + QLatin1Char('\n');
    }
    if (offer != m_lastOffer) {
        m_lastOffer = offer;
        if (WaitingLonger(m_stableWait, kStableBoundMs)) {
            return;
        }
    }
    const Candidate* chosen = nullptr;
    WalkStep step;
    if (m_taken < int(m_plan.given.size())) {
        const WalkStep& wanted = m_plan.given[std::size_t(m_taken)];
        chosen = Find(candidates, wanted);
        if (!chosen) {
            if (WaitingLonger(m_replayWait, kSettleBoundMs)) {
                return;
            }
            m_failure = QStringLiteral("the control of given step %1 is not there: %2 %3")
                            .arg(wanted.number)
                            .arg(wanted.act, wanted.path);
            m_log.Say(QStringLiteral("walk: ") + m_failure);
            QCoreApplication::exit(1);
            return;
        }
        step.argument = wanted.argument;
    } else {
        if (m_plan.dump) {
            for (const Candidate& candidate : candidates) {
                m_log.Say(QStringLiteral("walk:   offered %1 %2").arg(ActName(candidate.act), candidate.path));
            }
        }
        chosen = Choose(candidates);
        if (!chosen) {
            // Nothing shown to press: the program may show something soon; if not, a user
            // could do nothing more with it.
            if (WaitingLonger(m_emptyWait, kSettleBoundMs)) {
                return;
            }
            m_failure = QStringLiteral("the program shows nothing a user could press");
            m_log.Say(QStringLiteral("walk: FAILED: ") + m_failure);
            QCoreApplication::exit(1);
            return;
        }
        step.argument = ArgumentFor(*chosen);
    }
    for (QElapsedTimer* wait : { &m_settleWait, &m_holderWait, &m_stableWait, &m_replayWait, &m_emptyWait }) {
        wait->invalidate();
    }
    m_lastOffer.clear();
    ++m_taken;
    step.number = m_taken;
    step.act = ActName(chosen->act);
    step.path = chosen->path;
    step.note = chosen->widget ? Describe(chosen->widget) : QString();
    if (chosen->action) {
        step.note = QStringLiteral("QAction '") + Clean(ActionText(chosen->action)) + QLatin1Char('\'');
    }
    if (!Usable(*chosen)) {
        step.note += QStringLiteral(", disabled: nothing happens");
    }
    ++m_uses[step.act + QLatin1Char(' ') + step.path];
    m_log.Say(step.ToLine());
    m_log.Beat(step.ToLine());
    const Candidate candidate = *chosen;
    // The next step is due before this one acts: an act that opens a modal dialog or a menu
    // returns only when it closes, and the walk goes on inside it meanwhile.
    Schedule(kStepPauseMs);
    Perform(candidate, step.argument);
}

void Walker::Finish()
{
    if (!m_finishing) {
        m_finishing = true;
        m_log.Say(QStringLiteral("walk: all steps taken; closing the main window"));
    }
    if (++m_finishingSteps > kFinishingSteps) {
        m_failure
            = QStringLiteral("the program did not end within %1 steps of closing its main window").arg(kFinishingSteps);
        m_log.Say(QStringLiteral("walk: ") + m_failure);
        QCoreApplication::exit(1);
        return;
    }
    Schedule(kStepPauseMs);
    // As a user ends the program: what is open is closed first, then the main window; the
    // questions a closing asks are answered at random.
    Candidate candidate;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        candidate = { m_finishingSteps % 2 ? Act::Outside : Act::Escape, popup, nullptr, PathOf(popup) };
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        if (m_closing > 0) {
            const std::vector<Candidate> candidates = Candidates();
            const Candidate* chosen = Choose(candidates);
            if (!chosen) {
                return;
            }
            candidate = *chosen;
        } else {
            candidate = { Act::Close, modal, nullptr, PathOf(modal) };
        }
    } else if (m_plan.mainWindow) {
        candidate = { Act::Close, m_plan.mainWindow, nullptr, PathOf(m_plan.mainWindow) };
    } else {
        return;
    }
    WalkStep step;
    step.number = m_taken + m_finishingSteps;
    step.act = ActName(candidate.act);
    step.path = candidate.path;
    step.argument = ArgumentFor(candidate);
    // Not a "walk step" line: a replay takes the walk's own steps and ends the program as here.
    const QString line = step.ToLine().replace(QStringLiteral("walk step"), QStringLiteral("walk closing step"));
    m_log.Say(line);
    m_log.Beat(line);
    const bool closing = candidate.act == Act::Close;
    m_closing += closing ? 1 : 0;
    Perform(candidate, step.argument);
    m_closing -= closing ? 1 : 0;
}

std::vector<Walker::Candidate> Walker::Candidates() const
{
    std::vector<Candidate> candidates;
    Namer names;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        AddControls(popup, candidates, names);
        candidates.push_back({ Act::Escape, popup, nullptr, names.Path(popup) });
        candidates.push_back({ Act::Outside, popup, nullptr, names.Path(popup) });
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        KeepFileDialogInSandbox(modal);
        AddControls(modal, candidates, names);
        candidates.push_back({ Act::Escape, modal, nullptr, names.Path(modal) });
        candidates.push_back({ Act::Close, modal, nullptr, names.Path(modal) });
    } else {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isMinimized()) {
                candidates.push_back({ Act::Restore, window, nullptr, names.Path(window) });
                continue;
            }
            if (!Shown(window)) {
                continue;
            }
            AddControls(window, candidates, names);
            if (window != m_plan.mainWindow) {
                candidates.push_back({ Act::Close, window, nullptr, names.Path(window) });
            }
        }
        // A main window put away in the tray comes back from there.
        if (m_plan.mainWindow && !m_plan.mainWindow->isVisible()) {
            candidates.push_back({ Act::Restore, m_plan.mainWindow, nullptr, names.Path(m_plan.mainWindow) });
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.path != b.path ? a.path < b.path : int(a.act) < int(b.act);
    });
    return candidates;
}

void Walker::AddControls(QWidget* window, std::vector<Candidate>& candidates, Namer& names) const
{
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator() && !Excluded(action)
                && !menu->actionGeometry(action).isEmpty()) {
                candidates.push_back({ Act::Entry, menu, action, names.ActionPath(menu, action) });
            }
        }
        return;
    }
    const bool fileDialog = qobject_cast<QFileDialog*>(window) != nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Disabled controls are offered too, and pressing one does nothing, as for a user: which
        // of them are enabled now and then (while a clip plays, say) does not change the
        // choices that a seed makes.
        if (widget->window() != window || !widget->isVisible() || widget->visibleRegion().isEmpty()) {
            continue;
        }
        if (fileDialog && !AllowedInFileDialog(widget)) {
            continue;
        }
        AddControl(widget, candidates, names);
    }
}

void Walker::AddControl(QWidget* widget, std::vector<Candidate>& candidates, Namer& names) const
{
    QWidget* parent = widget->parentWidget();
    // The parts of a composed control are worked through the control.
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) {
        return;
    }
    const QString path = names.Path(widget);
    auto add = [&](Act act) { candidates.push_back({ act, widget, nullptr, path }); };
    if (qobject_cast<QAbstractButton*>(widget)) {
        add(Act::Click);
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        if (tabs->count() > 1) {
            add(Act::Tab);
        }
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        for (QAction* action : bar->actions()) {
            if (action->isVisible() && action->menu() && !bar->actionGeometry(action).isEmpty()) {
                candidates.push_back({ Act::Menu, bar, action, names.ActionPath(bar, action) });
            }
        }
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        if (slider->maximum() > slider->minimum()) {
            add(Act::Slide);
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        if (!spin->isReadOnly()) {
            add(Act::Spin);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->count() > 0) {
            add(Act::Choose);
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (!line->isReadOnly()) {
            add(Act::Type);
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        if (!text->isReadOnly()) {
            add(Act::Type);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        if (!plain->isReadOnly()) {
            add(Act::Type);
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        if (view->model() && view->model()->rowCount(view->rootIndex()) > 0) {
            add(Act::Item);
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!Links(label).isEmpty()) {
            add(Act::Link);
        }
    } else if (qobject_cast<QGraphicsView*>(parent) && widget == static_cast<QGraphicsView*>(parent)->viewport()) {
        // The pictures the editor shows: frames are dragged there.
        add(Act::Drag);
    }
}

void Walker::KeepFileDialogInSandbox(QWidget* window) const
{
    auto* dialog = qobject_cast<QFileDialog*>(window);
    if (!dialog || m_plan.sandbox.isEmpty()) {
        return;
    }
    const QString shown = QDir(dialog->directory()).canonicalPath();
    for (const QString& folder : m_plan.sandbox) {
        const QString root = QDir(folder).canonicalPath();
        if (!root.isEmpty() && (shown == root || shown.startsWith(root + QLatin1Char('/')))) {
            return;
        }
    }
    m_log.Say(
        QStringLiteral("walk: the file dialog showed %1; it shows %2 instead").arg(shown, m_plan.sandbox.first()));
    dialog->setDirectory(m_plan.sandbox.first());
}

const Walker::Candidate* Walker::Choose(const std::vector<Candidate>& candidates)
{
    if (candidates.empty()) {
        return nullptr;
    }
    // Controls used less often are much likelier: the walk spreads over what the window offers
    // instead of pressing the same few buttons again and again, and what a step brought up (a
    // page, a dialog, a button enabled by the last step) is soon tried.
    std::vector<double> weights;
    double total = 0.0;
    QSet<QString> offered;
    for (const Candidate& candidate : candidates) {
        const QString key = ActName(candidate.act) + QLatin1Char(' ') + candidate.path;
        offered.insert(key);
        const auto used = m_uses.find(key);
        const double uses = used == m_uses.end() ? 0.0 : double(used->second);
        // A user mostly works in the window in front rather than closing it: the walk gets deeper
        // into dialogs and the editor before it leaves them.
        const bool leaving
            = candidate.act == Act::Escape || candidate.act == Act::Close || candidate.act == Act::Outside;
        const bool appeared = !m_lastChoices.isEmpty() && !m_lastChoices.contains(key);
        const double weight = (leaving ? 0.3 : 1.0) * (appeared ? 4.0 : 1.0) / ((1.0 + uses) * (1.0 + uses));
        weights.push_back(weight);
        total += weight;
    }
    m_lastChoices = offered;
    double point = Unit() * total;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        point -= weights[i];
        if (point < 0.0) {
            return &candidates[i];
        }
    }
    return &candidates.back();
}

const Walker::Candidate* Walker::Find(const std::vector<Candidate>& candidates, const WalkStep& step) const
{
    for (const Candidate& candidate : candidates) {
        if (ActName(candidate.act) == step.act && candidate.path == step.path) {
            return &candidate;
        }
    }
    return nullptr;
}

QString Walker::ArgumentFor(const Candidate& candidate)
{
    QWidget* widget = candidate.widget;
    if (!widget) {
        return QString();
    }
    // Ranges' ends are where faults hide: a fifth of the values are the lowest, a fifth the highest.
    auto inRange = [this](double low, double high) {
        const int edge = Pick(10);
        return edge < 2 ? low : edge < 4 ? high : low + Unit() * (high - low);
    };
    switch (candidate.act) {
    case Act::Drag:
        return QStringLiteral("%1,%2,%3,%4").arg(Pick(1000)).arg(Pick(1000)).arg(Pick(1000)).arg(Pick(1000));
    case Act::Item: {
        const int count = VisibleIndexes(static_cast<QAbstractItemView*>(widget)).size();
        const int row = Pick(count);
        return Pick(4) == 0 ? QStringLiteral("%1 double").arg(row) : QString::number(row);
    }
    case Act::Tab: {
        auto* tabs = static_cast<QTabBar*>(widget);
        QList<int> usable;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i) && tabs->tabRect(i).intersects(tabs->rect())) {
                usable << i;
            }
        }
        return usable.isEmpty() ? QString() : QString::number(usable.at(Pick(usable.size())));
    }
    case Act::Slide: {
        auto* slider = static_cast<QAbstractSlider*>(widget);
        return QString::number(qRound64(inRange(slider->minimum(), slider->maximum())));
    }
    case Act::Spin:
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            return QString::number(qRound64(inRange(spin->minimum(), spin->maximum())));
        }
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
            return QString::number(inRange(spin->minimum(), spin->maximum()), 'f', spin->decimals());
        }
        return QStringLiteral("step %1").arg(Pick(11) - 5);
    case Act::Choose: {
        auto* combo = static_cast<QComboBox*>(widget);
        QList<int> usable;
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex index = combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex());
            if (combo->model()->flags(index) & Qt::ItemIsEnabled) {
                usable << i;
            }
        }
        return usable.isEmpty() ? QString() : QString::number(usable.at(Pick(usable.size())));
    }
    case Act::Type: {
        const int count = int(sizeof(kTexts) / sizeof(kTexts[0]));
        const QString text = Quoted(QString::fromUtf8(kTexts[Pick(count)]));
        return Pick(2) == 0 ? text + QStringLiteral(" enter") : text;
    }
    case Act::Link: {
        const QStringList links = Links(static_cast<QLabel*>(widget));
        return links.isEmpty() ? QString() : links.at(Pick(links.size()));
    }
    default:
        return QString();
    }
}

bool Walker::Usable(const Candidate& candidate)
{
    if (!candidate.widget) {
        return false;
    }
    switch (candidate.act) {
    case Act::Close:
    case Act::Restore:
        // The window's title bar and the task bar are the window system's.
        return true;
    default:
        return candidate.widget->isEnabled() && (!candidate.action || candidate.action->isEnabled());
    }
}

void Walker::Perform(const Candidate& candidate, const QString& argument)
{
    QPointer<QWidget> widget = candidate.widget;
    if (!Usable(candidate)) {
        return;
    }
    switch (candidate.act) {
    case Act::Click:
        Click(widget, widget->rect().center());
        break;
    case Act::Drag: {
        const QStringList parts = argument.split(QLatin1Char(','));
        if (parts.size() == 4) {
            const QRect area = widget->rect();
            Drag(widget, PointIn(area, parts[0].toInt(), parts[1].toInt()),
                PointIn(area, parts[2].toInt(), parts[3].toInt()));
        }
        break;
    }
    case Act::Item: {
        auto* view = static_cast<QAbstractItemView*>(widget.data());
        const QModelIndexList indexes = VisibleIndexes(view);
        const int row = argument.section(QLatin1Char(' '), 0, 0).toInt();
        if (row < indexes.size()) {
            const QRect rect = view->visualRect(indexes.at(row)).intersected(view->viewport()->rect());
            Click(view->viewport(), rect.center(), argument.endsWith(QLatin1String("double")));
        }
        break;
    }
    case Act::Tab: {
        auto* tabs = static_cast<QTabBar*>(widget.data());
        const int tab = argument.toInt();
        if (!argument.isEmpty() && tab < tabs->count()) {
            Click(tabs, tabs->tabRect(tab).center());
        }
        break;
    }
    case Act::Menu:
        if (candidate.action) {
            Click(widget, static_cast<QMenuBar*>(widget.data())->actionGeometry(candidate.action).center());
        }
        break;
    case Act::Entry:
        if (candidate.action) {
            Click(widget, static_cast<QMenu*>(widget.data())->actionGeometry(candidate.action).center());
        }
        break;
    case Act::Slide: {
        // As a drag of the handle: pressed, moved to the value, released.
        QPointer<QAbstractSlider> slider = static_cast<QAbstractSlider*>(widget.data());
        slider->setSliderDown(true);
        if (slider) {
            slider->setSliderPosition(argument.toInt());
        }
        if (slider) {
            slider->setSliderDown(false);
        }
        break;
    }
    case Act::Spin: {
        // As typed in and confirmed with Enter.
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            spin->setValue(argument.toInt());
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
            spin->setValue(argument.toDouble());
        } else {
            static_cast<QAbstractSpinBox*>(widget.data())->stepBy(argument.section(QLatin1Char(' '), 1).toInt());
        }
        if (widget) {
            QTest::keyClick(widget, Qt::Key_Return);
        }
        break;
    }
    case Act::Choose: {
        // As chosen in its list: opened, the entry marked, Enter.
        QPointer<QComboBox> combo = static_cast<QComboBox*>(widget.data());
        if (argument.isEmpty()) {
            break;
        }
        combo->showPopup();
        QPointer<QAbstractItemView> list = combo ? combo->view() : nullptr;
        if (combo && list && list->isVisible()) {
            list->setCurrentIndex(
                combo->model()->index(argument.toInt(), combo->modelColumn(), combo->rootModelIndex()));
            QTest::keyClick(list, Qt::Key_Return);
        }
        break;
    }
    case Act::Type: {
        QString enter;
        const QString text = Unquoted(argument, enter);
        // Clicked into first, so that it has the focus the keys go to.
        Click(widget, widget->rect().center());
        if (!widget) {
            break;
        }
        widget->setFocus(Qt::MouseFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->selectAll();
        } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            text->selectAll();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            plain->selectAll();
        }
        Type(widget, text);
        if (widget && enter == QLatin1String("enter")) {
            QTest::keyClick(widget, Qt::Key_Return);
        }
        break;
    }
    case Act::Link: {
        auto* label = static_cast<QLabel*>(widget.data());
        if (argument.isEmpty()) {
            break;
        }
        if (label->openExternalLinks()) {
            QDesktopServices::openUrl(QUrl(argument));
        } else {
            emit label->linkActivated(argument);
        }
        break;
    }
    case Act::Escape:
        QTest::keyClick(widget, Qt::Key_Escape);
        break;
    case Act::Outside: {
        // A click beside a pop-up goes to the pop-up, which closes, as the window system has it.
        const QPoint beside(-8, -8);
        SendMouse(widget, QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
        if (widget) {
            SendMouse(widget, QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
        }
        break;
    }
    case Act::Close:
        widget->close();
        break;
    case Act::Restore:
        if (!widget->isVisible()) {
            // The tray's "Show" entry, as the tray icon's menu offers it.
            if (auto* show = widget->findChild<QAction*>(QStringLiteral("showTrayAction"))) {
                show->trigger();
                break;
            }
        }
        widget->showNormal();
        break;
    }
}

} // namespace Test
} // namespace Zelmar
