/*
 * Shows the preset browser: tab buttons and a search field over a stack of tile lists, with one
 * pop-up for an opened group and one for search results. A click on a group tile is passed on by
 * signal, and the answer comes back through ShowGroupPresets; a click on a preset ends in
 * SetCurrentPreset. The current preset is held as an item of its own, outside the lists, so it
 * survives their rebuilding. Initialize has to supply the storage before presets can be looked up,
 * and list contents come from outside through GetListWidget.
 */
#include "Presets/PresetsWidget.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/InGroupItemDelegate.h"
#include "Presets/PresetItemDelegate.h"
#include "Presets/PresetsFiller.h"
#include "Statistics/MainWindowStatistics.h"
#include "Utils/AccessibleItemView.h"
#include "Utils/AccessibleTabButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace Zelmar {

namespace {

constexpr int PopupWidth = 604;
// Five rows fill the pop-up exactly: 5 * 80 + 2 = 402. A longer list scrolls.
constexpr int PopupMaxHeight = 402;
constexpr int PopupRowHeight = 80;
constexpr int SearchDelayMs = 250;
constexpr int TileWidth = 128;
constexpr int TileHeight = 155;

// One row of tiles that never wraps. Both scroll bars are off, so the arrow buttons drive the
// hidden horizontal bar instead.
QListWidget* MakeTabList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(0);
    list->setIconSize(QSize(PresetItemDelegate::PictureSize, PresetItemDelegate::PictureSize));
    list->setGridSize(QSize(TileWidth, TileHeight));
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAttribute(Qt::WA_Hover);
    return list;
}

QListWidget* MakePopupList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // The window flag turns the child into a window of its own, placed in screen coordinates,
    // while the parent still owns it.
    list->setWindowFlags(Qt::Popup);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setIconSize(QSize(48, 48));
    list->setUniformItemSizes(true);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->hide();
    return list;
}

// Escape in the search field clears it, as in every search field.
class SearchKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape is swallowed only when there is text to clear; in an empty field it goes on
            // to its usual handling. Clearing fires textChanged, which also hides the search
            // pop-up.
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->text().isEmpty()) {
                edit->clear();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A popup list closes on Escape and on a press outside it (which a popup receives itself while it
// holds the mouse), as menus do.
class PopupCloseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* popup = qobject_cast<QWidget*>(watched);
        if (!popup) {
            return false;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            popup->hide();
            return true;
        }
        // The position is relative to the pop-up, so a press elsewhere on the screen falls outside
        // rect(). Returning true ends the press here.
        if (event->type() == QEvent::MouseButtonPress
            && !popup->rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
            popup->hide();
            return true;
        }
        return false;
    }
};

} // namespace

PresetsWidget::PresetsWidget(QWidget* parent)
    : QWidget(parent)
    , m_groupList(MakePopupList(this, QStringLiteral("m_popupPresetsList")))
    , m_searchList(MakePopupList(this, QStringLiteral("m_searchPresetsList")))
    , m_tabGroup(new QButtonGroup(this))
    , m_search(new QLineEdit(this))
    , m_clearSearchButton(new QPushButton(this))
    , m_deviceDetectButton(new QPushButton(this))
    , m_newPresetButton(new QPushButton(this))
    , m_scrollLeftButton(new QPushButton(this))
    , m_scrollRightButton(new QPushButton(this))
    , m_stack(new QStackedWidget(this))
    , m_searchTimer(new QTimer(this))
    , m_acceleration(new AccelerationCapabilitiesHandler(this))
{
    resize(602, 245);
    // The search popup must not take the keyboard from the search field while the user types.
    m_searchList->setAttribute(Qt::WA_ShowWithoutActivating);
    // This replaces the Qt::Popup type set by MakePopupList, as a window of that type would grab
    // the input.
    m_searchList->setWindowFlags(Qt::ToolTip);
    for (QListWidget* popup : { m_groupList, m_searchList }) {
        // The pop-up is the filter's parent, so the filter is deleted together with it.
        popup->installEventFilter(new PopupCloseFilter(popup));
    }
    // The search pop-up keeps its height whatever it holds, so its rows leave the scroll bar room.
    SetRowDelegate(m_searchList, true);
    m_itemCreator.SetAccelerationCapabilitiesHandler(m_acceleration);

    auto* top = new QHBoxLayout;
    top->setSpacing(3);
    top->setContentsMargins(42, 0, 34, 0);
    // Tab ids in tab number order; the Video button stands left of the Devices button.
    const struct {
        const char* name;
        const char* text;
        int tab;
    } buttons[] = { { "featuredTabButton", QT_TR_NOOP("Popular"), PopularTab },
        { "videoTabButton", QT_TR_NOOP("Video"), VideoTab }, { "devicesTabButton", QT_TR_NOOP("Devices"), DevicesTab },
        { "audioTabButton", QT_TR_NOOP("Audio"), AudioTab }, { "imagesTabButton", QT_TR_NOOP("Images"), ImagesTab },
        { "usersTabButton", QT_TR_NOOP("Users"), UsersTab } };
    // The slots are created first because the buttons below come in display order, not in tab
    // order: Video, tab 2, is stored before Devices, tab 1.
    for (int i = 0; i < NoTab; ++i) {
        m_tabButtons.append(nullptr);
    }
    for (const auto& button : buttons) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(QLatin1String(button.name));
        tool->setCheckable(true);
        // The untranslated text stays with the button so that Retranslate can translate it afresh
        // after each language change.
        tool->setProperty("sourceText", QLatin1String(button.text));
        // The tab number serves as the button id, so idClicked hands it straight to
        // OnTabGroupClicked.
        m_tabGroup->addButton(tool, button.tab);
        Util::ExposeAsTab(tool);
        m_tabButtons[button.tab] = tool;
        top->addWidget(tool);
    }
    top->addStretch(1);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(false);
    m_search->setMinimumWidth(220);
    m_search->installEventFilter(new SearchKeyFilter(m_search));
    // A layout on the line edit itself places the clear button inside the field, at its right end.
    auto* searchLayout = new QHBoxLayout(m_search);
    searchLayout->setSpacing(0);
    searchLayout->setContentsMargins(0, 0, 10, 0);
    m_clearSearchButton->setObjectName(QStringLiteral("clearSearchButton"));
    m_clearSearchButton->setFocusPolicy(Qt::NoFocus);
    m_clearSearchButton->setFlat(true);
    m_clearSearchButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    searchLayout->addStretch(1);
    searchLayout->addWidget(m_clearSearchButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_search, 0, Qt::AlignTop);
    top->addSpacing(3);
    m_deviceDetectButton->setObjectName(QStringLiteral("deviceDetectButton"));
    m_deviceDetectButton->setFocusPolicy(Qt::NoFocus);
    m_deviceDetectButton->setProperty("styleHint", QStringLiteral("smallButton"));
    m_deviceDetectButton->setIcon(QIcon::fromTheme(QStringLiteral("phone")));
    top->addWidget(m_deviceDetectButton);
    m_newPresetButton->setObjectName(QStringLiteral("newPresetButton"));
    m_newPresetButton->setFocusPolicy(Qt::NoFocus);
    m_newPresetButton->setProperty("styleHint", QStringLiteral("smallButton"));
    m_newPresetButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    top->addWidget(m_newPresetButton);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("presetsGroupBox"));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setSpacing(5);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollLeftButton->setObjectName(QStringLiteral("scrollLeftButton"));
    m_scrollRightButton->setObjectName(QStringLiteral("scrollRightButton"));
    for (QPushButton* arrow : { m_scrollLeftButton, m_scrollRightButton }) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        arrow->setFixedWidth(24);
    }
    m_scrollLeftButton->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    m_scrollRightButton->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMouseTracking(true);
    const char* listNames[] = { "featuredListWidget", "devicesListWidget", "videoListWidget", "audioListWidget",
        "imagesListWidget", "usersListWidget" };
    const char* pageNames[] = { "featuredPage", "devicesPage", "videoPage", "audioPage", "imagesPage", "usersPage" };
    // Page index, position in m_lists and tab number have to stay equal: GetCurrentTab returns the
    // stack index as the tab, and GetListWidget uses the tab as an index. Both name arrays follow
    // the same order.
    for (int tab = 0; tab < NoTab; ++tab) {
        auto* page = new QWidget(m_stack);
        page->setObjectName(QLatin1String(pageNames[tab]));
        auto* pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        QListWidget* list = MakeTabList(page, QLatin1String(listNames[tab]));
        Util::SetTextsOnLanguageChange(list, [list] { list->setAccessibleName(tr("Output presets")); });
        // A screen reader's press on a tile chooses it, as a click does.
        Util::ExposeClickableItems(list);
        pageLayout->addWidget(list);
        m_stack->addWidget(page);
        m_lists.append(list);
    }
    boxLayout->addWidget(m_scrollLeftButton);
    boxLayout->addWidget(m_stack, 1);
    boxLayout->addWidget(m_scrollRightButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    // The tab row over one row of tiles.
    setMinimumHeight(TileHeight + 44);

    // idClicked comes from a user's click and not from setChecked, so the button that
    // SetCurrentTab checks does not call back into the slot.
    connect(m_tabGroup, &QButtonGroup::idClicked, this, &PresetsWidget::OnTabGroupClicked);
    // Popular and Users hold presets, so a click chooses one. The other tabs hold group tiles,
    // where a click opens the group.
    for (int tab : { PopularTab, UsersTab }) {
        m_lists[tab]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_lists[tab], &QWidget::customContextMenuRequested, this, &PresetsWidget::OnShowItemContextMenu);
        connect(m_lists[tab], &QListWidget::itemClicked, this, &PresetsWidget::OnPresetItemActivated);
    }
    for (int tab : { DevicesTab, VideoTab, AudioTab, ImagesTab }) {
        connect(m_lists[tab], &QListWidget::itemClicked, this, &PresetsWidget::OnGroupItemActivated);
    }
    connect(m_groupList, &QListWidget::itemClicked, this, &PresetsWidget::OnPresetItemActivated);
    for (QListWidget* popup : { m_groupList, m_searchList }) {
        Util::ExposeClickableItems(popup);
    }
    connect(m_searchList, &QListWidget::itemClicked, this, &PresetsWidget::OnPresetItemActivated);
    connect(m_clearSearchButton, &QPushButton::clicked, m_search, &QLineEdit::clear);
    // The search follows the typing a short moment after the last key, and at once on Return.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(SearchDelayMs);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearSearchButton->setVisible(!text.isEmpty());
        // An emptied field also stops the timer, otherwise a search still pending would run after
        // the list was hidden. Otherwise start() restarts the running delay, so the search waits
        // until 250 ms have passed without a change.
        if (text.isEmpty()) {
            m_searchTimer->stop();
            m_searchList->hide();
        } else {
            m_searchTimer->start();
        }
    });
    connect(m_searchTimer, &QTimer::timeout, this, [this] { FilterSearchList(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Without this stop the pending timer would run the same search a second time.
        m_searchTimer->stop();
        FilterSearchList(m_search->text());
        if (!m_search->text().isEmpty()) {
            Ostrel::MainWindowStatistics::GetInstance().SetSearchedPreset(m_search->text().toStdString());
        }
    });
    connect(m_scrollLeftButton, &QPushButton::clicked, this,
        [this] { GetCurrentListWidget()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); });
    connect(m_scrollRightButton, &QPushButton::clicked, this,
        [this] { GetCurrentListWidget()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); });
    connect(m_deviceDetectButton, &QPushButton::clicked, this, [this] { emit DeviceDetectButtonClicked(true); });
    connect(m_newPresetButton, &QPushButton::clicked, this, &PresetsWidget::NewPresetClicked);
    for (QListWidget* list : m_lists) {
        // The value changes when the list scrolls, the range when it is filled or resized; either
        // can change which arrow is usable.
        connect(
            list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PresetsWidget::UpdateScrollButtonsEnabled);
        connect(
            list->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PresetsWidget::UpdateScrollButtonsEnabled);
    }
    m_clearSearchButton->hide();
    // No is the default button, so pressing Return straight away deletes nothing.
    // SetDeleteConfirmation can replace this question.
    m_confirmDelete = [this](const QString& name) {
        return QMessageBox::question(this, tr("Delete preset"), tr("Delete the preset \"%1\"?").arg(name),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // The tab lists share one delegate, so a single SetExtraWidth call widens the tiles in each of
    // them. The widget owns it, as a view does not take ownership of its delegate.
    m_tileDelegate = new PresetItemDelegate(this);
    m_tileDelegate->SetItemSize(TileWidth, TileHeight);
    PresetItemDelegate* delegate = m_tileDelegate;
    for (QListWidget* list : m_lists) {
        list->setItemDelegate(delegate);
        m_acceleration->AddList(list);
    }
    // The pop-ups keep their row delegates.
    for (QListWidget* popup : { m_groupList, m_searchList }) {
        m_acceleration->AddList(popup);
    }
    // The current item is in no list, so it does not get its mark through the lists added above
    // and is updated separately.
    connect(m_acceleration, &AccelerationCapabilitiesHandler::UpdateCurrentPresetAcceleration, this,
        [this] { m_acceleration->UpdateItemAcceleration(m_currentItem); });
    Retranslate();
    // This needs the pages, lists and buttons built above, since it reads the current list and
    // checks a button. UpdateUserPresetsTab then hides the Users button while that list is empty.
    SetCurrentTab(PopularTab);
    UpdateUserPresetsTab();
}

PresetsWidget::~PresetsWidget()
{
    // No list owns this item, so it has to be deleted here.
    delete m_currentItem;
}

void PresetsWidget::Retranslate()
{
    for (QToolButton* button : m_tabButtons) {
        button->setText(tr(button->property("sourceText").toString().toLatin1().constData()));
        button->setAccessibleName(button->text());
    }
    m_search->setPlaceholderText(tr("Enter your device or needed format..."));
    m_search->setAccessibleName(tr("Search presets"));
    m_clearSearchButton->setAccessibleName(tr("Clear search"));
    m_deviceDetectButton->setToolTip(tr("Connect your SmartPhone or Tablet to USB and click here to autodetect the "
                                        "best conversion settings for this device."));
    m_deviceDetectButton->setAccessibleName(tr("Detect device"));
    m_newPresetButton->setToolTip(tr("Make a preset of your own from the current one"));
    m_newPresetButton->setAccessibleName(tr("New preset"));
    m_scrollLeftButton->setAccessibleName(tr("Scroll left"));
    m_scrollRightButton->setAccessibleName(tr("Scroll right"));
    // This general name holds until ShowGroupPresets puts the name of the opened group into it.
    m_groupList->setAccessibleName(tr("Presets of the group"));
    m_searchList->setAccessibleName(tr("Found presets"));
}

void PresetsWidget::Initialize(boost::intrusive_ptr<ClientAPI::PresetStorage> storage)
{
    if (!storage) {
        throw std::invalid_argument("Preset storage is not set");
    }
    m_storage = std::move(storage);
}

QSize PresetsWidget::sizeHint() const
{
    return QSize(602, TileHeight + 44);
}

QListWidget* PresetsWidget::GetListWidget(int tab) const
{
    // NoTab is out of range too, so callers get null for it.
    return tab >= 0 && tab < m_lists.size() ? m_lists[tab] : nullptr;
}

int PresetsWidget::GetCurrentTab() const
{
    // An empty stack reports index -1, which becomes NoTab.
    const int index = m_stack->currentIndex();
    return index >= 0 && index < NoTab ? index : NoTab;
}

QListWidget* PresetsWidget::GetCurrentListWidget() const
{
    QListWidget* list = GetListWidget(GetCurrentTab());
    // Callers use the result without a test, so a missing list throws here instead of giving them
    // null.
    if (!list) {
        throw std::logic_error("Unhandled case");
    }
    return list;
}

void PresetsWidget::SetCurrentTab(int tab)
{
    if (tab < 0 || tab >= NoTab) {
        return;
    }
    // Selection and pop-ups belong to the tab being left, so they go before the switch.
    ClearSelection();
    m_groupList->hide();
    m_searchList->hide();
    // An empty Users tab cannot be shown, so Popular takes its place. The signal below carries the
    // tab really shown, which may differ from the one asked for, and it is emitted even if the tab
    // did not change.
    if (tab == UsersTab && m_lists[UsersTab]->count() == 0) {
        tab = PopularTab;
    }
    m_stack->setCurrentIndex(tab);
    UpdateScrollButtonsEnabled();
    m_tabButtons[tab]->setChecked(true);
    emit TabIndexChanged(tab);
}

void PresetsWidget::OnTabGroupClicked(int tab)
{
    Ostrel::MainWindowStatistics::GetInstance().SetPresetTabClicked(static_cast<unsigned>(tab));
    emit DevicesTabClicked(tab);
    SetCurrentTab(tab);
    // SetCurrentTab has just cleared the selection, so the current preset is selected again
    // afterwards, provided the new tab's list contains it.
    SelectCurrentPreset();
}

void PresetsWidget::UpdateScrollButtonsEnabled()
{
    const QScrollBar* bar = GetCurrentListWidget()->horizontalScrollBar();
    // Equal ends mean that all tiles fit and both arrows are off. With a range of 0 to 256, value
    // 0 enables only the right arrow and value 256 only the left one.
    const bool scrolls = bar->minimum() != bar->maximum();
    m_scrollLeftButton->setEnabled(scrolls && bar->value() != bar->minimum());
    m_scrollRightButton->setEnabled(scrolls && bar->value() != bar->maximum());
}

void PresetsWidget::UpdateUserPresetsTab()
{
    const bool any = m_lists[UsersTab]->count() > 0;
    m_tabButtons[UsersTab]->setVisible(any);
    if (!any && GetCurrentTab() == UsersTab) {
        SetCurrentTab(PopularTab);
    }
    m_lists[UsersTab]->doItemsLayout();
}

// Clearing the selection leaves each list's current item in place, which is why
// OnShowItemContextMenu also tests isSelected().
void PresetsWidget::ClearSelection()
{
    for (QListWidget* list : m_lists) {
        list->clearSelection();
    }
    m_groupList->clearSelection();
    m_searchList->clearSelection();
}

// Replaces the item that stands for the current preset and announces it; a null preset changes
// nothing. The announced item lives only until the next replacement or the end of the widget, so
// receivers should not keep the pointer.
void PresetsWidget::SetCurrentPreset(const Conf::IPresetPtr& preset, int listKind)
{
    if (!preset) {
        return;
    }
    const QString name = QString::fromStdString(m_storage ? m_storage->LocalizedName(preset) : preset->GetName());
    QListWidgetItem* previous = m_currentItem;
    // The new item is in place before the old one is deleted, so m_currentItem never points to a
    // deleted item.
    m_currentItem = m_itemCreator.CreatePresetItem(preset, name.toStdString(), listKind);
    m_acceleration->UpdateItemAcceleration(m_currentItem);
    delete previous;
    emit CurrentPresetChanged(m_currentItem);
}

QString PresetsWidget::GetCurrentPresetId() const
{
    return m_currentItem ? m_currentItem->data(PresetIdRole).toString() : QString();
}

// Returns the first row whose data under the role equals the value, or null. It serves preset ids
// and group tags alike, and a null list counts as empty.
QListWidgetItem* PresetsWidget::FindItem(QListWidget* list, const QString& value, int role)
{
    for (int row = 0; list && row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(role).toString() == value) {
            return item;
        }
    }
    return nullptr;
}

void PresetsWidget::SelectPresetItem(const Conf::IPresetPtr& preset)
{
    if (!preset) {
        return;
    }
    QListWidget* list = GetCurrentListWidget();
    if (QListWidgetItem* item = FindItem(list, QString::fromStdString(preset->GetId()), PresetIdRole)) {
        // The list's own signals are held back so that a selection made by code is not reported as
        // a change in the list. A preset that this list does not hold leaves the selection alone.
        const QSignalBlocker blocker(list);
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
}

void PresetsWidget::SelectCurrentPreset()
{
    if (!m_storage || !m_currentItem) {
        return;
    }
    // If the storage no longer has the preset it returns null, and SelectPresetItem does nothing
    // with that.
    SelectPresetItem(m_storage->GetPreset(GetCurrentPresetId().toStdString()));
}

void PresetsWidget::MarkCurrentGroup(const std::string& tag, int tab)
{
    // The same tag returns early, so whoever rebuilds the tiles has to forget the mark first, as
    // changeEvent does; a new tile would otherwise stay unmarked.
    if (tag == m_markedTag) {
        return;
    }
    SetGroupMark(m_markedTag, m_markedTab, false);
    SetGroupMark(tag, tab, true);
    m_markedTag = tag;
    m_markedTab = tab;
}

void PresetsWidget::SetGroupMark(const std::string& tag, int tab, bool value)
{
    if (QListWidgetItem* item = FindItem(GetListWidget(tab), QString::fromStdString(tag), GroupTagRole)) {
        item->setData(GroupMarkRole, value);
        QFont font = item->font();
        font.setBold(value);
        item->setFont(font);
    }
}

void PresetsWidget::OnGroupItemActivated(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    Ostrel::MainWindowStatistics::GetInstance().AddClickedPresetGroup(
        item->data(GroupTagRole).toString().toStdString());
    // The pop-up has to be visible as well: once it has been closed in another way, a click on the
    // same tile opens it again.
    if (item == m_lastGroupItem && m_groupList->isVisible()) {
        // A second click on the open group closes its popup.
        m_groupList->hide();
        item->setSelected(false);
        return;
    }
    // This is stored before the signal because ShowGroupPresets reads the group's name from it.
    m_lastGroupItem = item;
    emit GroupItemActivated(item);
}

// Places a pop-up next to an anchor given in screen coordinates, preferring the window and falling
// back to the desktop.
void PresetsWidget::PlacePopup(QWidget* popup, const QRect& anchor, int height)
{
    QScreen* screen = QApplication::screenAt(anchor.topLeft());
    // screenAt gives null for a point outside every screen; the widget's own screen is tried next,
    // and a very large rectangle stands in if there is none.
    if (!screen) {
        screen = this->screen();
    }
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // Inside the window the tiles belong to where it has the room: a pop-up beside the window,
    // over the desktop, looks like another program's.
    QRect frame = desk;
    if (const QWidget* owner = window(); owner && owner->isVisible()) {
        frame = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()).intersected(desk);
    }
    // A pop-up no taller than the desktop keeps the lower limit for y, further down, from rising
    // above the desktop's top.
    height = std::min(height, desk.height());
    popup->resize(PopupWidth, height);
    // A window narrower than the pop-up cannot hold it, so the desktop sets the horizontal limits.
    const QRect across = frame.width() >= PopupWidth ? frame : desk;
    // Left-aligned with the anchor, or right-aligned with it when it would leave the window.
    int x = anchor.x() + PopupWidth <= across.x() + across.width() ? anchor.x()
                                                                   : anchor.x() + anchor.width() - PopupWidth;
    // For a window from x 100 to 800 and an anchor at 650, 128 wide, the left-aligned pop-up would
    // end at 1254, so x becomes 650 + 128 - 604 = 174, within the limits 100 and 196. The max
    // keeps the upper limit from falling below the lower one, which std::clamp requires.
    x = std::clamp(x, across.x(), std::max(across.x(), across.x() + across.width() - PopupWidth));
    // Above the anchor; below it where only there the window has room.
    const int above = anchor.y() - height;
    const int below = anchor.y() + anchor.height();
    int y = above;
    // Say the window spans y 100 to 600 and the pop-up is 162 high. An anchor at 300 gives 138,
    // above it. An anchor at 200, 155 high, gives 38, outside the window, so the pop-up goes
    // below, from 355 to 517.
    if (above < frame.y() && below + height <= frame.y() + frame.height()) {
        y = below;
    } else if (above < desk.y()) {
        // Reached when the window has no room below and the place above leaves the desktop. The
        // pop-up then goes below, pushed up as far as the desktop's bottom edge demands, even over
        // the anchor.
        y = std::min(below, desk.y() + desk.height() - height);
    }
    popup->move(x, y);
}

void PresetsWidget::SetRowDelegate(QListWidget* list, bool wide)
{
    auto* current = qobject_cast<InGroupItemDelegate*>(list->itemDelegate());
    // The hinted width shows which kind of delegate is in use, 608 for wide and 592 for narrow, so
    // an unchanged choice keeps the present one.
    if (current && current->sizeHint(QStyleOptionViewItem(), QModelIndex()).width() == (wide ? 608 : 592)) {
        return;
    }
    list->setItemDelegate(new InGroupItemDelegate(wide, list));
    // The new delegate is set before the old one goes, so the list never uses a deleted one. For a
    // list that still has its default delegate, current is null and the delete does nothing.
    delete current;
}

// Fills the group pop-up with the presets of the given ids and opens it at the tile. groupRect is
// in the coordinates of the current list's viewport. Ids that the storage does not find are
// skipped, and without any row the pop-up stays closed.
void PresetsWidget::ShowGroupPresets(const std::vector<std::string>& ids, const QRect& groupRect)
{
    m_groupList->clear();
    for (const std::string& id : ids) {
        const Conf::IPresetPtr preset = m_storage ? m_storage->GetPreset(id) : nullptr;
        if (!preset) {
            continue;
        }
        PresetsFiller::AddPresetRow(m_groupList,
            m_itemCreator.CreatePresetItem(preset, m_storage->LocalizedName(preset), GetCurrentTab()), preset);
    }
    m_searchList->hide();
    // The marks go onto the items first and are then copied into the row widgets; in the reverse
    // order the rows would show the old marks.
    m_acceleration->UpdateList(m_groupList);
    PresetsFiller::RefreshPresetRows(m_groupList);
    const int rows = m_groupList->count();
    SetRowDelegate(m_groupList, rows >= 6);
    if (rows == 0) {
        m_groupList->hide();
        return;
    }
    // Three rows give 3 * 80 + 2 = 242. Six or more stop at 402 and scroll, the same limit that
    // selects the wide delegate above.
    const int height = rows > 5 ? PopupMaxHeight : PopupRowHeight * rows + 2;
    QListWidget* list = GetCurrentListWidget();
    PlacePopup(m_groupList, QRect(list->viewport()->mapToGlobal(groupRect.topLeft()), groupRect.size()), height);
    if (m_lastGroupItem) {
        m_groupList->setAccessibleName(
            tr("Presets of the group %1").arg(m_lastGroupItem->data(PresetNameRole).toString()));
    }
    m_groupList->scrollToBottom();
    m_groupList->doItemsLayout();
    m_groupList->show();
}

void PresetsWidget::FilterSearchList(const QString& text)
{
    // This comes before the rows are counted, so that a receiver still building the list can
    // finish it first and no preset is missed.
    emit SearchListNeeded();
    const QString needle = text.trimmed();
    bool any = false;
    // The loop does not stop at the first match, because each row needs its hidden state set for
    // the new text. A text of blanks trims to nothing, matches no row and closes the pop-up.
    for (int row = 0; row < m_searchList->count(); ++row) {
        QListWidgetItem* item = m_searchList->item(row);
        const bool match = !needle.isEmpty()
            && (item->data(PresetNameRole).toString().contains(needle, Qt::CaseInsensitive)
                || item->data(FormatNameRole).toString().contains(needle, Qt::CaseInsensitive)
                || item->data(PresetItemCreator::TagsRole).toString().contains(needle, Qt::CaseInsensitive));
        item->setHidden(!match);
        any = any || match;
    }
    if (!any) {
        m_searchList->hide();
        return;
    }
    m_groupList->hide();
    PlacePopup(m_searchList, QRect(m_search->mapToGlobal(QPoint(0, 0)), m_search->size()), PopupMaxHeight);
    m_searchList->show();
}

// Makes the clicked preset current, whether the click came from a tab list or a pop-up. Items
// without a preset id are ignored.
void PresetsWidget::OnPresetItemActivated(QListWidgetItem* item)
{
    if (!item || !item->data(PresetIdRole).isValid() || !m_storage) {
        return;
    }
    QListWidget* owner = item->listWidget();
    if (owner == m_groupList || owner == m_searchList) {
        owner->hide();
    }
    const Conf::IPresetPtr preset = m_storage->GetPreset(item->data(PresetIdRole).toString().toStdString());
    if (!preset) {
        return;
    }
    // From here on the code uses the preset and no longer the item, since receivers of the signals
    // may rebuild the list that owns it. CurrentPresetChanged comes first, then PresetIsChosen,
    // which marks a choice by the user and is not sent when other code calls SetCurrentPreset.
    SetCurrentPreset(preset, GetCurrentTab());
    emit PresetIsChosen();
    Ostrel::MainWindowStatistics::GetInstance().AddChangedPreset(preset->GetId());
}

void PresetsWidget::OnShowItemContextMenu(const QPoint& pos)
{
    QListWidget* list = GetCurrentListWidget();
    QListWidgetItem* item = list->currentItem();
    // The menu opens only over the selected tile, not over empty space or another tile.
    if (!item || !item->isSelected() || !list->visualItemRect(item).contains(pos)) {
        return;
    }
    QMenu menu;
    menu.setObjectName(QStringLiteral("presetItemContextMenu"));
    if (list == m_lists[PopularTab]) {
        const std::string id = item->data(PresetIdRole).toString().toStdString();
        // The id is copied into the handler, so it stays valid even if removing the preset
        // rebuilds the list and deletes the item.
        connect(menu.addAction(tr("Remove")), &QAction::triggered, this,
            [this, id] { emit RemoveFromFeaturedClicked(id); });
    } else if (list == m_lists[UsersTab]) {
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, &PresetsWidget::DeleteSelectedUserPreset);
    }
    menu.exec(list->viewport()->mapToGlobal(pos));
}

void PresetsWidget::UpdateAccelerationMarks()
{
    for (QListWidget* list : m_lists) {
        m_acceleration->UpdateList(list);
    }
    // The group pop-up is left out because ShowGroupPresets updates its marks each time it fills
    // it.
    m_acceleration->UpdateList(m_searchList);
    m_acceleration->UpdateItemAcceleration(m_currentItem);
}

void PresetsWidget::SetDeleteConfirmation(std::function<bool(const QString& name)> confirm)
{
    // An empty function switches the question off, and deletion then goes ahead without asking.
    m_confirmDelete = std::move(confirm);
}

void PresetsWidget::DeleteSelectedUserPreset()
{
    QListWidgetItem* item = m_lists[UsersTab]->currentItem();
    if (!item || !m_storage) {
        return;
    }
    const Conf::IPresetPtr preset = m_storage->GetPreset(item->data(PresetIdRole).toString().toStdString());
    // Only the user's own presets may be deleted, so one from the standard catalogue is refused
    // even if it is the current item here.
    if (!preset || !preset->IsUserPreset()) {
        return;
    }
    if (m_confirmDelete && !m_confirmDelete(item->data(PresetNameRole).toString())) {
        return;
    }
    // The storage tells the controller, which rebuilds the lists: item is gone after this.
    m_storage->DeletePreset(preset);
}

void PresetsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The refill below replaces the tiles, so the old mark is forgotten and the next
        // MarkCurrentGroup call marks the new tile. With NoTab there is no list to search for a
        // tile to unmark.
        m_markedTag.clear();
        m_markedTab = NoTab;
        emit NeedToRefillPresets();
        // The current item lies outside the refilled lists, so it is made again to get the name in
        // the new language. Its list kind is carried over, and if the storage no longer has the
        // preset the old item stays.
        if (m_currentItem && m_storage) {
            SetCurrentPreset(
                m_storage->GetPreset(GetCurrentPresetId().toStdString()), m_currentItem->data(ListKindRole).toInt());
        }
    }
    QWidget::changeEvent(event);
}

void PresetsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateListsLayout();
}

void PresetsWidget::SetWindowState(Qt::WindowStates state)
{
    // The state is only stored; tile widths follow it at the next UpdateListsLayout.
    m_windowState = state;
}

int PresetsWidget::ExtraTileWidth(int listWidth, Qt::WindowStates state)
{
    const int columns = listWidth / TileWidth;
    // The comparison is exact, so maximized combined with another state flag gives no extra width.
    // Testing columns also prevents a division by zero below.
    if (state != Qt::WindowMaximized || columns < 1) {
        return 0;
    }
    // The width left over is shared out evenly, rounded down: 1000 holds 7 tiles of 128 with 104
    // left, so each gets 14 more, and 7 * 142 = 994 still fits.
    return (listWidth % TileWidth) / columns;
}

void PresetsWidget::UpdateListsLayout()
{
    // Only the shown list is measured, and its result is used for the others too.
    const QListWidget* visible = GetListWidget(GetCurrentTab());
    const int extra = visible ? ExtraTileWidth(visible->width(), m_windowState) : 0;
    if (extra != m_extraWidth) {
        m_extraWidth = extra;
        // Delegate and grid have to grow by the same amount, or the painted tile would not fill
        // its cell.
        m_tileDelegate->SetExtraWidth(extra);
        for (QListWidget* list : m_lists) {
            list->setGridSize(QSize(TileWidth + extra, TileHeight));
        }
    }
    for (QListWidget* list : m_lists) {
        if (list->count() > 0) {
            // Each list goes back to its first tile, so a resize gives up the scroll position.
            list->scrollToItem(list->item(0), QAbstractItemView::EnsureVisible);
        }
        list->doItemsLayout();
    }
    // This runs last because the new layout can change the scroll range that the arrows depend on.
    UpdateScrollButtonsEnabled();
}

} // namespace Zelmar
