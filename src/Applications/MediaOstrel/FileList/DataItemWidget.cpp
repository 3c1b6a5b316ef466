/*
 * Drives one list row from the model's roles. UpdateWidget reads the row kind and the status, then
 * hides the row, postpones its full layout, refreshes progress alone or refreshes everything. User
 * actions travel the other way, as signals that carry the item's uid or the persistent index. The
 * flag w->loading is shared by nearly all of it: until BuildFullLayout clears it the full row's
 * widget pointers are null, so code that touches them tests it first. A postponed layout waits in
 * m_fullLayoutPending until a show, move or paint event finds the row on screen and UpdateWidget
 * runs again from the event loop.
 */
#include "FileList/DataItemWidget.h"
#include "FileList/DataItemWidgetInternal.h"

#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/ConversionStatusInformator.h"
#include "FileList/ItemTableContainer.h"
#include "FileList/MediaFileListRoles.h"
#include "FileList/StatusWidget.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/GuiToolkit/TableCell.h"
#include "ui/GuiToolkit/TailDotsLabel.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/Formatting.h"
#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace Zelmar {

using namespace DataItemWidgetInternal;

// The ends are compared as finished text, not as bytes, so two sizes a few bytes apart that round
// to the same text give that text alone, without "~". The first of the pair is taken for the
// smaller end without a check; a swapped pair would show the smaller size after the "~".
QString FormatSizePair(const SizePair& pair)
{
    const QString minimum = Util::FormatFileSize(pair.first, Util::PrecisionForFileSize(pair.first), 0, 1024);
    const QString maximum = Util::FormatFileSize(pair.second, Util::PrecisionForFileSize(pair.second), 0, 1024);
    return minimum == maximum ? minimum : QStringLiteral("~%1").arg(maximum);
}

// Builds only the loading page and an empty mainModeFrame, which BuildFullLayout fills later.
// Nothing is read from the model here, so the labels stay blank until the first UpdateWidget.
DataItemWidget::DataItemWidget(const QModelIndex& index, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , w(std::make_unique<Widgets>())
{
    setObjectName(QStringLiteral("DataItemWidget"));
    // QWidget does not take ownership of a style set this way, which is why one shared object can
    // serve many rows.
    setStyle(FusionStyle());
    // Without this attribute a QWidget subclass that has no paintEvent of its own ignores the
    // background given by a style sheet.
    setAttribute(Qt::WA_StyledBackground);

    w->loadingLabel = Named(new QLabel(this), "loadingLabel");
    w->loadingLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    w->loadingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    w->loadingFileName = Named(new Gui::ExtendedLabel(this), "loadingFileName");
    w->loadingFileName->SetElideMode(Qt::ElideMiddle);
    w->loadingFileName->setWordWrap(false);
    w->loadingFileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w->loadingFileName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    w->loadingFrame = Named(new ZFrame(this), "loadingFrame");
    QHBoxLayout* loadingLayout = Util::NewCompactHBoxLayout();
    loadingLayout->setSpacing(6);
    loadingLayout->addWidget(w->loadingLabel, 0);
    loadingLayout->addWidget(w->loadingFileName, 1);
    loadingLayout->setAlignment(Qt::AlignCenter);
    w->loadingFrame->setLayout(loadingLayout);
    w->mainModeFrame = Named(new ItemTableContainer(this), "mainModeFrame");
    w->containerStackWidget = Named(new QStackedWidget(this), "containerStackWidget");
    w->containerStackWidget->addWidget(w->loadingFrame);
    w->containerStackWidget->addWidget(w->mainModeFrame);
    // The loading page was added first, so it is index 0; adding the pages in the other order
    // would open the row on the empty full page.
    w->containerStackWidget->setCurrentIndex(0);
    QVBoxLayout* own = Util::CreateVBoxLayout(this);
    own->addWidget(w->containerStackWidget);
    // A row comes into view in more ways than it is shown or moved: the view grows (a panel folds,
    // the window is resized) or the rows above it go, and then it is only painted. Whatever of the
    // loading page is painted tells that the row is on screen.
    for (QWidget* page : std::initializer_list<QWidget*> {
             this, w->containerStackWidget, w->loadingFrame, w->loadingLabel, w->loadingFileName }) {
        // Qt lets an object filter its own events, so the row itself can be in the list with its
        // children.
        page->installEventFilter(this);
    }
}

// Defined here and not in the header because unique_ptr needs the complete Widgets type to delete
// it.
DataItemWidget::~DataItemWidget() = default;

// Once the model has dropped the row the persistent index is invalid and this gives an empty
// QVariant, which callers convert to 0, false or an empty list.
QVariant DataItemWidget::Role(int role) const
{
    return m_index.isValid() ? m_index.data(role) : QVariant();
}

QVariant DataItemWidget::LoadedRole(int role) const
{
    return w->loading ? QVariant() : Role(role);
}

// Gives 0 when the row has no item behind it, so 0 must be read as "no item".
uint32_t DataItemWidget::Uid() const
{
    return Role(ItemUidRole).toUInt();
}

bool DataItemWidget::IsLoadingMode() const
{
    return w->loading;
}

void DataItemWidget::BuildTemplateLayout()
{
    BuildFullLayout();
}

// Safe to repeat for any state of the item: the layout is built at most once, and each call picks
// the smallest refresh that the status allows. Without a valid status, or while the file is
// analysed, no layout is built and the refreshes below also run on the loading page.
void DataItemWidget::UpdateWidget()
{
    bool converted = false;
    m_rowKind = Role(RowKindRole).toInt(&converted);
    if (!converted) {
        m_rowKind = 0;
    }
    // A join header is hidden before its status is looked at, so it never gets a full layout
    // through this method.
    if (m_rowKind == MediaFileItemJoinHeader) {
        hide();
        return;
    }
    const QVariant status = Role(StatusRole);
    const int statusValue = status.toInt();
    if (status.isValid() && statusValue != DataItemStatusAnalyzing) {
        // Only a row still on its loading page is postponed; one already built is refreshed even
        // off screen. The names are refreshed all the same, since the loading page shows the file
        // name.
        if (w->loading && !IsOnScreen() && m_index.isValid()) {
            m_fullLayoutPending = true;
            UpdateNames();
            return;
        }
        BuildFullLayout();
        // BuildFullLayout returns at once on a built row, so each progress step of a conversion
        // costs UpdateProgress alone.
        if (statusValue == DataItemStatusConverting) {
            UpdateProgress();
            return;
        }
    }
    UpdateNames();
    UpdateProgress();
    UpdatePreview();
    UpdateInputIcons();
    UpdateOutputIcons();
    UpdateStreams();
    UpdateOutputSize();
    DisableForFailedItem();
    UpdateEnabledState();
    if (status.isValid() && w->selectItemCheckBox) {
        // Without the blocker setChecked would emit stateChanged, and OnSelectItemRequested would
        // send the value just read back to the model as a user's edit.
        const QSignalBlocker blocker(w->selectItemCheckBox);
        w->selectItemCheckBox->setChecked(Role(CheckedRole).toBool());
    }
}

void DataItemWidget::UpdateWidgetByUid(uint32_t itemUid)
{
    // Uid gives 0 for a row whose item is gone, so a request for uid 0 would otherwise match such
    // rows.
    if (itemUid != 0 && itemUid == Uid()) {
        UpdateWidget();
    }
}

void DataItemWidget::OnItemSelectionChanged()
{
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::ShowEffectList()
{
    if (w->loading) {
        return;
    }
    emit EffectListRequested(m_index, w->starButton);
    emit ItemSelectionChanged(m_index);
}

void DataItemWidget::OnOutputFileSizeClicked()
{
    if (w->loading) {
        return;
    }
    // The kind is asked from the model again, since m_rowKind holds only what the last
    // UpdateWidget saw.
    if (Role(RowKindRole).toInt() != MediaFileItemJoinHeader) {
        emit ItemQualityEditorRequested(Uid(), w->outputQualityWidget);
    }
}

void DataItemWidget::OnOutputIconClicked()
{
    if (w->loading) {
        return;
    }
    emit OutputPathEditorRequested(Uid(), w->outputFileNameEditButton);
    emit ItemSelectionChanged(m_index);
}

// Takes the same path as a click on the edit button, so it does nothing while the row is on its
// loading page.
void DataItemWidget::ActivateRename()
{
    OnOutputIconClicked();
}

void DataItemWidget::OnRemoveClicked()
{
    emit ItemAboutToRemove(m_index);
}

void DataItemWidget::OnSelectItemRequested(bool selected)
{
    emit DataEdited(m_index, selected, CheckedRole);
}

void DataItemWidget::OnAudioStreamCurrentIndexesChanged(QVector<int> index)
{
    if (m_updating) {
        return;
    }
    // One entry of the text list is not counted as a stream: 3 texts give 2 streams. An empty list
    // would give -1, which the cast to an unsigned type would turn into a huge number, hence the
    // lower bound of 0.
    const qulonglong streams = qulonglong(std::max(0, Role(AudioStreamTextsRole).toStringList().size() - 1));
    emit DataEdited(m_index, QVariant::fromValue(AudioSelection(streams, index)), AudioSelectionRole);
}

void DataItemWidget::OnApplyAudioToAll(QVector<int> indexes)
{
    emit ApplyAudioToAllRequested(Uid(), indexes);
}

// Puts back the selection held by the model. It is read once into chosen before anything is
// emitted, so the widget gets that same list even if the edit sent in between changes the model.
// While m_updating is set the edit is skipped but the widget is still restored.
void DataItemWidget::OnAudioStreamsChangeCanceled()
{
    const QVariant chosen = Role(AudioSelectionRole);
    if (!chosen.isValid()) {
        return;
    }
    QVector<int> indexes;
    for (const QVariant& value : chosen.toList()) {
        indexes << value.toInt();
    }
    OnAudioStreamCurrentIndexesChanged(indexes);
    if (w->audioStreamsWidget) {
        w->audioStreamsWidget->SetCurrentIndexes(chosen.toList());
    }
}

void DataItemWidget::OnExtractSubtitles(size_t trackIndex)
{
    emit ExtractSubtitles(Uid(), trackIndex);
}

void DataItemWidget::OnApplySubtitlesToAll()
{
    emit ApplySubtitlesToAllRequested(Uid());
}

void DataItemWidget::OnSubtitilesChanged()
{
    if (!m_updating) {
        // The value is empty on purpose: the role alone tells the model that the item changed.
        emit DataEdited(m_index, QVariant(), NotifyItemChangedRole);
    }
}

void DataItemWidget::OnThemeChanged()
{
    UpdatePreview();
}

void DataItemWidget::OnBlockInterface(bool block)
{
    // The window repeats its blocking state on every status change of the core; a row acts on
    // changes only, since its refreshes keep the enabled states right in between.
    if (w->loading || (m_blockKnown && m_blocked == block)) {
        return;
    }
    // m_blockKnown lets the first call through whatever its value: a first call with false would
    // otherwise equal the initial m_blocked and be dropped. Calls made on the loading page return
    // before this point and are not remembered, so the first one after the layout is built still
    // takes effect.
    m_blockKnown = true;
    m_blocked = block;
    for (QWidget* control :
        std::initializer_list<QWidget*> { w->starButton, w->playButton, w->editItemButton, w->selectItemCheckBox }) {
        // This enables the controls without regard to the item's own state, so the two calls after
        // the loop must follow it to apply that state again.
        control->setEnabled(!block);
    }
    DisableForFailedItem();
    UpdateEnabledState();
}

void DataItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The audio list exists only on a full row; a drop-down left open would stay at the place and
    // width the row had before.
    if (!w->loading) {
        w->audioStreamsWidget->HideDropDown();
    }
}

bool DataItemWidget::IsOnScreen() const
{
    // The view keeps every row shown and moves the ones outside its viewport out of sight.
    return isVisible() && !visibleRegion().isEmpty();
}

// Many events may ask for the same build; m_buildQueued folds them into one queued call, and a row
// with nothing pending costs only the test.
void DataItemWidget::BuildWhenOnScreen()
{
    if (!m_fullLayoutPending || m_buildQueued) {
        return;
    }
    // After the view has finished moving its rows, not in the middle of it.
    m_buildQueued = true;
    // Passing this as the context drops the call if the row is deleted before the event loop gets
    // to it.
    QTimer::singleShot(0, this, [this]() {
        m_buildQueued = false;
        // The row may have been scrolled away since the call was queued. The pending flag then
        // stays set, and as m_buildQueued is already cleared the next show, move or paint can
        // queue another try.
        if (m_fullLayoutPending && IsOnScreen()) {
            // Cleared before UpdateWidget, which may set it again if it postpones the layout once
            // more; clearing it afterwards would lose that request.
            m_fullLayoutPending = false;
            UpdateWidget();
        }
    });
}

void DataItemWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    BuildWhenOnScreen();
}

void DataItemWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    BuildWhenOnScreen();
}

bool DataItemWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_fullLayoutPending) {
        BuildWhenOnScreen();
    }
    // The base class returns false, so the paint event goes on to its widget; the filter only
    // takes note of it.
    return QWidget::eventFilter(watched, event);
}

void DataItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The button and the icons belong to the full row and are null before it is built; a row
        // built later takes its texts in the new language anyway.
        if (!w->loading) {
            w->editItemButton->setText(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Edit")));
            w->NameIconButtons();
            UpdateInputIcons();
            UpdateOutputIcons();
        }
        // The list model rebuilds its translated stream texts itself, once for all rows, when
        // the language changes; the row only re-reads its own texts.
        UpdateNames();
    }
    QWidget::changeEvent(event);
}

} // namespace Zelmar
