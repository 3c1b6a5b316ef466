/*
 * Keeps the media file list that views show in step with the conversion core: m_uids holds the
 * order of the files, m_rows one row object per uid, and a header row stands before them in join
 * mode. Reports from the core reach the On... handlers through the registered adapter; these
 * update the containers and emit the model signals, while edits travel from setData to the row
 * objects. Predicted output sizes are kept per uid in m_outputSizes and have to be dropped
 * whenever a row may have changed. Row numbers include the header, positions in m_uids do not, so
 * the two are converted at each crossing.
 */
#include "FileList/MediaFileListModel.h"
#include "FileList/StillSizePredictions.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/WatermarkPlacement.h"
#include "FileList/PresetCodecSettings.h"
#include "FileList/RowAccessibleText.h"
#include "base/FilePath/FileHelpers.h"
#include "base/FilePath/QtPathHelpers.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>
#include <utility>

namespace Zelmar {

const QString MediaFileListModel::MIME_TYPE = QStringLiteral("x-application/mediafilelist-itemUid");

MediaFileListModel::MediaFileListModel(
    TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(&model)
    , m_adapter(this)
    , m_presets(std::move(presets))
    , m_effectListController(std::make_unique<EffectListController>())
    , m_stillSizes(std::make_unique<StillSizePredictions>(model))
{
    // Qt can carry these types through queued signals and invocations only once they are
    // registered under the names used in the signatures.
    qRegisterMetaType<Zelmar::PathList>("Zelmar::PathList");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<std::string>("std::string");
    m_model->RegisterEventHandler(&m_adapter);
    // Connected before a view can be attached. Qt calls directly connected slots in order of
    // connection, so the cached sizes are dropped and the row objects refreshed before a view
    // reads the changed rows.
    connect(this, &QAbstractItemModel::dataChanged, this, &MediaFileListModel::OnDataChanged);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // A filter on the application object is how the model learns of a language change, since a
        // plain QObject gets no such event of its own.
        application->installEventFilter(this);
    }
    connect(
        m_effectListController.get(), &EffectListController::RemoveEffects, this, &MediaFileListModel::RemoveEffects);
    connect(m_effectListController.get(), &EffectListController::NeedToTrackRemoveEffect, this,
        &MediaFileListModel::NeedToTrackRemoveEffect);
}

MediaFileListModel::~MediaFileListModel()
{
    // First, so that no core thread is inside the adapter while it goes with the members.
    m_model->UnregisterEventHandler(&m_adapter);
}

int MediaFileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    if (parent.isValid()) {
        // Returning the full count here would make a tree-aware view or proxy see the whole list
        // again beneath each row.
        return 0;
    }
    return int(m_uids.size()) + J();
}

// Converts a view row to an index into m_uids, or -1 if no file stands there. With J() at 1 and
// three files, row 0 gives -1, row 1 gives 0, row 3 gives 2 and row 4 gives -1. An invalid index
// has row -1 and so gives -1 too.
int MediaFileListModel::PositionOfRow(int row) const
{
    const int position = row - J();
    return position >= 0 && position < int(m_uids.size()) ? position : -1;
}

// A linear search, so calling it for each row of a long list costs quadratic time. It returns -1
// for a uid that is not listed, which includes the uid of the joined item.
int MediaFileListModel::PositionOfUid(uint32_t uid) const
{
    const auto found = std::find(m_uids.begin(), m_uids.end(), uid);
    return found == m_uids.end() ? -1 : int(found - m_uids.begin());
}

// The pointer stays owned by m_rows and must not be kept past a removal. The header's object lives
// in m_headerRow, so its uid gives null here.
MediaFileListItem* MediaFileListModel::RowObject(uint32_t uid) const
{
    const auto found = m_rows.find(uid);
    return found == m_rows.end() ? nullptr : found->second.get();
}

QVariant MediaFileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    const int row = index.row();
    const bool header = J() == 1 && row == 0;
    // The rows paint nothing themselves (their widgets do): these roles are what a screen
    // reader reads for a row.
    if (role == Qt::AccessibleTextRole) {
        return RowAccessibleName(index);
    }
    if (role == Qt::AccessibleDescriptionRole) {
        return RowAccessibleDescription(index);
    }
    if (role == RowKindRole) {
        // The kind depends on the mode as well as on the row: the same file is plain outside join
        // mode and a joined member inside it. It is answered before any row object is needed.
        const MediaFileItemStates kind
            = J() == 0 ? MediaFileItemPlain : (header ? MediaFileItemJoinHeader : MediaFileItemJoinedMember);
        return QVariant::fromValue(kind);
    }
    if (!header) {
        const int position = PositionOfRow(row);
        // The 0 only fills the variable when there is no position; the null item then ends the
        // call before the uid is used.
        const uint32_t uid = position < 0 ? 0 : m_uids[size_t(position)];
        MediaFileListItem* item = position < 0 ? nullptr : RowObject(uid);
        if (!item) {
            return QVariant();
        }
        if (role != OutputSizeRole) {
            return item->Data(role);
        }
        // The size is computed at the first read and served from the cache afterwards, because
        // totals and repaints ask for it often. Code that changes an item without going through
        // setData or dataChanged has to erase the entry itself, or the old size stays.
        auto known = m_outputSizes.find(uid);
        if (known == m_outputSizes.end()) {
            known = m_outputSizes.emplace(uid, item->Data(role)).first;
        }
        return known->second;
    }
    switch (role) {
    case OutputDurationRole:
        return qlonglong(m_model->GetJoinedDuration());
    case SourceSizeRole: {
        qlonglong total = 0;
        // Starts at 1 because row 0 is the header itself; including it would call this same branch
        // without end. Members of 100 and 250 bytes give 350.
        for (int member = 1; member < rowCount(); ++member) {
            total += data(this->index(member), SourceSizeRole).toLongLong();
        }
        return total;
    }
    case PreviewTypeRole:
    case PreviewPixmapRole:
        // The joined output borrows the preview of its first member, which is row 1 while the
        // header occupies row 0. With no members there is nothing to show.
        return m_uids.empty() ? QVariant() : data(this->index(1), role);
    case ValidItemCountRole:
        return int(m_model->GetValidItems(false).size());
    case LowVolumeRole:
        return QVariant();
    default:
        return m_headerRow->Data(role);
    }
}

// Writes the value but emits no dataChanged itself, so the caller has to announce the change:
// CheckAllRows emits the signal, while UpdateData and RestoreCheckedItems notify the core.
bool MediaFileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return false;
    }
    if (J() == 1 && index.row() == 0) {
        return m_headerRow->SetData(role, value);
    }
    const int position = PositionOfRow(index.row());
    MediaFileListItem* item = position < 0 ? nullptr : RowObject(m_uids[size_t(position)]);
    if (!item) {
        return false;
    }
    // Dropped before the write, as nearly any role may alter the predicted size; the next read of
    // OutputSizeRole computes it again.
    m_outputSizes.erase(item->GetUid());
    return item->SetData(role, value);
}

Qt::ItemFlags MediaFileListModel::flags(const QModelIndex& index) const
{
    if (!enabled) {
        return Qt::NoItemFlags;
    }
    if (!index.isValid()) {
        // The list itself: a drop past the last row lands here.
        return Qt::ItemIsDropEnabled;
    }
    // The base flags include selectable, which is taken away first and given back only to file
    // rows. The header therefore stays enabled and editable but can be neither selected, dragged
    // nor dropped onto.
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    result &= ~Qt::ItemIsSelectable;
    result |= Qt::ItemIsEditable | Qt::ItemIsEnabled;
    if (!(J() == 1 && index.row() == 0)) {
        result |= Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    return result;
}

QStringList MediaFileListModel::mimeTypes() const
{
    return { MIME_TYPE };
}

// Writes the uid of each valid index as a qint32. dropMimeData reads the same type in the same
// order, so the two must change together. The caller takes ownership of the returned object.
QMimeData* MediaFileListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        if (index.isValid()) {
            stream << qint32(data(index, ItemUidRole).toInt());
        }
    }
    auto* mime = new QMimeData();
    mime->setData(MIME_TYPE, payload);
    return mime;
}

bool MediaFileListModel::dropMimeData(
    const QMimeData* data, Qt::DropAction /*action*/, int row, int /*column*/, const QModelIndex& parent)
{
    // Refuses drags that do not carry this list's own format, such as files from a file manager.
    if (!data || !data->hasFormat(MIME_TYPE)) {
        return false;
    }
    QByteArray payload = data->data(MIME_TYPE);
    QDataStream stream(&payload, QIODevice::ReadOnly);
    qint32 value = 0;
    uint32_t uid = 0;
    while (!stream.atEnd()) {
        stream >> value;
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        // A drag carries one row; only the last uid counts.
        uid = uint32_t(value);
    }

    // A uid of 0 means that nothing could be read from the payload. It gives -1, as does a file
    // removed during the drag, and no row is moved.
    const int from = uid == 0 ? -1 : PositionOfUid(uid);
    if (from >= 0) {
        const int last = int(m_uids.size()) - 1;
        const int onto = parent.isValid() ? PositionOfRow(parent.row()) : -1;
        const int before = row < 0 ? -1 : PositionOfRow(index(row).row());
        // The end of the list is the fallback, used for a drop on the empty area below the rows
        // and for a drop onto the last row.
        int to = last;
        if (onto < 0 || onto >= last) {
            if (before >= 0 && before < last) {
                // The target is counted after the dragged file has been taken out, so a move
                // downwards loses one place. With a, b, c, d, dropping a before c gives before 2
                // and to 1, and the result is b, a, c, d.
                to = from < before ? before - 1 : before;
            } else if (before < 0 && row >= 0 && row < J()) {
                // Dropped between the header and the first member.
                to = 0;
            }
        } else {
            // Dropped onto a row, the file takes that row's position: a dropped onto c in a, b, c,
            // d gives b, c, a, d.
            to = onto;
        }
        if (to != from) {
            // A move, not a change of data: the rows' persistent indexes (and the editors on
            // them) follow their item to its new place.
            const int destination = to > from ? to + 1 : to;
            // Qt counts the destination before the source row is removed, hence the extra one for
            // a downward move. For a move from 0 to 1 it is 2; passing 1 would make beginMoveRows
            // refuse the move as one onto itself.
            beginMoveRows(QModelIndex(), from + J(), from + J(), QModelIndex(), destination + J());
            m_uids.erase(m_uids.begin() + from);
            m_uids.insert(m_uids.begin() + to, uid);
            endMoveRows();
            emit ElementDropped(index(to + J()));
            NotifyHeaderChanged();
        }
    }
    // Keeps the core's order equal to m_uids. ShowEffectList relies on this when it uses a
    // position in the list as an index into the core's items.
    m_model->ReorderItems(m_uids);
    return true;
}

// No row is inserted here. The list grows only in OnItemAdded and OnItemsAdded, when the core
// reports the new item, so a caller must not expect the row to exist on return.
void MediaFileListModel::AddItem(const ioPath& path, const Conf::IPresetPtr& preset)
{
    m_model->AddItem(path, preset);
}

void MediaFileListModel::AddListItems(
    const std::vector<ioPath>& paths, const Conf::IPresetPtr& preset, const QString& folder)
{
    const std::string folderText = folder.toStdString();
    m_model->AddListItems(paths, preset, folderText);
    // Files chosen one by one (in the dialog, or handed over) come without a folder: no folder
    // was added.
    if (folderText.empty()) {
        return;
    }
    // A file whose parent differs from the chosen folder came from a subfolder: for the folder
    // /films, /films/old/a.avi has the parent /films/old and sets the flag. The comparison is of
    // plain text.
    const bool hasSubdir = std::any_of(
        paths.begin(), paths.end(), [&](const ioPath& path) { return path.parent_path().ToUtf8() != folderText; });
    emit NeedToTrackFolderAdded(int(paths.size()), hasSubdir);
}

void MediaFileListModel::AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset)
{
    const ioPath path = Core::AddDirectorySuffixIfRequired(folder, "VIDEO_TS");
    // The core may report from a worker thread; the report is shown from the GUI thread, and
    // dropped when the model is gone by then.
    m_model->AddDVD(path, preset, [this](const ioPath& failed, Proc::TranscodingErrors code) {
        QMetaObject::invokeMethod(
            this, [this, failed, code]() { OnDVDOpenResult(failed, code); }, Qt::QueuedConnection);
    });
}

// Each code ends in an error message, with a special text for a path the DVD reader cannot take;
// no code is treated as success.
void MediaFileListModel::OnDVDOpenResult(const ioPath& path, Proc::TranscodingErrors code)
{
    const QString folder = Util::PathToQString(path);
    if (code == Proc::INCORRECT_FILE_PATH) {
        emit Error(QString(),
            tr("Cannot open DVD from the specified folder: \"%1\"\nPlease move the file(s) to a path containing only "
               "Latin (non-Unicode) characters and try again.")
                .arg(folder));
    } else {
        emit Error(QString(), tr("Sorry, failed to open DVD in the folder \"%1\"").arg(folder));
    }
}

void MediaFileListModel::DuplicateItems(const std::vector<uint32_t>& uids)
{
    m_model->DuplicateItems(uids);
}

QModelIndex MediaFileListModel::GetIndexByUid(uint32_t uid) const
{
    const int position = PositionOfUid(uid);
    return position < 0 ? QModelIndex() : index(position + J());
}

// Returns 0 for the header and for rows outside the list, so callers can take 0 as "no file".
uint32_t MediaFileListModel::GetUidByRow(int row) const
{
    const QModelIndex rowIndex = index(row);
    if (!rowIndex.isValid()) {
        return 0;
    }
    const int position = PositionOfRow(rowIndex.row());
    return position < 0 ? 0 : m_uids[size_t(position)];
}

QModelIndex MediaFileListModel::GetJoinedItemIndex() const
{
    return J() == 1 ? index(0) : QModelIndex();
}

std::vector<QString> MediaFileListModel::GetItemDestinationFolders() const
{
    std::vector<QString> folders;
    for (uint32_t uid : m_uids) {
        const std::shared_ptr<DataItem> item = m_model->GetItem(uid);
        // Items without a destination suffix are left out. The folders follow the list order and
        // may repeat when several files share one.
        if (item && !item->GetDestinationSuffix().empty()) {
            folders.push_back(Util::PathToQString(item->GetDestinationPath().parent_path()));
        }
    }
    return folders;
}

SizePair MediaFileListModel::GetTotalOutputSize() const
{
    SizePair total;
    // Walked by position: looking each row up by its id made the total quadratic in the rows.
    for (size_t position = 0; position < m_uids.size(); ++position) {
        // Positions are shifted past the header, so its joined size is not added on top of its
        // members.
        const QModelIndex rowIndex = index(int(position) + J());
        if (!data(rowIndex, CheckedRole).toBool()) {
            continue;
        }
        const QVariant size = data(rowIndex, OutputSizeRole);
        if (size.canConvert<SizePair>()) {
            const SizePair pair = size.value<SizePair>();
            // The bounds of the range are summed separately: files of 10 to 12 and 20 to 25 bytes
            // give 30 to 37. A row whose size is not known as a pair adds nothing.
            total.first += pair.first;
            total.second += pair.second;
        }
    }
    return total;
}

bool MediaFileListModel::IsJoinPossible() const
{
    return m_uids.size() >= 2 && m_model->IsJoinModePossible();
}

// Streams can be copied unchanged only if the inputs share one format and no file has edited video
// or audio, since an edit calls for encoding. An empty list is refused as well.
bool MediaFileListModel::IsLosslessJoinPossible() const
{
    if (m_uids.empty() || !m_model->AreAllInputFormatsEqual()) {
        return false;
    }
    for (uint32_t uid : m_uids) {
        if (MediaFileListItem* item = RowObject(uid)) {
            if (item->Data(VideoEditedRole).toBool() || item->Data(AudioEditedRole).toBool()) {
                return false;
            }
        }
    }
    return true;
}

void MediaFileListModel::CheckAllRows(bool checked)
{
    for (uint32_t uid : m_uids) {
        // The signal names only CheckedRole, yet OnDataChanged ignores the roles and refreshes the
        // whole row, its cached size included.
        const QModelIndex rowIndex = GetIndexByUid(uid);
        setData(rowIndex, checked, CheckedRole);
        emit dataChanged(rowIndex, rowIndex, { CheckedRole });
    }
}

void MediaFileListModel::SetJoinMode(bool on)
{
    // Both the core's mode and the presence of the header must match the request before it is
    // skipped. If only one does, the steps below run and bring them together.
    if (on == m_model->IsJoinModeEnabled() && on == (J() == 1)) {
        return;
    }
    if (on) {
        if (!IsJoinPossible()) {
            return;
        }
        // The checks are saved before CheckAllRows overwrites them, as joining takes in every
        // file. RestoreCheckedItems uses the list when the mode ends.
        m_savedChecked = m_model->GetSelectedItemIndices();
        m_model->SetJoinModeEnabled(true);
        // The core may decline the mode; without this test a header would appear for a join that
        // is not in force.
        if (!m_model->IsJoinModeEnabled()) {
            return;
        }
        // The header is announced before the members are touched, so every index below is
        // already counted the way views count it.
        beginInsertRows(QModelIndex(), 0, 0);
        m_headerRow = std::make_unique<MediaFileListItem>(m_model->GetJoinedItemUid(), m_model, m_presets);
        endInsertRows();
        CheckAllRows(true);
        UpdateSelectAllState();
        emit TotalFileSizeChanged();
        // With the header at row 0, the last member's row equals the number of files: three files
        // occupy rows 1 to 3.
        emit dataChanged(index(0), index(int(m_uids.size())));
        return;
    }
    m_model->SetJoinModeEnabled(false);
    if (m_headerRow) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_headerRow.reset();
        endRemoveRows();
    }
    // Runs after the header is gone, so that GetIndexByUid gives the rows as views now count them.
    RestoreCheckedItems();
    if (!m_uids.empty()) {
        emit dataChanged(index(0), index(int(m_uids.size()) - 1));
    }
}

void MediaFileListModel::RestoreCheckedItems()
{
    for (uint32_t uid : m_uids) {
        if (!RowObject(uid)) {
            continue;
        }
        // The saved values are compared as uids, not as row numbers, so reordering the files while
        // joined does not mix up the checks. A uid absent from the list becomes unchecked.
        const bool checked = std::find(m_savedChecked.begin(), m_savedChecked.end(), uid) != m_savedChecked.end();
        setData(GetIndexByUid(uid), checked, CheckedRole);
        m_model->NotifyItemChanged(uid);
    }
    UpdateSelectAllState();
}

// The header's values are drawn from its members, so it has to be announced again after a member
// changes, moves or goes. Outside join mode this does nothing.
void MediaFileListModel::NotifyHeaderChanged()
{
    if (J() == 1) {
        emit dataChanged(index(0), index(0));
    }
}

void MediaFileListModel::UpdateSelectAllState()
{
    const size_t all = m_model->GetItemCount();
    const size_t checked = m_model->GetCheckedItemsCount();
    // An empty list has zero items and zero checked ones, which would count as "all checked"
    // without the first test.
    emit SelectAllFiles(all != 0 && all == checked);
    emit UpdateRemoveAllSelectedItemsEnabled(checked != 0);
}

void MediaFileListModel::OnStatusChanged(unsigned int flags)
{
    emit TranscoderModelStatusChanged(flags);
}

void MediaFileListModel::OnItemAdded(unsigned int uid)
{
    const int row = int(m_uids.size()) + J();
    beginInsertRows(QModelIndex(), row, row);
    m_uids.push_back(uid);
    m_outputSizes.erase(uid);
    auto item = std::make_shared<MediaFileListItem>(uid, m_model, m_presets);
    const std::shared_ptr<DataItem> core = m_model->GetItem(uid);
    // A file still being analysed has no streams to describe yet; its texts are built in
    // OnItemChanged once the status moves on.
    if (core && core->GetStatus() != DataItemStatusAnalyzing) {
        item->RefreshStreamTexts();
    }
    // The row object must be in place before endInsertRows, because views read the new row as soon
    // as the insertion is announced.
    m_rows[uid] = std::move(item);
    endInsertRows();
    UpdateSelectAllState();
    emit TotalFileSizeChanged();
}

// Announces the whole batch as one insertion, sparing views a layout per file. With three rows
// present and two uids, the range is 3 to 4. An empty batch has to leave early, since Qt does not
// accept a range that ends before it starts.
void MediaFileListModel::OnItemsAdded(const std::vector<unsigned int>& uids)
{
    if (uids.empty()) {
        return;
    }
    const int first = int(m_uids.size()) + J();
    beginInsertRows(QModelIndex(), first, first + int(uids.size()) - 1);
    for (unsigned int uid : uids) {
        m_uids.push_back(uid);
        m_outputSizes.erase(uid);
        m_rows[uid] = std::make_shared<MediaFileListItem>(uid, m_model, m_presets);
    }
    endInsertRows();
    UpdateSelectAllState();
    emit TotalFileSizeChanged();
}

void MediaFileListModel::OnItemChanged(unsigned int uid)
{
    const int position = PositionOfUid(uid);
    if (position < 0) {
        // The joined item is not in m_uids, so a change reported for it is passed on to the
        // header. Other unknown uids are ignored.
        if (J() == 1 && uid == m_model->GetJoinedItemUid()) {
            NotifyHeaderChanged();
        }
        return;
    }
    const std::shared_ptr<DataItem> item = m_model->GetItem(uid);
    if (!item) {
        return;
    }
    const DataItemStatus status = item->GetStatus();
    // The texts tell what the next conversion writes: a file converted, failed or stopped before
    // takes a new preset as a file never converted does. A file still analysed has no streams to
    // tell, nor has a file that did not open, and a converting one keeps its texts while it
    // converts.
    if (status != DataItemStatusAnalyzing && status != DataItemStatusConverting && status != DataItemStatusCannotOpen
        && status != DataItemStatusCopyProtected) {
        if (MediaFileListItem* row = RowObject(uid)) {
            // Done before dataChanged, so views that respond to the signal already read the new
            // texts.
            row->RefreshStreamTexts();
        }
    }
    if (status == DataItemStatusReady) {
        m_stillSizes->Consider(uid);
    }
    const QModelIndex rowIndex = index(position + J());
    emit dataChanged(rowIndex, rowIndex);
    NotifyHeaderChanged();
    emit ItemChanged(uid, J() == 1, uid == m_model->GetJoinedItemUid());
    emit TotalFileSizeChanged();
}

void MediaFileListModel::OnItemRemoved(unsigned int uid)
{
    m_stillSizes->Forget(uid);
    UpdateSelectAllState();
    const int position = PositionOfUid(uid);
    if (position < 0) {
        return; // removed by this model already
    }
    RemoveRowOf(uid, position, false);
}

// Shared by both directions of removal. With fromModel true the removal began in this list and the
// core is told; with false the core reported it and must not be asked again. ItemAboutToRemove
// comes first, while listeners can still look up the row.
void MediaFileListModel::RemoveRowOf(uint32_t uid, int position, bool fromModel)
{
    emit ItemAboutToRemove(uid);
    beginRemoveRows(QModelIndex(), position + J(), position + J());
    if (fromModel) {
        m_model->RemoveItem(uid);
    }
    m_outputSizes.erase(uid);
    m_rows.erase(uid);
    m_uids.erase(std::remove(m_uids.begin(), m_uids.end(), uid), m_uids.end());
    endRemoveRows();
    NotifyHeaderChanged();
    emit TotalFileSizeChanged();
}

void MediaFileListModel::OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs)
{
    emit AllTranscodingCompleted(success, outputs);
}

void MediaFileListModel::OnAllTranscodingAborted(const Zelmar::PathList& outputs)
{
    emit AllTranscodingAborted(outputs);
}

bool MediaFileListModel::eventFilter(QObject* watched, QEvent* event)
{
    // An application-wide filter sees the events of all objects, and each widget gets its own
    // LanguageChange. Testing the receiver makes the texts be rebuilt once per change instead of
    // once per widget.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        for (auto& row : m_rows) {
            row.second->RetranslateStreamTexts();
        }
        if (!m_uids.empty()) {
            emit dataChanged(
                index(J()), index(int(m_uids.size()) - 1 + J()), { VideoStreamTextsRole, AudioStreamTextsRole });
        }
    }
    // The event is passed on, so the rest of the application still handles the change of language.
    return QAbstractListModel::eventFilter(watched, event);
}

void MediaFileListModel::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    // Each row finds its own object by uid. The header's uid is not in m_rows, so it takes the
    // second branch.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const uint32_t uid = uint32_t(data(index(row), ItemUidRole).toInt());
        m_outputSizes.erase(uid);
        if (MediaFileListItem* item = RowObject(uid)) {
            item->RefreshDataItem();
        } else if (m_headerRow && uid == m_model->GetJoinedItemUid()) {
            m_headerRow->RefreshDataItem();
        }
    }
}

void MediaFileListModel::RemoveItem(size_t itemRow)
{
    const int position = PositionOfRow(index(int(itemRow)).row());
    if (itemRow > size_t(rowCount()) || position < 0) {
        return;
    }
    RemoveRowOf(m_uids[size_t(position)], position, true);
}

// The persistent index follows its row through moves and turns invalid when the row goes, so a
// late request cannot remove a neighbour. The check states are reported either way.
void MediaFileListModel::RemoveItem(QPersistentModelIndex index)
{
    if (index.isValid()) {
        RemoveItem(size_t(index.row()));
    }
    UpdateSelectAllState();
}

void MediaFileListModel::RemoveAllFiles()
{
    // Here 0 stands for all files rather than for one uid.
    emit ItemAboutToRemove(0);
    const int count = int(m_uids.size());
    if (count > 0) {
        // Only the file rows go; in join mode the header stays. The range exists only with at
        // least one file, and endRemoveRows is guarded by the same count so that the two calls
        // stay paired.
        beginRemoveRows(QModelIndex(), J(), count - 1 + J());
    }
    m_model->RemoveAllItems();
    m_uids.clear();
    m_rows.clear();
    m_outputSizes.clear();
    if (count > 0) {
        endRemoveRows();
    }
}

void MediaFileListModel::ShowEffectList(QPersistentModelIndex index, QWidget* requester)
{
    if (!index.isValid()) {
        return;
    }
    const int position = PositionOfRow(index.row());
    if (position < 0) {
        return;
    }
    m_effectListController->SetCurrentItem(m_model->GetItemByIndex(size_t(position)));
    m_effectListController->ShowEffectsList(requester);
    emit NeedToTrackEffectsClicked();
}

void MediaFileListModel::UpdateData(QPersistentModelIndex index, QVariant value, int role)
{
    setData(index, value, role);
    m_model->NotifyItemChanged(GetUidByRow(index.row()));
    if (role == CheckedRole) {
        UpdateSelectAllState();
    }
}

void MediaFileListModel::ApplyEffectToAllItems(uint32_t itemUid, std::vector<std::string> effectsGroup)
{
    // Pairs each effect class with the interface effect it belongs to. The watermark mixer serves
    // both watermark and captions and is listed twice, while transpose and flip both map to
    // rotate. A group of mixer and flip thus gives three pairs.
    std::vector<std::pair<std::string, std::string>> classes;
    for (const std::string& classId : effectsGroup) {
        if (classId == Proc::SettingsWatermarkMixer::CLASS_ID) {
            classes.emplace_back(classId, Ostrel::EffectKeys::GUI_EFFECT_WATERMARK);
            classes.emplace_back(classId, Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS);
        } else if (classId == Proc::SettingsEffectTranspose::CLASS_ID
            || classId == Proc::SettingsEffectFlip::CLASS_ID) {
            classes.emplace_back(classId, Ostrel::EffectKeys::GUI_EFFECT_ROTATE);
        } else {
            classes.emplace_back(classId, std::string());
        }
    }
    m_model->ApplyEffectToAllItems(itemUid, classes);
    // The effects may change the size of any item, so the whole cache goes rather than single
    // entries.
    m_outputSizes.clear();
    const std::shared_ptr<DataItem> source = m_model->GetItem(itemUid);
    const bool overlays = std::find(effectsGroup.begin(), effectsGroup.end(), Proc::SettingsWatermarkMixer::CLASS_ID)
        != effectsGroup.end();
    if (source && overlays) {
        // The copies were placed in the source's output pixels: each item gets them in its own.
        for (size_t index = 0; index < m_model->GetItemCount(); ++index) {
            const std::shared_ptr<DataItem> item = m_model->GetItemByIndex(index);
            if (item && item != source) {
                WatermarkPlacement::FitMixersToItem(*source, *item);
            }
        }
    }
}

void MediaFileListModel::OnApplyAudioToAllRequested(uint32_t itemUid, QVector<int> indexes)
{
    const std::shared_ptr<DataItem> source = m_model->GetItem(itemUid);
    const qulonglong count = source ? qulonglong(source->GetAudioStreamsInfo().size()) : 0;
    const QVariant value = QVariant::fromValue(AudioSelection(count, indexes));
    // A copy, because slots of the signal below may add or remove files and would invalidate a
    // loop over m_uids. A file gone meanwhile has no row object and is not written to.
    const std::vector<uint32_t> uids = m_uids;
    m_outputSizes.clear();
    for (uint32_t uid : uids) {
        if (MediaFileListItem* item = RowObject(uid)) {
            item->SetData(AudioSelectionRole, value);
        }
        emit AudiosIndexesChanged(uid);
    }
    emit AppliedAudioToAll();
}

void MediaFileListModel::OnApplySubtitlesToAllRequested(uint32_t itemUid)
{
    const std::shared_ptr<DataItem> source = m_model->GetItem(itemUid);
    if (!source || !source->GetSubtitlesManager()) {
        return;
    }
    // The pair is used here as two plain numbers, the checked index and the source's stream count,
    // and not as a range of bytes. The audio counterpart passes the count first.
    const SizePair selection { quint64(source->GetSubtitlesManager()->GetCurrentIndexChecked()),
        quint64(source->GetSubtitleStreamsInfo().size()) };
    const std::vector<uint32_t> uids = m_uids;
    m_outputSizes.clear();
    for (uint32_t uid : uids) {
        if (MediaFileListItem* item = RowObject(uid)) {
            item->SetData(SubtitleSelectionRole, QVariant::fromValue(selection));
        }
        OnItemChanged(uid);
    }
    emit AppliedSubtitlesToAll();
}

void MediaFileListModel::OnApplyBitrateToAllRequested(uint32_t itemUid)
{
    const std::shared_ptr<DataItem> source = m_model->GetItem(itemUid);
    if (!source) {
        return;
    }
    const PresetCodecSettings settings(source->GetPreset());
    const std::string mode = settings.GetBitrateMode();
    if (mode.empty()) {
        return;
    }
    // The value to copy depends on the mode: variable bitrate is steered by a quality, the other
    // modes by the bitrate itself. Without a mode or a value there is nothing to apply and the
    // items stay untouched.
    const std::string& key = mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR ? Conf::IFormatCodec::TAG_QUALITY
                                                                              : Conf::IFormatCodec::TAG_BITRATE;
    const boost::optional<int64_t> value = settings.GetEncoderValue(key);
    if (!value) {
        return;
    }
    // The percentage goes along as a separate optional value and stays empty when the source's
    // settings give none.
    boost::optional<int64_t> quality;
    if (const boost::optional<int> percent = settings.GetVBRQuality()) {
        quality = *percent;
    }
    const QVariant bitrate = QVariant::fromValue(BitrateSettings(qMakePair(mode, value), quality));
    const std::vector<uint32_t> uids = m_uids;
    m_outputSizes.clear();
    for (uint32_t uid : uids) {
        if (MediaFileListItem* item = RowObject(uid)) {
            item->SetData(BitrateSettingsRole, bitrate);
        }
        OnItemChanged(uid);
        m_model->NotifyItemChanged(uid);
    }
}

void MediaFileListModel::OnSelectAllFilesRequested(bool selected)
{
    // CheckAllRows announces the rows only, so the state of the select-all control and the total
    // size have to be reported afterwards.
    CheckAllRows(selected);
    UpdateSelectAllState();
    emit TotalFileSizeChanged();
}

} // namespace Zelmar
