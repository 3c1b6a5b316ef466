/*
 * Connects a list view, its model, the row delegate, the thumbnails, the two pop-ups and the
 * header to one another. Requests from the rows arrive as an item uid plus the widget to open
 * beside, and a uid of 0 is turned away. One output name pop-up is kept and reused, while a
 * quality editor is made for each opening and tracked in m_qualityEditor, at most one at a time.
 * CloseQualityEditor is the single way out for it and is told whether the edit is to be applied.
 * The header is refreshed after an editor closes and after a bitrate is given to all rows.
 */
#include "FileList/FileListRows.h"

#include "FileList/DataItemDelegate.h"
#include "FileList/DataItemWidget.h"
#include "FileList/ItemListHeader.h"
#include "FileList/ItemListHeaderFeeder.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/OutputPathEditor.h"
#include "FileList/MediaFileListRoles.h"
#include "FileList/RowThumbnails.h"
#include "QualityEditor/IQualityController.h"
#include "QualityEditor/QualityEditorFactory.h"
#include "Utils/AccessibleItemView.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMetaMethod>

#include <algorithm>
#include <functional>

namespace Zelmar {

namespace {

// Connects the sender's signal to the receiver's signal or slot when both exist; the window
// that hosts the list need not offer every one.
void ConnectIfOffered(QObject* sender, const char* signal, QObject* receiver, const char* method)
{
    if (!sender || !receiver) {
        return;
    }
    // The index lookups compare signatures as text, so both are first brought to Qt's normal form;
    // "Done( const QString & )" becomes "Done(QString)".
    const QByteArray signalSignature = QMetaObject::normalizedSignature(signal);
    const QByteArray methodSignature = QMetaObject::normalizedSignature(method);
    const int signalIndex = sender->metaObject()->indexOfSignal(signalSignature);
    // indexOfMethod finds signals as well as slots, so a signal can be passed on to another
    // signal. A missing method gives -1 and the pair is skipped quietly.
    const int methodIndex = receiver->metaObject()->indexOfMethod(methodSignature);
    if (signalIndex >= 0 && methodIndex >= 0) {
        QObject::connect(
            sender, sender->metaObject()->method(signalIndex), receiver, receiver->metaObject()->method(methodIndex));
    }
}

} // namespace

// The view and the header may be null, but the list must not be. Without a view the output pop-up
// gets no window, and the constructor returns before the part that sets up the view.
FileListRows::FileListRows(
    QAbstractItemView* view, MediaFileListModel* list, TranscoderModel* core, ItemListHeader* header, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_list(list)
    , m_delegate(new DataItemDelegate(this))
    , m_outputPathEditor(new OutputPathEditor(core, view ? view->window() : nullptr))
    , m_thumbnails(new RowThumbnails(core, QSize(224, 128), this))
    , m_core(core)
{
    m_delegate->SetThumbnails(m_thumbnails);
    // Only the row whose picture arrived is refreshed, not every row asked whether it is meant.
    connect(m_thumbnails, &RowThumbnails::ThumbnailReady, this, [this](std::uint32_t itemUid) {
        // The index can be invalid, because the item may have left the list while its picture was
        // being made. m_view is a QPointer and turns null if the view is destroyed first.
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
            // Looked up at each request instead of being kept, since rows come and go and the
            // joined item need not exist.
            const QModelIndex joined = m_list->GetJoinedItemIndex();
            if (joined.isValid()) {
                OpenOutputPathEditor(m_list->data(joined, ItemUidRole).toUInt(), requester);
            }
        });
    }
    connect(m_delegate, &DataItemDelegate::OutputPathEditorRequested, this, &FileListRows::OpenOutputPathEditor);
    connect(m_delegate, &DataItemDelegate::ItemQualityEditorRequested, this, &FileListRows::OpenQualityEditor);
    // The edited item goes away: its editor closes without writing anything.
    connect(list, &MediaFileListModel::ItemAboutToRemove, this, [this](std::uint32_t itemUid) {
        if (m_qualityEditor && m_qualityEditor->GetItemUid() == itemUid) {
            CloseQualityEditor(false);
        }
    });
    connect(m_delegate, &DataItemDelegate::ItemSelected, this, &FileListRows::SelectItem);
    if (!view) {
        return;
    }
    // A view without the list model yet gets it here; its own delegate gives way to the rows.
    if (view->model() != list) {
        view->setModel(list);
    }
    // The rows are widgets over empty cells: screen readers are shown the widgets.
    Util::ExposeRowWidgets(view);
    // A name the window has already given to the view is left alone.
    if (view->accessibleName().isEmpty()) {
        Util::SetTextsOnLanguageChange(view, [view] { view->setAccessibleName(tr("Files")); });
    }
    m_delegate->AttachTo(view);
    QWidget* window = view->window();
    // The blocking signal goes from the window to the rows, while the four below go from the rows
    // or the list to the window.
    ConnectIfOffered(window, "BlockInterfaceSignal(bool)", m_delegate, "BlockingInterfaceSignal(bool)");
    ConnectIfOffered(m_delegate, "ShowPlayer()", window, "OnStartPlayback()");
    ConnectIfOffered(m_delegate, "OpenAccelerationSettingsRequested()", window, "OnAccelerationSettingsRequested()");
    ConnectIfOffered(list, "ShowPlayer()", window, "OnStartPlayback()");
    ConnectIfOffered(list, "ShowEditor()", window, "OnStartEditing()");
}

FileListRows::~FileListRows()
{
    // An edit still open at this point is dropped, not written to the item.
    CloseQualityEditor(false);
    // The pop-up belongs to the window; it must not call back into rows that are gone.
    if (m_outputPathEditor) {
        m_outputPathEditor->disconnect(this);
        // A pop-up with a parent is deleted by that parent. One without a parent has no other
        // owner, so it is deleted here.
        if (!m_outputPathEditor->parent()) {
            delete m_outputPathEditor.data();
        }
    }
}

OutputPathEditor* FileListRows::GetOutputPathEditor() const
{
    return m_outputPathEditor.data();
}

void FileListRows::OpenOutputPathEditor(std::uint32_t itemUid, QWidget* anchor)
{
    if (itemUid == 0) {
        return;
    }
    m_outputPathEditor->SetItemUid(itemUid);
    // Reading the uid back tells whether the editor took the item; if it did not, nothing is
    // shown.
    if (m_outputPathEditor->GetItemUid() != itemUid) {
        return;
    }
    auto* button = qobject_cast<GUI::DropDownButton*>(anchor);
    if (button) {
        // The same button can open the pop-up many times. Without UniqueConnection each opening
        // would add a connection, and OnHideDropDown would run several times for one closing.
        connect(m_outputPathEditor, &OutputPathEditor::Closed, button, &GUI::DropDownButton::OnHideDropDown,
            Qt::UniqueConnection);
        button->ShowDropDown(m_outputPathEditor, false);
    } else {
        // An anchor of another kind gets the pop-up directly below its lower left corner. With no
        // anchor the pop-up appears wherever it was last placed.
        if (anchor) {
            m_outputPathEditor->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
        }
        m_outputPathEditor->show();
    }
}

namespace {

// Tells when the pop-up closes, whichever way: Apply, Escape or a click elsewhere.
class HideWatcher : public QObject {
public:
    HideWatcher(QObject* parent, std::function<void()> hidden)
        : QObject(parent)
        , m_hidden(std::move(hidden))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The callback is queued on the watcher itself, so it is dropped if the watcher is
        // destroyed before the event loop gets to it.
        if (event->type() == QEvent::Hide) {
            // The editor is released after this event is done with it.
            QMetaObject::invokeMethod(this, m_hidden, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

void FileListRows::OpenQualityEditor(std::uint32_t itemUid, QWidget* anchor)
{
    // An editor already open is applied and closed first, even when the new request then opens
    // nothing.
    CloseQualityEditor(true);
    if (itemUid == 0 || !m_core) {
        return;
    }
    auto* factory = new Ostrel::QualityEditorFactory(m_core, itemUid, this, this);
    if (!factory->IsValid()) {
        delete factory;
        return;
    }
    m_qualityEditor = factory;
    QWidget* editor = factory->GetEditor();
    // Set before show(), because changing window flags hides a widget that is already visible.
    editor->setWindowFlags(Qt::Popup);
    if (editor->accessibleName().isEmpty()) {
        editor->setAccessibleName(tr("Output quality"));
    }
    // The queued call may run after another editor has taken this one's place. Comparing with the
    // captured factory keeps it from closing the newer editor.
    auto* watcher = new HideWatcher(factory, [this, factory] {
        if (m_qualityEditor == factory) {
            CloseQualityEditor(true);
        }
    });
    // CloseQualityEditor finds the watcher by this name, so both strings must stay the same.
    watcher->setObjectName(QStringLiteral("qualityEditorHideWatcher"));
    editor->installEventFilter(watcher);
    editor->adjustSize();
    if (anchor) {
        QPoint place = anchor->mapToGlobal(QPoint(0, anchor->height()));
        if (const QWidget* window = anchor->window()) {
            // Kept inside the window: the row's button may sit at its right edge.
            const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
            // For a window from x = 100 and 800 wide, right() is 899. A 300 wide editor under a
            // button at 750 is moved to min(750, 599) = 599. If the editor is wider than the
            // window the limit falls below 100, and max() puts it at the left edge.
            place.setX(std::max(frame.left(), std::min(place.x(), frame.right() - editor->width())));
        }
        editor->move(place);
    }
    editor->show();
}

QWidget* FileListRows::GetQualityEditor() const
{
    return m_qualityEditor ? m_qualityEditor->GetEditor() : nullptr;
}

void FileListRows::CloseQualityEditor(bool apply)
{
    Ostrel::QualityEditorFactory* factory = m_qualityEditor;
    if (!factory) {
        return;
    }
    // Cleared before anything else runs, so a signal raised by Apply or by hiding finds no open
    // editor and cannot close this one a second time.
    m_qualityEditor = nullptr;
    if (apply) {
        // Must come before the factory is released, as the controller belongs to it.
        factory->GetController()->Apply();
    }
    if (QWidget* editor = factory->GetEditor()) {
        // The filter goes first, so that the hide below does not queue another close.
        editor->removeEventFilter(factory->findChild<QObject*>(QStringLiteral("qualityEditorHideWatcher")));
        editor->hide();
    }
    // Deletion waits for the event loop, so code of the editor or the factory that is still on the
    // call stack can finish.
    factory->deleteLater();
    RefreshHeader();
}

void FileListRows::ApplyBitrateToAll(std::uint32_t itemUid)
{
    if (!m_core) {
        return;
    }
    std::vector<std::uint32_t> uids;
    // The uids are gathered before anything is changed, so updates of the model cannot disturb the
    // loop. The source item's own row is in the list too.
    for (int row = 0; row < m_list->rowCount(); ++row) {
        uids.push_back(m_list->index(row, 0).data(ItemUidRole).toUInt());
    }
    Ostrel::ApplyBitrateToItems(*m_core, itemUid, uids);
    RefreshHeader();
    emit BitrateAppliedToAll();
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
    // Asked from the view each time, because setModel gives a view a new selection model.
    if (QItemSelectionModel* selection = m_view->selectionModel()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Sent for a row that was already current as well, so receivers must accept repeats.
    emit CurrentItemChanged(itemUid);
}

} // namespace Zelmar
