/*
 * Keeps the header in step with the list model by reading the current values and pushing them
 * through the header's setters. Model signals do not carry the numbers over; they request one
 * deferred refresh, which reads everything anew. The checked state of the select-all box and the
 * remove button's state are exceptions and go directly from model to header. While certain status
 * flags are set, the file counts stay as they are, and the refresh after the flags clear catches
 * up.
 */
#include "FileList/ItemListHeaderFeeder.h"

#include "FileList/DataItemWidget.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/QtUtil/TimeFormatting.h"

#include <QCoreApplication>
#include <QTimer>

namespace Zelmar {

namespace {

// Status flags of the transcoder model during which the counts are left alone: a batch is
// converting (8), or the core is still taking in added files (16).
constexpr unsigned int FrozenCountFlags = 8 | 16;

} // namespace

// Without a list or header nothing is connected and the object stays idle. The core may be null,
// in which case the checked count is shown as 0.
ItemListHeaderFeeder::ItemListHeaderFeeder(
    MediaFileListModel* list, TranscoderModel* core, ItemListHeader* header, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_core(core)
    , m_header(header)
{
    if (!m_list || !m_header) {
        return;
    }
    connect(m_list, &QAbstractItemModel::rowsInserted, this, &ItemListHeaderFeeder::Schedule);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &ItemListHeaderFeeder::Schedule);
    connect(m_list, &QAbstractItemModel::modelReset, this, &ItemListHeaderFeeder::Schedule);
    connect(m_list, &QAbstractItemModel::dataChanged, this, &ItemListHeaderFeeder::Schedule);
    connect(m_list, &MediaFileListModel::TotalFileSizeChanged, this, &ItemListHeaderFeeder::Schedule);
    connect(m_list, &MediaFileListModel::TranscoderModelStatusChanged, this, &ItemListHeaderFeeder::OnStatusChanged);
    connect(m_list, &MediaFileListModel::SelectAllFiles, m_header.data(), &ItemListHeader::SetSelectAllChecked);
    connect(m_list, &MediaFileListModel::UpdateRemoveAllSelectedItemsEnabled, m_header.data(),
        &ItemListHeader::SetRemoveButtonEnabled);
    // The signals report later changes only, so the initial state is pushed here.
    Refresh();
}

// Joins a burst of signals into one refresh: 200 dataChanged signals before control returns to the
// event loop cause a single run. The flag is cleared before Refresh, so a change signalled during
// the refresh schedules another one. With this as context, the timer does nothing once the feeder
// is destroyed.
void ItemListHeaderFeeder::Schedule()
{
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QTimer::singleShot(0, this, [this]() {
        m_scheduled = false;
        Refresh();
    });
}

// Going from 16 to 8 stays frozen; going from 8 to 0 thaws and schedules a refresh, because count
// changes in between were skipped.
void ItemListHeaderFeeder::OnStatusChanged(unsigned int flags)
{
    const bool frozen = (flags & FrozenCountFlags) != 0;
    const bool thawed = m_countsFrozen && !frozen;
    m_countsFrozen = frozen;
    if (thawed) {
        Schedule();
    }
}

void ItemListHeaderFeeder::Refresh()
{
    if (!m_header || !m_list) {
        return;
    }
    RefreshNow();
}

// Expects the list and header checked by Refresh. Output size is updated even while the counts are
// frozen. Without a joined item the join page keeps its old values, which are hidden then.
void ItemListHeaderFeeder::RefreshNow()
{
    if (!m_countsFrozen) {
        m_header->SetTotalFilesCount(m_list->GetItemCount());
        m_header->SetSelectedFilesCount(m_core ? m_core->GetCheckedItemsCount() : 0);
    }
    m_header->SetOutputSize(FormatSizePair(m_list->GetTotalOutputSize()));
    const QModelIndex joined = m_list->GetJoinedItemIndex();
    m_header->SetJoinMode(joined.isValid() ? 1 : 0);
    if (!joined.isValid()) {
        return;
    }
    const QVariant size = joined.data(OutputSizeRole);
    m_header->SetJoinedOutputSize(FormatSizePair(size.canConvert<SizePair>() ? size.value<SizePair>() : SizePair()));
    // Integer division drops the fraction: 3725900000 becomes 3725 seconds, shown as 01:02:05.
    m_header->SetDuration(Util::DurationInSecondsToString(
        joined.data(OutputDurationRole).toLongLong() / 1000000, QStringLiteral("HH:mm:ss")));
    // A joined file without a title (its first part gone) says so rather than show no name.
    m_header->SetJoinedFileName(joined.data(TitleRole).isValid()
            ? joined.data(OutputFileNameRole).toString()
            : QCoreApplication::translate("DataItemWidget", "File not found"));
    // Without a valid status the previous one stays. The error may arrive as a ProcessingError or
    // as a number, so the exact type decides how it is read.
    const QVariant status = joined.data(StatusRole);
    if (status.isValid()) {
        const QVariant error = joined.data(ProcessingErrorRole);
        m_header->SetJoinedStatus(DataItemStatus(status.toInt()),
            error.userType() == qMetaTypeId<Proc::ProcessingError>() ? error.value<Proc::ProcessingError>()
                                                                     : Proc::ProcessingError(error.toInt()));
        m_header->SetJoinedStatusDetails(
            { joined.data(ErrorMessageRole).toString(), joined.data(LowVolumeRole).toBool() });
    }
}

} // namespace Zelmar
