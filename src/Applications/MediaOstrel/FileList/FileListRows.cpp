#include "FileList/FileListRows.h"

#include "FileList/DataItemDelegate.h"
#include "FileList/DataItemWidget.h"
#include "FileList/ItemListHeader.h"
#include "FileList/ItemListHeaderFeeder.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/OutputPathEditor.h"
#include "FileList/RowThumbnails.h"
#include "ui/GuiToolkit/DropDownButton.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMetaMethod>

namespace Zelmar {

namespace {

// Connects the sender's signal to the receiver's signal or slot when both exist; the window
// that hosts the list need not offer every one.
void ConnectIfOffered(QObject* sender, const char* signal, QObject* receiver, const char* method)
{
    if (!sender || !receiver) {
        return;
    }
    const QByteArray signalSignature = QMetaObject::normalizedSignature(signal);
    const QByteArray methodSignature = QMetaObject::normalizedSignature(method);
    const int signalIndex = sender->metaObject()->indexOfSignal(signalSignature);
    const int methodIndex = receiver->metaObject()->indexOfMethod(methodSignature);
    if (signalIndex >= 0 && methodIndex >= 0) {
        QObject::connect(
            sender, sender->metaObject()->method(signalIndex), receiver, receiver->metaObject()->method(methodIndex));
    }
}

} // namespace

FileListRows::FileListRows(
    QAbstractItemView* view, MediaFileListModel* list, TranscoderModel* core, ItemListHeader* header, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_list(list)
    , m_delegate(new DataItemDelegate(this))
    , m_outputPathEditor(new OutputPathEditor(core, view ? view->window() : nullptr))
    , m_thumbnails(new RowThumbnails(core, QSize(224, 128), this))
{
    m_delegate->SetThumbnails(m_thumbnails);
    // Only the row whose picture arrived is refreshed, not every row asked whether it is meant.
    connect(m_thumbnails, &RowThumbnails::ThumbnailReady, this, [this](std::uint32_t itemUid) {
        const QModelIndex index = m_list->GetIndexByUid(itemUid);
        if (m_view && index.isValid()) {
            if (auto* row = qobject_cast<DataItemWidget*>(m_view->indexWidget(index))) {
                row->UpdateWidget();
            }
        }
    });
    connect(list, &MediaFileListModel::ItemAboutToRemove, m_thumbnails, &RowThumbnails::Forget);
    m_outputPathEditor->hide();
    if (header) {
        m_headerFeeder = new ItemListHeaderFeeder(list, core, header, this);
        connect(header, &ItemListHeader::EditJoinedFileNameRequested, this, [this](QWidget* requester) {
            const QModelIndex joined = m_list->GetJoinedItemIndex();
            if (joined.isValid()) {
                OpenOutputPathEditor(m_list->data(joined, ItemUidRole).toUInt(), requester);
            }
        });
    }
    connect(m_delegate, &DataItemDelegate::OutputPathEditorRequested, this, &FileListRows::OpenOutputPathEditor);
    connect(m_delegate, &DataItemDelegate::ItemSelected, this, &FileListRows::SelectItem);
    if (!view) {
        return;
    }
    // A view without the list model yet gets it here; its own delegate gives way to the rows.
    if (view->model() != list) {
        view->setModel(list);
    }
    m_delegate->AttachTo(view);
    QWidget* window = view->window();
    ConnectIfOffered(window, "BlockInterfaceSignal(bool)", m_delegate, "BlockingInterfaceSignal(bool)");
    ConnectIfOffered(m_delegate, "ShowPlayer()", window, "OnStartPlayback()");
    ConnectIfOffered(list, "ShowPlayer()", window, "OnStartPlayback()");
}

FileListRows::~FileListRows()
{
    // The pop-up belongs to the window; it must not call back into rows that are gone.
    if (m_outputPathEditor) {
        m_outputPathEditor->disconnect(this);
    }
}

void FileListRows::OpenOutputPathEditor(std::uint32_t itemUid, QWidget* anchor)
{
    if (itemUid == 0) {
        return;
    }
    m_outputPathEditor->SetItemUid(itemUid);
    if (m_outputPathEditor->GetItemUid() != itemUid) {
        return;
    }
    auto* button = qobject_cast<GUI::DropDownButton*>(anchor);
    if (button) {
        connect(m_outputPathEditor, &OutputPathEditor::Closed, button, &GUI::DropDownButton::OnHideDropDown,
            Qt::UniqueConnection);
        button->ShowDropDown(m_outputPathEditor, false);
    } else {
        if (anchor) {
            m_outputPathEditor->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
        }
        m_outputPathEditor->show();
    }
}

void FileListRows::RefreshHeader()
{
    if (m_headerFeeder) {
        m_headerFeeder->Refresh();
    }
}

void FileListRows::SelectItem(std::uint32_t itemUid)
{
    if (!m_view || itemUid == 0) {
        return;
    }
    const QModelIndex index = m_list->GetIndexByUid(itemUid);
    if (!index.isValid()) {
        return;
    }
    if (QItemSelectionModel* selection = m_view->selectionModel()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    emit CurrentItemChanged(itemUid);
}

} // namespace Zelmar
