#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

class QAction;
class QWidget;

namespace Zelmar {
namespace Test {

// One step of a walk as its log line has it: what was done ("click", "type", ...), to which
// control (its path of object names, accessible names and classes from its window down), with
// what (a value, an entry, a text), and a note for the reader that a replay ignores.
struct WalkStep {
    int number = 0;
    QString act;
    QString path;
    QString argument;
    QString note;

    QString ToLine() const;
    // The step a line of the log holds, if it holds one; other lines (the program's own log) are
    // passed over, so a whole run's output can be replayed as it is.
    static std::optional<WalkStep> FromLine(const QString& line);
};

// The lines a walk writes: each goes to stderr at once, flushed, so that a crash that ends the
// process still leaves the steps before it; all are kept for the report of a failure. The
// watchdog reads it from its own thread.
class WalkLog {
public:
    void Say(const QString& line);
    QStringList Lines() const;
    // The program answered: its event loop ran a step or a wait of the walk.
    void Beat(const QString& doing);
    // Milliseconds since the last beat, and what was being done then.
    std::int64_t SinceBeat(QString& doing) const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    QString m_doing;
    QElapsedTimer m_sinceBeat;
};

// Ends the process when the event loop stops answering for longer than the bound: a hang must
// fail the walk with its steps, not hold the test until CTest gives up on it.
class Watchdog {
public:
    Watchdog(WalkLog& log, int seconds, QString rerun);
    ~Watchdog();

private:
    void Watch();

    WalkLog& m_log;
    const int m_seconds;
    const QString m_rerun;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

struct WalkPlan {
    std::uint32_t seed = 1;
    int steps = 300;
    // The window whose closing ends the program: closed once, as the last step.
    QWidget* mainWindow = nullptr;
    // Folders a file dialog may show; one that opens elsewhere is moved to the first.
    QStringList sandbox;
    // Taken first, as they are given (a replay of a run's steps, or the way into a window where
    // a seed walks); the random steps follow, up to steps in all.
    std::vector<WalkStep> given;
    // Before each step the walk waits, within a bound, until this holds (work the last step
    // started in the background has ended), so that a seed meets the same window each run.
    std::function<bool()> settled;
    // Each step's candidates are written to the log too, to see where two runs of a seed part.
    bool dump = false;
};

// A user pressing, at random, whatever the program shows: buttons, check and radio boxes, tabs,
// list rows, menu entries, links; setting sliders and spin boxes to values in their range,
// choosing combo box entries and typing into fields. While a pop-up is open only it takes the
// input, while a modal window is shown only that window does, as for a person. The steps run
// from timers of the event loop, so the nested loops of modal dialogs and menus keep the walk
// going. A seed gives the same walk as long as the program shows the same at each step; what runs
// beside the steps (a conversion, the player) can make two runs part, a replay of the printed
// steps goes the same way further.
class Walker : public QObject {
    Q_OBJECT
public:
    Walker(WalkPlan plan, WalkLog& log);
    ~Walker() override;

    void Start();
    int Taken() const { return m_taken; }
    // The walk took all its steps and asked the main window to close.
    bool Finished() const { return m_finishing; }
    // Why the walk failed: a window that takes all input while disabled, nothing left to press, a
    // program that did not end once closed, a given step whose control was not there; empty if
    // none.
    QString Failure() const { return m_failure; }

    // The way a control is named in the log: its path of names from its window down.
    static QString PathOf(const QObject* object);

private:
    enum class Act {
        Click,
        Drag,
        Item,
        Tab,
        Menu,
        Entry,
        Slide,
        Spin,
        Choose,
        Type,
        Link,
        Escape,
        Outside,
        Close,
        Restore,
    };
    struct Candidate {
        Act act = Act::Click;
        QPointer<QWidget> widget;
        QPointer<QAction> action;
        QString path;
    };

    void Schedule(int delayMs);
    // Looks again a moment later while the wait is within its bound: true when it does.
    bool WaitingLonger(QElapsedTimer& wait, int boundMs);
    void Step();
    void Finish();
    std::vector<Candidate> Candidates() const;
    class Namer;
    void AddControls(QWidget* window, std::vector<Candidate>& candidates, Namer& names) const;
    void AddControl(QWidget* widget, std::vector<Candidate>& candidates, Namer& names) const;
    void KeepFileDialogInSandbox(QWidget* window) const;
    const Candidate* Choose(const std::vector<Candidate>& candidates);
    // A random argument for the candidate, as the log writes it.
    QString ArgumentFor(const Candidate& candidate);
    static bool Usable(const Candidate& candidate);
    void Perform(const Candidate& candidate, const QString& argument);
    const Candidate* Find(const std::vector<Candidate>& candidates, const WalkStep& step) const;

    static QString ActName(Act act);

    int Pick(int count);
    double Unit();

    WalkPlan m_plan;
    WalkLog& m_log;
    std::mt19937 m_random;
    std::map<QString, int> m_uses;
    // What the last step chose from: a control not among them was brought up by that step.
    QSet<QString> m_lastChoices;
    int m_taken = 0;
    int m_finishingSteps = 0;
    // Inside a closing the end of the walk asked for: the windows that come up are its questions.
    int m_closing = 0;
    bool m_finishing = false;
    QString m_failure;
    // The waits of the step to come: each bounded on its own.
    QElapsedTimer m_settleWait;
    QElapsedTimer m_holderWait;
    QElapsedTimer m_stableWait;
    QElapsedTimer m_replayWait;
    QElapsedTimer m_emptyWait;
    QString m_lastOffer;
};

} // namespace Test
} // namespace Zelmar
