#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <deque>

#include <cstddef>
#include <cstdint>
#include <memory>

class QAbstractItemView;

namespace Zelmar {

class DataItemWidget;
class RowThumbnails;

// The file list's delegate: it paints nothing; every row is a live DataItemWidget opened as a
// persistent editor, wired here to the model and to the delegate's own signals. All rows share
// the size hint of one template row, so the view never measures rows one by one.
class DataItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DataItemDelegate(QObject* parent = nullptr);
    ~DataItemDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Sets the delegate on the view and keeps one row widget open per model row, from the rows
    // already there to every row inserted later.
    void AttachTo(QAbstractItemView* view);
    // Rows made from now on take their pictures from these thumbnails.
    void SetThumbnails(RowThumbnails* thumbnails) { m_thumbnails = thumbnails; }

signals:
    void ItemQualityEditorRequested(uint32_t itemUid, QWidget* anchor);
    void OutputPathEditorRequested(uint32_t itemUid, QWidget* anchor);
    void OpenAccelerationSettingsRequested();
    void AccelerationAvailableChanged();
    void ShowPlayer();
    void ThemeChanged();
    void BlockingInterfaceSignal(bool block);
    void ItemSelected(uint32_t itemUid);
    void NeedToUpdateItem(uint32_t itemUid);
    void ExtractSubtitles(uint32_t itemUid, size_t trackIndex);
    void ApplyBitrateToAllRequested(uint32_t itemUid);
    void SelectAllFiles(bool selected);

private:
    void OpenPendingRows();

    std::unique_ptr<DataItemWidget> m_template;
    RowThumbnails* m_thumbnails = nullptr;
    QPointer<QAbstractItemView> m_view;
    // Rows inserted whose widgets are still to be opened, first to last.
    std::deque<QPersistentModelIndex> m_pendingRows;
    bool m_openQueued = false;
};

} // namespace Zelmar
