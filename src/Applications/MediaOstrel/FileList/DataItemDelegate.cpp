#include "FileList/DataItemDelegate.h"

#include "FileList/DataItemWidget.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "ui/QtUtil/TurnBudget.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QElapsedTimer>
#include <QTimer>

namespace Zelmar {

namespace {

// Qt makes a widget's accessible interface the first time the widget's state changes, whether or
// not a screen reader listens: the batch's start disables the list, and with it every widget of a
// thousand rows, so they were all made in that one turn. Made as each row opens, they cost a
// little of the row's own slice instead.
void PrepareAccessibleInterfaces(QWidget* row)
{
    if (!row) {
        return;
    }
    QAccessible::queryAccessibleInterface(row);
    for (QWidget* part : row->findChildren<QWidget*>()) {
        QAccessible::queryAccessibleInterface(part);
    }
}

} // namespace

DataItemDelegate::DataItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_template(std::make_unique<DataItemWidget>(QModelIndex(), nullptr))
{
    // The template stands for a full row: a row spends most of its life analysed, and a row
    // that grew on analysis would make the list jump.
    m_template->BuildTemplateLayout();
}

DataItemDelegate::~DataItemDelegate() = default;

QSize DataItemDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const
{
    QSize size = m_template->sizeHint();
    if (index.data(RowKindRole).toInt() == MediaFileItemJoinHeader) {
        size.setHeight(0);
    }
    return size;
}

QWidget* DataItemDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const
{
    auto* row = new DataItemWidget(index, parent);
    row->SetThumbnails(m_thumbnails);
    auto* self = const_cast<DataItemDelegate*>(this);
    auto* model = qobject_cast<MediaFileListModel*>(const_cast<QAbstractItemModel*>(index.model()));
    if (model) {
        connect(row, &DataItemWidget::ItemAboutToRemove, model,
            [model](const QPersistentModelIndex& removed) { model->RemoveItem(removed); });
        connect(row, &DataItemWidget::EffectListRequested, model, &MediaFileListModel::ShowEffectList);
    }
    connect(row, &DataItemWidget::ItemQualityEditorRequested, self, &DataItemDelegate::ItemQualityEditorRequested);
    connect(row, &DataItemWidget::OutputPathEditorRequested, self, &DataItemDelegate::OutputPathEditorRequested);
    if (model) {
        connect(row, &DataItemWidget::DataEdited, model, &MediaFileListModel::UpdateData);
        connect(row, &DataItemWidget::ShowPlayer, model, &MediaFileListModel::ShowPlayer);
        connect(row, &DataItemWidget::ShowEditor, model, &MediaFileListModel::ShowEditor);
        connect(row, &DataItemWidget::OpenAudioEditor, model, &MediaFileListModel::OpenAudioEditor);
        const QPersistentModelIndex persistent(index);
        connect(row, &DataItemWidget::OpenAudioEditor, model,
            [model, persistent] { emit model->OpenAudioEditorForItem(persistent.data(ItemUidRole).toUInt()); });
    }
    connect(self, &DataItemDelegate::BlockingInterfaceSignal, row, &DataItemWidget::OnBlockInterface);
    connect(self, &DataItemDelegate::ThemeChanged, row, &DataItemWidget::OnThemeChanged);
    connect(row, &DataItemWidget::ItemSelectionChanged, self, [self](const QPersistentModelIndex& selected) {
        emit self->ItemSelected(selected.data(ItemUidRole).toUInt());
    });
    connect(row, &DataItemWidget::OpenAccelerationSettingsRequested, self,
        &DataItemDelegate::OpenAccelerationSettingsRequested);
    connect(row, &DataItemWidget::AccelerationAvailableChanged, self, &DataItemDelegate::AccelerationAvailableChanged);
    connect(self, &DataItemDelegate::NeedToUpdateItem, row, &DataItemWidget::UpdateWidgetByUid);
    connect(row, &DataItemWidget::ExtractSubtitles, self, &DataItemDelegate::ExtractSubtitles);
    if (model) {
        connect(row, &DataItemWidget::PausePlayback, model, &MediaFileListModel::PausePlayback);
        connect(row, &DataItemWidget::ApplyAudioToAllRequested, model, &MediaFileListModel::OnApplyAudioToAllRequested);
        connect(row, &DataItemWidget::ApplySubtitlesToAllRequested, model,
            &MediaFileListModel::OnApplySubtitlesToAllRequested);
        connect(self, &DataItemDelegate::ApplyBitrateToAllRequested, model,
            &MediaFileListModel::OnApplyBitrateToAllRequested, Qt::UniqueConnection);
        connect(self, &DataItemDelegate::SelectAllFiles, model, &MediaFileListModel::OnSelectAllFilesRequested,
            Qt::UniqueConnection);
    }
    row->UpdateWidget();
    return row;
}

void DataItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    if (auto* row = qobject_cast<DataItemWidget*>(editor)) {
        row->UpdateWidget();
    }
}

void DataItemDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    // The row lies over its whole cell.
    editor->setGeometry(option.rect);
}

void DataItemDelegate::AttachTo(QAbstractItemView* view)
{
    if (!view) {
        return;
    }
    m_view = view;
    view->setItemDelegate(this);
    QAbstractItemModel* model = view->model();
    if (!model) {
        return;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        m_pendingRows.emplace_back(model->index(row, 0));
    }
    OpenPendingRows();
    connect(
        model, &QAbstractItemModel::rowsInserted, this, [this, model](const QModelIndex& parent, int first, int last) {
            if (parent.isValid()) {
                return;
            }
            for (int row = first; row <= last; ++row) {
                m_pendingRows.emplace_back(model->index(row, 0));
            }
            OpenPendingRows();
        });
    // A reset closes every row widget the view had; each row of the new content gets its own.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        m_pendingRows.clear();
        for (int row = 0; row < model->rowCount(); ++row) {
            m_pendingRows.emplace_back(model->index(row, 0));
        }
        OpenPendingRows();
    });
}

void DataItemDelegate::OpenPendingRows()
{
    // A thousand files arrive in one insertion: their rows open for a slice of time per turn of
    // the event loop, so that the window keeps painting and answering while they do. Timed rather
    // than counted: what one row's widget costs depends on the machine and its load.
    constexpr qint64 SliceMs = 3;
    if (!m_view) {
        m_pendingRows.clear();
        return;
    }
    // The turn's other slices (the core's events above all) count against it too.
    QElapsedTimer slice;
    Util::TurnBudget::StartSlice(slice);
    bool first = true;
    while (!m_pendingRows.empty() && (first || !Util::TurnBudget::Spent(slice, SliceMs))) {
        first = false;
        const QPersistentModelIndex index = m_pendingRows.front();
        m_pendingRows.pop_front();
        if (index.isValid() && !m_view->indexWidget(index)) {
            m_view->openPersistentEditor(index);
            PrepareAccessibleInterfaces(m_view->indexWidget(index));
        }
    }
    if (!m_pendingRows.empty() && !m_openQueued) {
        m_openQueued = true;
        QTimer::singleShot(0, this, [this]() {
            m_openQueued = false;
            OpenPendingRows();
        });
    }
}
} // namespace Zelmar
