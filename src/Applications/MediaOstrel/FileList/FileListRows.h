#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class QAbstractItemView;
class QWidget;

namespace Zelmar {

class DataItemDelegate;
class ItemListHeader;
class ItemListHeaderFeeder;
class MediaFileListModel;
class OutputPathEditor;
class RowThumbnails;
class TranscoderModel;

// Puts the live file rows into a list view: the row delegate with one row widget per model row,
// the output name pop-up the rows open, selection by a row's click, and the list header kept in
// step with the list. The window's own signals (interface blocking while converting, playback)
// reach the rows when the window offers them.
class FileListRows : public QObject {
    Q_OBJECT

public:
    FileListRows(QAbstractItemView* view, MediaFileListModel* list, TranscoderModel* core, ItemListHeader* header,
        QObject* parent = nullptr);
    ~FileListRows() override;

    DataItemDelegate* GetDelegate() const { return m_delegate; }
    OutputPathEditor* GetOutputPathEditor() const { return m_outputPathEditor; }

    // Opens the output name pop-up for the item under the anchor (a row's rename button, or the
    // joined file's name button of the header).
    void OpenOutputPathEditor(std::uint32_t itemUid, QWidget* anchor);
    // Applies the list's numbers to the header now.
    void RefreshHeader();

signals:
    void CurrentItemChanged(std::uint32_t itemUid);

private:
    void SelectItem(std::uint32_t itemUid);

    QPointer<QAbstractItemView> m_view;
    MediaFileListModel* m_list;
    DataItemDelegate* m_delegate;
    OutputPathEditor* m_outputPathEditor;
    RowThumbnails* m_thumbnails;
    ItemListHeaderFeeder* m_headerFeeder = nullptr;
};

} // namespace Zelmar
