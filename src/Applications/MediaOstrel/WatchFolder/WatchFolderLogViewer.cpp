/*
 * Turns the stored log into a list of row widgets. The dialog reads the entries once, while it is
 * being built: Fill walks them from the last to the first, asks GroupOf for the age of each and
 * puts a heading row in front of the first entry of an older group. What is shown is therefore a
 * snapshot, and entries appended while the dialog is open do not turn up in it. The clear and save
 * buttons end in signals, so a receiver has to be connected before the dialog runs.
 */
#include "WatchFolder/WatchFolderLogViewer.h"

#include "Constants/ProgramConstants.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderLog.h"
#include "ui_WatchFolderLogViewer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace Zelmar {

// The four texts become one row of three labels, and the level goes into the property instead of a
// label. The details pass through Displayable first, so the row holds the shown form of the
// message and not the raw one.
WatchFolderLogString::WatchFolderLogString(
    const QString& date, const QString& time, const QString& details, const QString& level, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WatchFolderLogString"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(18, 2, 18, 2);
    auto makeLabel = [this, layout](const QString& name, const QString& text, int stretch) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        layout->addWidget(label, stretch);
        return label;
    };
    // 80 pixels unless the font needs more: a date cut short is no date.
    QLabel* dateLabel = makeLabel(QStringLiteral("date"), date, 0);
    // The sample is as long as the dates that Fill passes in. A font that draws it 76 pixels wide
    // gives 76 + 8 = 84, one that needs 60 stays at 80. The same width in every row also lines the
    // columns up.
    dateLabel->setFixedWidth(std::max(80, dateLabel->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 8));
    QLabel* timeLabel = makeLabel(QStringLiteral("time"), time, 0);
    timeLabel->setFixedWidth(std::max(80, timeLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8));
    m_details = makeLabel(QStringLiteral("details"), WatchFolderLogViewer::Displayable(details), 1);
    SetLogLevel(level);
}

void WatchFolderLogString::SetLogLevel(const QString& level)
{
    m_level = level;
    // Qt evaluates style sheet selectors on a property when the widget is polished. Without this
    // pair a row whose level changes later would keep its old look.
    style()->unpolish(this);
    style()->polish(this);
}

// Gives the text as displayed, with control characters already replaced, so it can differ from the
// message in the log.
QString WatchFolderLogString::Details() const
{
    return m_details->text();
}

WatchFolderLogSeparator::WatchFolderLogSeparator(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WatchFolderLogSeparator"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(18, 10, 18, 10);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("age"));
    m_title->setTextFormat(Qt::PlainText);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_title);
    // Only the line has a stretch factor: the title keeps its natural width and the line takes the
    // rest of the row.
    layout->addWidget(line, 1);
}

QString WatchFolderLogSeparator::Title() const
{
    return m_title->text();
}

// The engine may be null; Fill then reads the log at the default path. Fill comes last because it
// needs the list and the save button taken from the form.
WatchFolderLogViewer::WatchFolderLogViewer(WatchFolder::WatchFolder* engine, QWidget* parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_ui(std::make_unique<Ui::WatchFolderLogViewer>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_logWidget = m_ui->logWidget;
    m_clear = m_ui->clear;
    m_save = m_ui->save;
    m_close = m_ui->close;
    connect(m_clear, &QPushButton::clicked, this, &WatchFolderLogViewer::OnClearLog);
    connect(m_save, &QPushButton::clicked, this, &WatchFolderLogViewer::OnSaveLog);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
}

WatchFolderLogViewer::~WatchFolderLogViewer() = default;

// Counts calendar days, not spans of 24 hours: an entry of 23:59 read at 00:01 is already one day
// old and falls under group 1. With today the 10th, the 3rd is 7 days back and gives 2, the 2nd is
// 8 days back and gives 3.
int WatchFolderLogViewer::GroupOf(const QDateTime& time, const QDate& today)
{
    if (!time.isValid()) {
        return 0;
    }
    const qint64 days = time.date().daysTo(today);
    if (days <= 0) {
        return 0;
    }
    if (days == 1) {
        return 1;
    }
    return days <= 7 ? 2 : 3;
}

QString WatchFolderLogViewer::GroupTitle(int group)
{
    switch (group) {
    case 0:
        return tr("Today");
    case 1:
        return tr("Yesterday");
    case 2:
        return tr("Last 7 days");
    default:
        return tr("More than a week ago");
    }
}

// Each character yields exactly one, so the length stays the same and CR LF shows as two return
// symbols. TAB, CR and LF are control characters too, so they must be tested before the general
// category, or they would all become U+FFFD.
QString WatchFolderLogViewer::Displayable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            shown += QChar(0x21E5); // rightwards arrow to bar
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            shown += QChar(0x23CE); // return symbol
        } else if (c.category() == QChar::Other_Control) {
            shown += QChar(0xFFFD);
        } else {
            shown += c;
        }
    }
    return shown;
}

void WatchFolderLogViewer::Fill()
{
    m_logWidget->clear();
    const QVector<WatchFolder::WatchFolderLog::Entry> entries = m_engine
        ? m_engine->Log().Read()
        : WatchFolder::WatchFolderLog(WatchFolder::WatchFolderLog::DefaultPath()).Read();
    // Taken once for the whole list, so that midnight passing during the loop cannot group two
    // rows by different days.
    const QDate today = QDate::currentDate();
    // Lower than any group, so the newest entry always gets a heading.
    int lastGroup = -1;
    // An item created with the list as its parent adds itself at the end, and setItemWidget hands
    // the widget over to the list. The size hint has to be copied, because the item does not take
    // its height from the widget.
    auto append = [this](QWidget* widget) {
        auto* item = new QListWidgetItem(m_logWidget);
        item->setSizeHint(widget->sizeHint());
        m_logWidget->setItemWidget(item, widget);
    };
    for (int i = entries.size() - 1; i >= 0; --i) {
        const WatchFolder::WatchFolderLog::Entry& entry = entries[i];
        const int group = GroupOf(entry.time, today);
        // Only ever older groups follow: a newer line after an older one adds no second heading.
        if (group > lastGroup) {
            append(new WatchFolderLogSeparator(GroupTitle(group)));
            lastGroup = group;
        }
        // An invalid time formats to empty strings: the row still appears, with its date and time
        // columns blank.
        append(new WatchFolderLogString(entry.time.toString(QStringLiteral("dd-MM-yyyy")),
            entry.time.toString(QStringLiteral("hh:mm:ss")), entry.message, entry.level));
    }
    // Headings count as rows as well, but one is added only together with an entry, so a count
    // above zero means there is something to save.
    m_save->setEnabled(m_logWidget->count() > 0);
}

// The rows are removed before the signal goes out and the log is not read again, so the list stays
// empty whatever the receiver does.
void WatchFolderLogViewer::OnClearLog()
{
    m_logWidget->clear();
    m_save->setEnabled(false);
    emit ClearLog();
}

QString WatchFolderLogViewer::ChooseSaveFile(const QString& suggested)
{
    return QFileDialog::getSaveFileName(
        this, tr("Where do you want to save the Log?"), suggested, tr("Text file (*.txt)"));
}

void WatchFolderLogViewer::OnSaveLog()
{
    const QString folder = m_engine && !m_engine->GetWatchPath().isEmpty() ? m_engine->GetWatchPath() : QDir::homePath();
    QString name = ChooseSaveFile(folder + QDir::separator() + Ostrel::WatchFolder::LogFileName);
    // The file dialog returns an empty string when it is cancelled.
    if (name.isEmpty()) {
        return;
    }
    // Only a name with no suffix at all is completed: "log" becomes "log.txt", while "log.old"
    // stays as it is.
    if (QFileInfo(name).suffix().isEmpty()) {
        name += QStringLiteral(".txt");
    }
    emit SaveLog(name);
}

} // namespace Zelmar
