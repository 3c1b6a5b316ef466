#include "WatchFolder/WatchFolderLogViewer.h"

#include "Constants/ProgramConstants.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderLog.h"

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

namespace Zelmar {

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
    makeLabel(QStringLiteral("date"), date, 0)->setFixedWidth(80);
    makeLabel(QStringLiteral("time"), time, 0)->setFixedWidth(80);
    m_details = makeLabel(QStringLiteral("details"), WatchFolderLogViewer::Displayable(details), 1);
    SetLogLevel(level);
}

void WatchFolderLogString::SetLogLevel(const QString& level)
{
    m_level = level;
    style()->unpolish(this);
    style()->polish(this);
}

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
    layout->addWidget(line, 1);
}

QString WatchFolderLogSeparator::Title() const
{
    return m_title->text();
}

WatchFolderLogViewer::WatchFolderLogViewer(WatchFolder::WatchFolder* engine, QWidget* parent)
    : QDialog(parent)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("WatchFolderLogViewer"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Watch Folder Log"));
    resize(560, 365);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(12);
    layout->setContentsMargins(17, 28, 17, 12);
    auto* label = new QLabel(tr("View all the events performed in Watch Folder mode"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    groupLayout->setSpacing(0);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    m_logWidget = new QListWidget(group);
    m_logWidget->setObjectName(QStringLiteral("logWidget"));
    m_logWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_logWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_logWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    groupLayout->addWidget(m_logWidget);
    layout->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_clear = new QPushButton(tr("Clear Log"), this);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_save = new QPushButton(tr("Save Log"), this);
    m_save->setObjectName(QStringLiteral("save"));
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("close"));
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    for (QPushButton* button : { m_clear, m_save, m_close }) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    layout->addLayout(buttons);
    connect(m_clear, &QPushButton::clicked, this, &WatchFolderLogViewer::OnClearLog);
    connect(m_save, &QPushButton::clicked, this, &WatchFolderLogViewer::OnSaveLog);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    Fill();
}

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
    const QDate today = QDate::currentDate();
    int lastGroup = -1;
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
        append(new WatchFolderLogString(entry.time.toString(QStringLiteral("dd-MM-yyyy")),
            entry.time.toString(QStringLiteral("hh:mm:ss")), entry.message, entry.level));
    }
    m_save->setEnabled(m_logWidget->count() > 0);
}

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
    if (name.isEmpty()) {
        return;
    }
    if (QFileInfo(name).suffix().isEmpty()) {
        name += QStringLiteral(".txt");
    }
    emit SaveLog(name);
}

} // namespace Zelmar
