/*
 * Lets the user tick audio streams and reports the ticked positions when the panel is hidden.
 * SetStreams rebuilds the rows and the button group; SetCurrentIndexes ticks boxes by position, so
 * it must come after it. User clicks go through onStateChanged, which balances the streams against
 * "No audio" and the limit and sets m_modified; hideEvent reports the choice only with that flag
 * set. The button group is exclusive just while the limit is one, and code that unticks boxes has
 * to open it first.
 */
#include "FileList/StreamsPanel.h"

#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Zelmar {

namespace {

QFrame* NamedFrame(QWidget* parent, const char* name)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

template <typename Layout> Layout* Compact(QWidget* owner)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Takes every item out of the layout, nested layouts too, and deletes their widgets.
void CleanupLayout(QLayout* layout)
{
    // takeAt hands over ownership of the item. A nested layout is itself the item, so the last
    // delete frees it once its own content is gone; for a layout or a stretch widget() is null,
    // and deleting null does nothing.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            CleanupLayout(inner);
        }
        delete item->widget();
        delete item;
    }
}

} // namespace

StreamsPanel::StreamsPanel(QWidget* parent)
    : QWidget(parent)
    , m_noAudio(new QCheckBox(this))
    , m_selectStreamsLabel(new QLabel(this))
    , m_descriptionLabel(new QLabel(this))
    , m_applyToAll(new QCheckBox(this))
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("StreamsPanel"));
    }
    auto* own = Compact<QVBoxLayout>(this);
    own->addStretch();
    QFrame* container = NamedFrame(this, "container");
    own->addWidget(container);
    auto* containerLayout = Compact<QVBoxLayout>(container);

    QFrame* selectStreamsFrame = NamedFrame(container, "selectStreamsFrame");
    auto* selectLayout = Compact<QHBoxLayout>(selectStreamsFrame);
    m_selectStreamsLabel->setObjectName(QStringLiteral("selectStreamsLabel"));
    selectLayout->addWidget(m_selectStreamsLabel);
    selectLayout->addStretch();

    QFrame* scrollAreaFrame = NamedFrame(container, "scrollAreaFrame");
    auto* scrollLayout = Compact<QHBoxLayout>(scrollAreaFrame);
    auto* scrollArea = new QScrollArea(scrollAreaFrame);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollAreaWidget = NamedFrame(scrollArea, "scrollAreaWidget");
    auto* listOuter = Compact<QVBoxLayout>(m_scrollAreaWidget);
    m_noAudio->setObjectName(QStringLiteral("noAudioCheckBox"));
    // The "No audio" box goes into the outer layout, not into m_streamList, so that CleanupLayout
    // does not delete it when the streams are replaced.
    listOuter->insertWidget(0, m_noAudio);
    m_streamList = new QVBoxLayout();
    m_streamList->setContentsMargins(0, 0, 0, 0);
    m_streamList->setSpacing(16);
    listOuter->addLayout(m_streamList);
    scrollArea->setWidget(m_scrollAreaWidget);
    scrollLayout->addWidget(scrollArea);

    QFrame* applyToAllFrame = NamedFrame(container, "applyToAllFrame");
    auto* applyLayout = Compact<QVBoxLayout>(applyToAllFrame);
    applyLayout->addStretch();
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->hide();
    applyLayout->addWidget(m_descriptionLabel);
    m_applyToAll->setObjectName(QStringLiteral("applyToAllCheck"));
    m_applyToAll->setEnabled(false);
    applyLayout->addWidget(m_applyToAll);

    containerLayout->addWidget(selectStreamsFrame);
    containerLayout->addWidget(scrollAreaFrame);
    containerLayout->addStretch();
    containerLayout->addWidget(applyToAllFrame);

    // A popup window closes when the user clicks outside it, and that hide is what reports the
    // choice in hideEvent.
    setWindowFlags(Qt::Popup);
    setStyle(::Zelmar::Util::SharedFusionStyle());
    setProperty("rounded", true);
    // Unlike toggled, clicked is not emitted by setChecked, so the handler can set boxes without
    // calling itself again.
    connect(m_noAudio, &QCheckBox::clicked, this, &StreamsPanel::onStateChanged);
    Retranslate();
}

StreamsPanel::~StreamsPanel() = default;

void StreamsPanel::Retranslate()
{
    setWindowTitle(QString());
    m_descriptionLabel->clear();
    m_selectStreamsLabel->setText(QCoreApplication::translate("StreamsPanel", "Select audio tracks"));
    m_applyToAll->setText(QCoreApplication::translate("StreamsPanel", "Apply to all"));
}

void StreamsPanel::SetStreams(const QStringList& names)
{
    m_noAudio->setText(tr("No audio"));
    CleanupLayout(m_streamList);
    m_entries.clear();
    // Deleting a button group leaves its buttons alive, so m_noAudio survives and joins the new
    // group.
    delete m_group;
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    m_group->addButton(m_noAudio);
    for (const QString& name : names) {
        Entry entry;
        entry.name = name;
        entry.checkBox = new QCheckBox(m_scrollAreaWidget);
        entry.checkBox->setObjectName(QStringLiteral("audioStreamCheckBox"));
        entry.checkBox->setAccessibleName(name);
        entry.label = new Gui::ExtendedLabel(m_scrollAreaWidget);
        entry.label->setObjectName(QStringLiteral("audioStreamLabel"));
        entry.label->SetOriginalText(name);
        entry.label->SetElideMode(Qt::ElideRight);
        entry.label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        connect(entry.checkBox, &QCheckBox::clicked, this, &StreamsPanel::onStateChanged);
        // The label acts as part of the box: click() toggles the box and emits clicked, so
        // onStateChanged runs as for a direct click.
        connect(entry.label, &Gui::ExtendedLabel::clicked, entry.checkBox, &QCheckBox::click);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(entry.checkBox);
        row->addWidget(entry.label);
        row->addStretch();
        row->setSizeConstraint(QLayout::SetFixedSize);
        m_streamList->addLayout(row);
        m_group->addButton(entry.checkBox);
        m_entries.push_back(entry);
    }
    // With a limit of one the boxes act like radio buttons, "No audio" among them.
    m_group->setExclusive(m_maximum == 1);
    m_streamList->addStretch();
    m_scrollAreaWidget->adjustSize();
    UpdateLimitWarning();
}

void StreamsPanel::SetCurrentIndexes(const QVariantList& indexes)
{
    // An exclusive group refuses to uncheck its checked box; open it while the boxes are set.
    const bool exclusive = m_group && m_group->exclusive();
    if (m_group) {
        m_group->setExclusive(false);
    }
    for (Entry& entry : m_entries) {
        entry.checkBox->setChecked(false);
    }
    // The item keeps every track enabled until the user chooses; a format that holds fewer takes
    // the first ones, and those are what the boxes show.
    int shown = 0;
    // With a limit of 2 and the indexes 0, 1, 2, boxes 0 and 1 are ticked. An index outside the
    // list, such as 5 with three streams, is skipped and does not use up a place.
    for (const QVariant& index : indexes) {
        const int position = index.toInt();
        if (m_maximum > 0 && shown >= m_maximum) {
            break;
        }
        if (position >= 0 && position < int(m_entries.size())) {
            m_entries[size_t(position)].checkBox->setChecked(true);
            ++shown;
        }
    }
    if (!indexes.isEmpty()) {
        m_noAudio->setChecked(false);
    }
    if (m_group) {
        m_group->setExclusive(exclusive);
    }
    if (indexes.isEmpty() && !m_noAudio->isChecked()) {
        m_noAudio->setChecked(true);
        // This acts as a user's click would: onStateChanged runs, ticks the box again if click()
        // toggled it off, and sets m_modified.
        m_noAudio->click();
    }
}

void StreamsPanel::SetMaxStreamsCount(int maximum)
{
    m_maximum = maximum;
    // The limit holds for the streams already there too, not only from the next fill on.
    if (m_group) {
        m_group->setExclusive(m_maximum == 1);
    }
    UpdateLimitWarning();
}

void StreamsPanel::SetAudioPreset(bool audioPreset)
{
    m_audioPreset = audioPreset;
    m_noAudio->setVisible(!audioPreset);
}

// The name is only stored; the limit text takes it when UpdateLimitWarning runs, so this call
// belongs before SetStreams or SetMaxStreamsCount.
void StreamsPanel::SetFormatName(const QString& name)
{
    m_formatName = name;
}

QStringList StreamsPanel::GetCheckedStreamNames() const
{
    QStringList names;
    for (const Entry& entry : m_entries) {
        if (entry.checkBox->isChecked()) {
            names << entry.name;
        }
    }
    return names;
}

int StreamsPanel::GetCheckedStreamsCount() const
{
    return GetCheckedStreamNames().size();
}

// A position is the stream's place in the list given to SetStreams, the same numbering that
// SetCurrentIndexes takes.
QVector<int> StreamsPanel::GetCheckedIndexes() const
{
    QVector<int> indexes;
    for (size_t position = 0; position < m_entries.size(); ++position) {
        if (m_entries[position].checkBox->isChecked()) {
            indexes << int(position);
        }
    }
    return indexes;
}

void StreamsPanel::reset()
{
    for (Entry& entry : m_entries) {
        entry.checkBox->setChecked(false);
    }
    const int count = int(m_entries.size());
    const int checked = count >= m_maximum ? m_maximum : count - 1;
    for (int position = 0; position < checked && position < count; ++position) {
        m_entries[size_t(position)].checkBox->setChecked(true);
    }
    UpdateApplyToAll();
}

void StreamsPanel::onStateChanged(bool /*checked*/)
{
    m_modified = true;
    QObject* origin = sender();
    if (origin == m_noAudio) {
        const bool exclusive = m_group && m_group->exclusive();
        if (m_group) {
            m_group->setExclusive(false);
        }
        // A click on the ticked box would untick it, so it is ticked again: the user leaves "No
        // audio" only by choosing a stream.
        m_noAudio->setChecked(true);
        for (Entry& entry : m_entries) {
            entry.checkBox->setChecked(false);
        }
        if (m_group) {
            m_group->setExclusive(exclusive);
        }
    } else {
        m_noAudio->setChecked(false);
    }
    const int count = GetCheckedStreamsCount();
    // With a limit of 2 and two boxes ticked, a third click gives a count of 3, and the box just
    // clicked is unticked, so the earlier choice stands. With a limit of one this is left to the
    // exclusive group.
    if (count > m_maximum) {
        if (m_maximum == 1) {
            return;
        }
        for (Entry& entry : m_entries) {
            if (entry.checkBox == origin) {
                entry.checkBox->setChecked(false);
                break;
            }
        }
        return;
    }
    // Unticking the last stream means no audio. Under an audio preset that box is hidden, so the
    // choice may stay empty and hideEvent tells the user.
    if (count == 0 && !m_audioPreset) {
        m_noAudio->setChecked(true);
    }
    UpdateApplyToAll();
}

void StreamsPanel::UpdateApplyToAll()
{
    m_applyToAll->setEnabled(m_modified);
}

void StreamsPanel::UpdateLimitWarning()
{
    // Compares the limit with the streams offered, not with those ticked: at a limit of 2, three
    // streams show the text and two do not.
    const bool over = m_maximum < int(m_entries.size());
    if (over) {
        m_descriptionLabel->setText(tr("Maximum audio track supported by %1: %2").arg(m_formatName).arg(m_maximum));
    }
    m_descriptionLabel->setVisible(over);
}

void StreamsPanel::paintEvent(QPaintEvent* event)
{
    adjustSize();
    QWidget::paintEvent(event);
}

void StreamsPanel::hideEvent(QHideEvent* event)
{
    if (m_accept && m_modified) {
        // The choice for this file goes out before the one for all files. An empty list is emitted
        // under an audio preset too, ahead of the message, so receivers have to cope with it.
        const QVector<int> indexes = GetCheckedIndexes();
        emit currentIndexesChanged(indexes);
        if (indexes.isEmpty() && m_audioPreset) {
            Util::AlertBox::Exec(Util::AlertBox::Error, QString(),
                QCoreApplication::translate(
                    "QObject", "At least one audio stream should be selected for audio preset."),
                QMessageBox::NoButton, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        }
        if (m_applyToAll->isChecked()) {
            emit ApplyAudioToAll(indexes);
            // Cleared so that the next close does not send the choice to all files again unasked.
            m_applyToAll->setChecked(false);
        }
    }
    emit hiding();
    QWidget::hideEvent(event);
}

void StreamsPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace Zelmar
