#include "Presets/PresetsWidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>

namespace Zelmar {

PresetsWidget::PresetsWidget(QWidget* parent)
    : QWidget(parent)
    , m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("presetList"));
    m_list->setAccessibleName(tr("Output presets"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(112, 72));
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_list);
    setMinimumHeight(96);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item) {
            return;
        }
        const QString id = item->data(PresetIdRole).toString();
        const bool changed = id != m_currentId;
        m_currentId = id;
        if (changed) {
            emit CurrentPresetChanged(item);
        }
        emit PresetIsChosen();
    });
}

PresetsWidget::~PresetsWidget() = default;

QSize PresetsWidget::sizeHint() const
{
    // One row of tiles and room for the scroll bar.
    return QSize(600, 104);
}

void PresetsWidget::SetPresets(const std::vector<Entry>& entries)
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const Entry& entry : entries) {
        auto* item = new QListWidgetItem(entry.icon, entry.name, m_list);
        item->setData(PresetIdRole, entry.id);
        item->setData(PresetNameRole, entry.name);
        item->setData(PresetIconRole, entry.icon);
        item->setToolTip(entry.name);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    SelectCurrentPreset();
}

bool PresetsWidget::SetCurrentPresetId(const QString& id)
{
    m_currentId = id;
    SelectCurrentPreset();
    return GetCurrentItem() != nullptr;
}

QString PresetsWidget::GetCurrentPresetId() const
{
    return m_currentId;
}

QListWidgetItem* PresetsWidget::GetCurrentItem() const
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->data(PresetIdRole).toString() == m_currentId) {
            return item;
        }
    }
    return nullptr;
}

void PresetsWidget::SelectCurrentPreset()
{
    const QSignalBlocker blocker(m_list);
    QListWidgetItem* item = GetCurrentItem();
    m_list->setCurrentItem(item);
    if (item) {
        m_list->scrollToItem(item);
    } else {
        m_list->clearSelection();
    }
}

} // namespace Zelmar
