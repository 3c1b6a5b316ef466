#pragma once

#include <QObject>
#include <QPointer>

#include "Utils/Progress.h"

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
namespace Ostrel {
class QualityEditorFactory;
}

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
    OutputPathEditor* GetOutputPathEditor() const;

    // Opens the output name pop-up for the item under the anchor (a row's rename button, or the
    // joined file's name button of the header).
    void OpenOutputPathEditor(std::uint32_t itemUid, QWidget* anchor);
    // Opens the quality pop-up of the item under the anchor (the row's size button); an unknown item
    // opens nothing. The edit reaches the item when the pop-up closes.
    void OpenQualityEditor(std::uint32_t itemUid, QWidget* anchor);
    // The open quality pop-up, or null.
    QWidget* GetQualityEditor() const;
    // Applies the list's numbers to the header now.
    void RefreshHeader();

public slots:
    // Gives every other row the rate settings of the item's main stream.
    void ApplyBitrateToAll(uint32_t itemUid);

signals:
    void CurrentItemChanged(std::uint32_t itemUid);
    // A quality editor's requests, passed on to the window.
    void PreviewClipRequested(uint32_t itemUid, qint64 duration);
    void PreviewClipAborted();
    void PreviewClipStatusUpdated(bool inProgress);
    void PreviewClipProgressUpdated(Zelmar::Progress progress);
    // For the usage statistics: one item's rate settings were given to every row; a quality
    // editor switched between constant (0) and variable (1) bitrate.
    void BitrateAppliedToAll();
    void BitrateTypeChanged(int type);

private:
    void SelectItem(std::uint32_t itemUid);
    void CloseQualityEditor(bool apply);

    QPointer<QAbstractItemView> m_view;
    MediaFileListModel* m_list;
    DataItemDelegate* m_delegate;
    // The window owns it where there is one; it may go before the rows do.
    QPointer<OutputPathEditor> m_outputPathEditor;
    RowThumbnails* m_thumbnails;
    ItemListHeaderFeeder* m_headerFeeder = nullptr;
    TranscoderModel* m_core;
    Ostrel::QualityEditorFactory* m_qualityEditor = nullptr;
};

} // namespace Zelmar
