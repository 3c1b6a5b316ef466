#pragma once

#include "FileList/EffectListController.h"
#include "FileList/MediaFileListItem.h"
#include "FileList/SizePair.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/ProcessingApi/TranscodingErrors.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QVector>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace Zelmar {

class StillSizePredictions;
class TranscoderModel;

// The Qt model of the list of input files: one row per item of the transcoder model, in the order
// the user sees, and while join mode is on a header row 0 standing for the joined output. The
// core's events arrive through a GUI-thread adapter, so everything here runs on the GUI thread.
class MediaFileListModel : public QAbstractListModel, public virtual ITranscoderModelEvent {
    Q_OBJECT
public:
    static const QString MIME_TYPE;

    MediaFileListModel(
        TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets, QObject* parent = nullptr);
    ~MediaFileListModel() override;

    // False while the main window blocks its interface: no index has any flag then.
    bool enabled = true;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

    void AddItem(const ioPath& path, const Conf::IPresetPtr& preset);
    void AddListItems(const std::vector<ioPath>& paths, const Conf::IPresetPtr& preset, const QString& folder);
    void AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset);
    void DuplicateItems(const std::vector<uint32_t>& uids);

    QModelIndex GetIndexByUid(uint32_t uid) const;
    uint32_t GetUidByRow(int row) const;
    size_t GetItemCount() const { return m_uids.size(); }
    QModelIndex GetJoinedItemIndex() const;
    std::vector<QString> GetItemDestinationFolders() const;
    SizePair GetTotalOutputSize() const;
    bool IsJoinPossible() const;
    bool IsLosslessJoinPossible() const;
    void SetJoinMode(bool on);
    void UpdateSelectAllState();
    // The core's report of a DVD folder it cannot open, shown through Error.
    void OnDVDOpenResult(const ioPath& path, Proc::TranscodingErrors code);

    // ITranscoderModelEvent, reached through the adapter.
    void OnStatusChanged(unsigned int flags) override;
    void OnItemAdded(unsigned int uid) override;
    void OnItemsAdded(const std::vector<unsigned int>& uids) override;
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int uid) override;
    void OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs) override;
    void OnAllTranscodingAborted(const Zelmar::PathList& outputs) override;

signals:
    void ItemAboutToRemove(uint32_t itemUid);
    void TranscoderModelStatusChanged(uint statusFlags);
    void AllTranscodingCompleted(bool isSuccess, Zelmar::PathList lstPathConvertedItems);
    void AllTranscodingAborted(Zelmar::PathList lstPathConvertedItems);
    void Error(QString caption, QString message);
    void AppliedAudioToAll();
    void AppliedSubtitlesToAll();
    void ElementDropped(QModelIndex index);
    void StartPlayback(bool);
    void PausePlayback();
    void ShowPlayer();
    void ShowEditor();
    void OpenAudioEditor();
    // The row of this item asked for the editor's audio tool.
    void OpenAudioEditorForItem(uint32_t itemUid);
    void ItemChanged(uint32_t itemUid, bool joinMode, bool isJoinItem);
    void RemoveEffects(uint32_t itemUid, std::set<GUIEffectId> effectIds);
    void NeedToTrackRemoveEffect(std::string effectName);
    void NeedToTrackEffectsClicked();
    void NeedToTrackFolderAdded(int itemCount, bool hasSubdir);
    void AudiosIndexesChanged(uint32_t itemUid);
    void SelectAllFiles(bool selected);
    void TotalFileSizeChanged();
    void UpdateRemoveAllSelectedItemsEnabled(bool enabled);

public slots:
    void RemoveAllFiles();
    void RemoveItem(size_t itemRow);
    void RemoveItem(QPersistentModelIndex index);
    void ShowEffectList(QPersistentModelIndex index, QWidget* requester);
    void UpdateData(QPersistentModelIndex index, QVariant value, int role);
    void ApplyEffectToAllItems(uint32_t itemUid, std::vector<std::string> effectsGroup);
    void OnApplyAudioToAllRequested(uint32_t itemUid, QVector<int> indexes);
    void OnApplySubtitlesToAllRequested(uint32_t itemUid);
    void OnApplyBitrateToAllRequested(uint32_t itemUid);
    void OnSelectAllFilesRequested(bool selected);

protected:
    // The application's language changes: the translated stream texts of every row are built
    // again, once for the whole list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

private:
    // 1 while the header row is shown.
    int J() const { return m_headerRow ? 1 : 0; }
    // Position in the row uids of a view row; -1 for the header row and rows outside the list.
    int PositionOfRow(int row) const;
    int PositionOfUid(uint32_t uid) const;
    MediaFileListItem* RowObject(uint32_t uid) const;
    void RestoreCheckedItems();
    void NotifyHeaderChanged();
    // Takes the row at the position out of the view and the model's lists; fromModel takes the
    // item out of the transcoder model too, while the view's rows are being removed.
    void RemoveRowOf(uint32_t uid, int position, bool fromModel);
    void CheckAllRows(bool checked);

    TranscoderModel* m_model;
    std::vector<uint32_t> m_uids;
    TranscoderModelEventGUIAdapter m_adapter;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presets;
    std::map<uint32_t, std::shared_ptr<MediaFileListItem>> m_rows;
    std::unique_ptr<MediaFileListItem> m_headerRow;
    std::unique_ptr<EffectListController> m_effectListController;
    std::vector<uint32_t> m_savedChecked;
    // Each row's output size as last reckoned: the list header sums a thousand rows at every
    // refresh, and reckoning them all again each time stalled the window. A row's entry goes with
    // every change the model announces for it or writes into it.
    mutable std::map<uint32_t, QVariant> m_outputSizes;
    // Pictures are measured by making them once; the answer comes back as an item change.
    std::unique_ptr<StillSizePredictions> m_stillSizes;
};

} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::PathList)
