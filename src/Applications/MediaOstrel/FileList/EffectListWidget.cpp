/*
 * Builds a frameless pop-up that lists the edit groups of an item and lets the user take one off.
 * SetEffectGroups fills the list from group keys, and a press of Remove sends the current row's
 * key out by signal, drops that row and refits the window. The untranslated key stays in the
 * display role as the row's identity, while the name made from it goes into role 260. Hiding the
 * window, by whatever route, ends in hideEvent and the Closed signal.
 */
#include "FileList/EffectListWidget.h"

#include "Effect/AppliedEffects.h"
#include "FileList/EffectItemDelegate.h"
#include "Utils/AccessibleItemRows.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {

namespace {

// FitHeight counts this many pixels for a row. The scroll bars are off, so rows drawn taller than
// this would be cut off at the bottom.
constexpr int RowHeight = 24;

} // namespace

EffectListWidget::EffectListWidget(QWidget* parent)
    : QWidget(parent)
    , m_container(new ZFrame(this))
    , m_listFrame(new ZFrame(m_container))
    , m_label(new QLabel(this))
    , m_list(new QListWidget(this))
    , m_remove(new QPushButton(this))
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("effectListWidget"));
    }
    // Style sheet selectors and findChild match on these object names, so a renamed one can lose
    // its look without any error.
    m_container->setObjectName(QStringLiteral("containerFrame"));
    m_listFrame->setObjectName(QStringLiteral("effectListWidgetFrame"));
    m_label->setObjectName(QStringLiteral("appliedEffectsLabel"));
    m_list->setObjectName(QStringLiteral("effectList"));
    m_remove->setObjectName(QStringLiteral("removeButton"));

    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(m_container);
    auto* container = new QVBoxLayout(m_container);
    auto* appliedFrame = new ZFrame(m_container);
    appliedFrame->setObjectName(QStringLiteral("appliedEffectsFrame"));
    auto* applied = new QHBoxLayout(appliedFrame);
    applied->addWidget(m_label);
    applied->addStretch();
    auto* listLayout = new QHBoxLayout(m_listFrame);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_list);
    listLayout->addStretch();
    auto* removeFrame = new ZFrame(m_container);
    removeFrame->setObjectName(QStringLiteral("removeButtonFrame"));
    auto* remove = new QHBoxLayout(removeFrame);
    remove->addStretch();
    remove->addWidget(m_remove);
    container->addWidget(appliedFrame);
    container->addWidget(m_listFrame);
    container->addStretch();
    container->addWidget(removeFrame);

    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no scroll bar the list must be tall enough for its rows, which is why FitHeight runs
    // after each change of the row count.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAutoScroll(false);
    m_list->setItemDelegate(new EffectItemDelegate(this));
    // Makes Qt repaint the viewport when the mouse enters or leaves it, so a hovered look does not
    // linger.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setMinimumWidth(237);
    // A screen reader's press chooses the edit that Remove takes off.
    Util::ExposeItemRows(m_list);
    Util::ApplyWidgetStyle(m_remove, QStringLiteral("rejectButton"), "styleHint");
    // Qt closes a Popup window by itself on a click outside it; hideEvent is what lets the owner
    // know.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    GUI::RoundWidgetCorners(this);
    connect(m_remove, &QPushButton::clicked, this, &EffectListWidget::OnRemoveButtonClicked);
    Retranslate();
}

EffectListWidget::~EffectListWidget() = default;

void EffectListWidget::Retranslate()
{
    setWindowTitle(QString());
    m_label->setText(tr("Applied effects:"));
    m_remove->setText(tr("Remove"));
    // The name is looked up from the key again, not from the previous translation, so the language
    // can change repeatedly.
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        item->setData(260, EffectGroupDisplayName(item->data(Qt::DisplayRole).toString()));
    }
}

void EffectListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

void EffectListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit Closed();
}

void EffectListWidget::SetEffectGroups(const QStringList& groupKeys)
{
    // An empty list changes nothing and leaves the earlier rows in place. The code below relies on
    // this check, since item(0) is null in an empty list.
    if (groupKeys.isEmpty()) {
        return;
    }
    m_list->clear();
    for (const QString& key : groupKeys) {
        // Giving the list as parent appends the item to it and makes the list its owner.
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::DisplayRole, key);
        // The key doubles as the icon's file name: a key "X" leads to Default/X.png, Pressed/X.png
        // and Hovered/X.png, so each group key needs pictures of the same name in the resources.
        item->setData(257, QStringLiteral(":/Item/IconsToEffectMenu/Default/") + key + QStringLiteral(".png"));
        item->setData(258, QStringLiteral(":/Item/IconsToEffectMenu/Pressed/") + key + QStringLiteral(".png"));
        item->setData(259, QStringLiteral(":/Item/IconsToEffectMenu/Hovered/") + key + QStringLiteral(".png"));
        item->setData(260, EffectGroupDisplayName(key));
        item->setData(Qt::AccessibleTextRole, EffectGroupDisplayName(key));
    }
    // The first row starts out chosen, so Remove works without a click in the list.
    m_list->setCurrentRow(0);
    m_list->item(0)->setSelected(true);
    FitHeight();
}

QStringList EffectListWidget::GetEffectGroups() const
{
    QStringList keys;
    for (int row = 0; row < m_list->count(); ++row) {
        keys << m_list->item(row)->data(Qt::DisplayRole).toString();
    }
    return keys;
}

void EffectListWidget::FitHeight()
{
    // Three rows give 3 * 24 + 12 = 84 pixels. Equal minimum and maximum fix the frame at that
    // height, and then the container and the window shrink or grow around it.
    const int height = m_list->count() * RowHeight + 12;
    m_listFrame->setMinimumHeight(height);
    m_listFrame->setMaximumHeight(height);
    m_container->adjustSize();
    adjustSize();
}

void EffectListWidget::OnRemoveButtonClicked()
{
    QListWidgetItem* current = m_list->currentItem();
    if (!current) {
        return;
    }
    // Sent while the row still exists, so a directly connected slot still finds the key in
    // GetEffectGroups. Such a slot must not refill the list, because clear() would delete the item
    // that is used again below.
    emit RemoveEffectsGroupRequested(current->data(Qt::DisplayRole).toString());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(m_list->row(current));
    m_list->doItemsLayout();
    FitHeight();
    if (m_list->count() == 0) {
        hide();
    }
}

} // namespace Zelmar
