/*
 * Implements a segment row as one checkable button that contains a stack of three pages: active,
 * deleted and saving. SetState picks the page, while the setters for number and times rewrite the
 * texts on the pages. Clicks on the row or its small buttons go to the registered observers
 * together with the row's current number. The row's look is a style hint string, chosen from
 * whether the segment is deleted, hovered or checked, and it is updated by the toggled signal and
 * the mouse enter and leave events.
 */
#include "Features/Cut/Details/CutItemCollectionDelegate.h"

#include "Utils/AccessibleTabButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTime>

#include <algorithm>

namespace Zelmar::Ostrel::Details {

using Adapters::CutItemButton;
using Adapters::CutItemState;
using Adapters::ICutItemCollectionDelegateObserver;

namespace {

// The look the row has now. The mouse handlers move only between Normal and Hovered, so a checked
// row keeps its look under the pointer.
enum LookState : int { Hovered = 0, Normal = 2, Checked = 3 };

void ApplyStyleHint(QWidget* widget, const QString& hint)
{
    Util::ApplyWidgetStyle(widget, hint, "styleHint");
}

// The widget starts without a parent. It gets one when the layout that holds it is set on a frame.
template <class T> T* Named(const char* name)
{
    auto* widget = new T();
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// setLayout gives the frame ownership of the layout and makes the widgets already in it children
// of the frame.
ZFrame* Frame(const char* name, QBoxLayout* layout)
{
    auto* frame = Named<ZFrame>(name);
    frame->setLayout(layout);
    return frame;
}

} // namespace

class CutItemCollectionDelegate::Impl {
public:
    Impl(CutItemCollectionDelegate* owner, unsigned int number, std::int64_t start, std::int64_t end)
        : owner(owner)
        , number(number)
        , start(start)
        , end(end)
    {
    }

    // Writes the title to all three pages, so a page switch needs no text update. With number 2,
    // start 1500000 and end 3990000 the untranslated texts are "Segment 2" and "00:00:01.500 -
    // 00:00:03.990". It reads enabledLook, so that flag must be set before the call.
    void RefreshTexts()
    {
        const QString title
            = QStringLiteral("%1 %2").arg(QCoreApplication::translate("TrimWindow", "Segment")).arg(number);
        activeTitle->setText(title);
        deletedTitle->setText(title);
        savingTitle->setText(title);
        const QString range = QStringLiteral("%1 - %2").arg(FormatTime(start), FormatTime(end));
        activeRange->setText(range);
        deletedRange->setText(range);
        // A deleted segment shows the same texts on a dimmed page: a screen reader is told.
        mainButton->setAccessibleName(enabledLook
                ? QStringLiteral("%1, %2").arg(title, range)
                : QStringLiteral("%1, %2, %3").arg(title, range, QCoreApplication::translate("TrimWindow", "deleted")));
    }

    // The small buttons have icons but no text, so the accessible name is what a screen reader can
    // announce. It leaves out the key that the tooltip adds in brackets.
    void SetTooltips()
    {
        const QString save = QCoreApplication::translate("TrimWindow", "Save this segment to disc.");
        const QString cut = QCoreApplication::translate("TrimWindow", "Delete this segment.");
        const QString restore = QCoreApplication::translate("TrimWindow", "Restore this segment");
        saveButton->setToolTip(QStringLiteral("%1 (%2)").arg(save, QStringLiteral("Ctrl+S")));
        cutButton->setToolTip(QStringLiteral("%1 (%2)").arg(cut, QStringLiteral("Del")));
        restoreButton->setToolTip(restore);
        saveButton->setAccessibleName(save);
        cutButton->setAccessibleName(cut);
        restoreButton->setAccessibleName(restore);
        cancelButton->setAccessibleName(QCoreApplication::translate("TrimWindow", "Cancel saving"));
    }

    // Sends the number held at the time of the event, so after SetNumber observers receive the new
    // one.
    void Notify(void (ICutItemCollectionDelegateObserver::*event)(const unsigned int&))
    {
        owner->m_observers.Notify(event, number);
    }

    // Builds hints such as "enable_hovered" or "disable_normal". The prefix follows enabledLook,
    // that is, whether the segment is deleted, and not the widget's own isEnabled().
    QString EnabledHint(const char* normal) const
    {
        return QString::fromLatin1(enabledLook ? "enable_" : "disable_") + QString::fromLatin1(normal);
    }

    CutItemCollectionDelegate* owner;
    QLabel* activeTitle = Named<QLabel>("activeIntervalLabel");
    QLabel* activeRange = Named<QLabel>("activeIntervalBordersLabel");
    QLabel* completedMark = Named<QLabel>("completedLabel");
    QPushButton* saveButton = Named<QPushButton>("saveIntervalButton");
    QPushButton* cutButton = Named<QPushButton>("cutIntervalButton");
    QLabel* deletedTitle = Named<QLabel>("deletedIntervalLabel");
    QLabel* deletedRange = Named<QLabel>("deletedIntervalBordersLabel");
    QPushButton* restoreButton = Named<QPushButton>("recoveryIntervalButton");
    QLabel* savingTitle = Named<QLabel>("savingIntervalLabel");
    QLabel* percentage = Named<QLabel>("progressPercentLabel");
    QPushButton* cancelButton = Named<QPushButton>("cancelButton");
    QProgressBar* progressBar = Named<QProgressBar>("saveProgressBar");
    QStackedWidget* pages = Named<QStackedWidget>("mainStackedWidget");
    QPushButton* mainButton = Named<QPushButton>("mainButton");
    // False only while the state is Deleted.
    bool enabledLook = true;
    int lookState = Normal;
    // Index into pages: 0 for active and completed, 1 for deleted, 2 for saving. The click handler
    // compares it with 2 to ignore clicks while saving.
    int page = 0;
    unsigned int number;
    std::int64_t start;
    std::int64_t end;
    // Created at the end of the row's constructor and owned by the save button.
    QShortcut* saveKey = nullptr;
};

// Assembles the three pages first, then the main button around them, then the connections. The
// page indexes used here must agree with the numeric values of CutItemState, because SetState
// casts the state to an index.
CutItemCollectionDelegate::CutItemCollectionDelegate(
    const unsigned int& number, const std::int64_t& start, const std::int64_t& end, QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this, number, start, end))
{
    Impl& impl = *m_impl;

    QVBoxLayout* activeTexts = Util::NewCompactVBoxLayout();
    activeTexts->addStretch();
    activeTexts->addWidget(impl.activeTitle);
    activeTexts->addWidget(impl.activeRange);
    QVBoxLayout* completed = Util::NewCompactVBoxLayout();
    completed->addWidget(impl.completedMark);
    QVBoxLayout* saveAndCut = Util::NewCompactVBoxLayout();
    saveAndCut->addWidget(impl.saveButton);
    saveAndCut->addWidget(impl.cutButton);
    QHBoxLayout* activeLayout = Util::NewCompactHBoxLayout();
    activeLayout->addWidget(Frame("intervalsAndBordersFrame", activeTexts));
    activeLayout->addWidget(Frame("markCompletedFrame", completed));
    activeLayout->addWidget(Frame("saveAndCutButtonsFrame", saveAndCut));
    // The texts take the free width, so the buttons keep to the right end of the row.
    activeLayout->setStretch(0, 1);
    impl.pages->insertWidget(0, Frame("activeStateFrame", activeLayout));
    // Hidden until SetState(Completed) or SetCompletedVisible(true) shows it.
    impl.completedMark->hide();
    // The inner icon is the fallback for themes that lack the first one.
    impl.completedMark->setPixmap(
        QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic"), QIcon::fromTheme(QStringLiteral("dialog-ok")))
            .pixmap(16, 16));
    impl.saveButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    impl.cutButton->setIcon(QIcon::fromTheme(QStringLiteral("user-trash")));
    impl.restoreButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    impl.cancelButton->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    ApplyStyleHint(impl.saveButton, QStringLiteral("enable_normal"));
    ApplyStyleHint(impl.cutButton, QStringLiteral("enable_normal"));

    QVBoxLayout* deletedTexts = Util::NewCompactVBoxLayout();
    deletedTexts->addStretch();
    deletedTexts->addWidget(impl.deletedTitle);
    deletedTexts->addWidget(impl.deletedRange);
    QHBoxLayout* recovery = Util::NewCompactHBoxLayout();
    recovery->addWidget(impl.restoreButton);
    QHBoxLayout* deletedLayout = Util::NewCompactHBoxLayout();
    deletedLayout->addWidget(Frame("intervalsAndBordersFrame", deletedTexts));
    deletedLayout->addStretch();
    deletedLayout->addWidget(Frame("recoveryButtonFrame", recovery));
    impl.pages->insertWidget(1, Frame("intervalActiveStateFrame", deletedLayout));

    QHBoxLayout* titleAndPercent = Util::NewCompactHBoxLayout();
    titleAndPercent->addWidget(impl.savingTitle);
    titleAndPercent->addStretch();
    titleAndPercent->addWidget(impl.percentage);
    QHBoxLayout* progress = Util::NewCompactHBoxLayout();
    progress->addWidget(impl.progressBar);
    QVBoxLayout* labelsAndProgress = Util::NewCompactVBoxLayout();
    labelsAndProgress->addStretch();
    labelsAndProgress->addWidget(Frame("intervalAndprogressPercentFrame", titleAndPercent));
    labelsAndProgress->addWidget(Frame("conversionProgressBarFrame", progress));
    QHBoxLayout* cancel = Util::NewCompactHBoxLayout();
    cancel->addWidget(impl.cancelButton);
    QHBoxLayout* savingLayout = Util::NewCompactHBoxLayout();
    // The stretch factor of 1 gives the free width to the labels and the progress bar, leaving the
    // cancel button at its own size.
    savingLayout->addWidget(Frame("labelsAndProgressBarFrame", labelsAndProgress), 1);
    savingLayout->addWidget(Frame("cancelButtonFrame", cancel));
    savingLayout->addStretch();
    impl.pages->insertWidget(2, Frame("intervalConversionStateFrame", savingLayout));

    impl.pages->setCurrentIndex(impl.page);
    impl.mainButton->setCheckable(true);
    // The row is chosen by its click: the accessible toggle clicks as well.
    Util::ExposeAsClickableCheckBox(impl.mainButton);
    QHBoxLayout* buttonLayout = Util::NewCompactHBoxLayout();
    buttonLayout->addWidget(impl.pages);
    // The pages live inside the button, so a click on a label falls through to it and selects the
    // row, while the small buttons handle their own clicks.
    impl.mainButton->setLayout(buttonLayout);
    // A push button sizes itself by its text, not by a layout inside it.
    for (QPushButton* button : { impl.saveButton, impl.cutButton, impl.restoreButton, impl.cancelButton }) {
        button->setFixedSize(26, 22);
    }
    // Computed once the pages are filled, since it depends on their size hint. A hint of 30 gives
    // max(44, 36) = 44, and a hint of 50 gives 56. The added 6 covers the top and bottom margins
    // of 2 each set below.
    impl.mainButton->setMinimumHeight(std::max(44, impl.pages->minimumSizeHint().height() + 6));
    buttonLayout->setContentsMargins(6, 2, 6, 2);
    QHBoxLayout* rowLayout = Util::NewCompactHBoxLayout();
    rowLayout->addWidget(impl.mainButton);
    setLayout(rowLayout);
    if (QStyle* fusion = Util::SharedFusionStyle()) {
        setStyle(fusion);
    }
    ApplyStyleHint(this, QStringLiteral("enable_normal"));

    // toggled fires for user clicks and for setChecked alike, so the styling lives here and
    // SetChecked need not repeat it. A checked row uses "checked" even when deleted; unchecking
    // returns it to "enable_normal" or "disable_normal".
    connect(
        impl.mainButton, &QPushButton::toggled, impl.mainButton,
        [this](bool checked) {
            Impl& row = *m_impl;
            row.lookState = checked ? Checked : Normal;
            ApplyStyleHint(this, checked ? QStringLiteral("checked") : row.EnabledHint("normal"));
            for (QPushButton* button : { row.saveButton, row.cutButton, row.restoreButton }) {
                ApplyStyleHint(button, checked ? QStringLiteral("checked") : QStringLiteral("enable_normal"));
            }
        },
        Qt::DirectConnection);
    // Qt emits toggled before clicked, so the look has already changed when observers hear of the
    // click. While the saving page is shown, a click on the row is not reported.
    connect(
        impl.mainButton, &QPushButton::clicked, impl.mainButton,
        [this](bool) {
            if (m_impl->page != 2) {
                m_impl->Notify(&ICutItemCollectionDelegateObserver::OnItemClicked);
            }
        },
        Qt::DirectConnection);
    connect(
        impl.saveButton, &QPushButton::clicked, impl.saveButton,
        [this] { m_impl->Notify(&ICutItemCollectionDelegateObserver::OnSaveClicked); }, Qt::DirectConnection);
    connect(
        impl.cutButton, &QPushButton::clicked, impl.cutButton,
        [this] { m_impl->Notify(&ICutItemCollectionDelegateObserver::OnCutClicked); }, Qt::DirectConnection);
    connect(
        impl.restoreButton, &QPushButton::clicked, impl.restoreButton,
        [this] { m_impl->Notify(&ICutItemCollectionDelegateObserver::OnRestoreClicked); }, Qt::DirectConnection);
    connect(
        impl.cancelButton, &QPushButton::clicked, impl.cancelButton,
        [this] { m_impl->Notify(&ICutItemCollectionDelegateObserver::OnCancelClicked); }, Qt::DirectConnection);

    impl.RefreshTexts();
    impl.SetTooltips();
    // The key lives on the save button, so it works only while that button is shown and enabled.
    impl.saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), impl.saveButton);
    // The key reacts anywhere in the window, so it must be enabled on one row at a time: with
    // several enabled, Qt reports the key as ambiguous and activated is not emitted.
    impl.saveKey->setContext(Qt::WindowShortcut);
    // Stays off until SetChecked(true) turns it on.
    impl.saveKey->setEnabled(false);
    QPushButton* save = impl.saveButton;
    // Emitting clicked sends the key down the same path as the mouse, ending in OnSaveClicked.
    connect(impl.saveKey, &QShortcut::activated, save, [save] { emit save->clicked(false); });
}

CutItemCollectionDelegate::~CutItemCollectionDelegate() = default;

// The division drops anything below a millisecond: 3990000 becomes 3990 ms and shows as
// 00:00:03.990. QTime wraps at midnight, so 25 hours show as 01:00:00.000.
QString CutItemCollectionDelegate::FormatTime(std::int64_t microseconds)
{
    // To the millisecond, as the timeline and its marker show a cut: a segment of 3.99 s does not
    // end at 00:00:03.
    return QTime(0, 0, 0, 0).addMSecs(static_cast<int>(microseconds / 1000)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

void CutItemCollectionDelegate::RegisterEventHandler(ICutItemCollectionDelegateObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CutItemCollectionDelegate::UnregisterEventHandler(ICutItemCollectionDelegateObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// Switches the page and adjusts what depends on the state. The completed mark is only ever shown
// here, so a caller that moves the row out of Completed hides it through SetCompletedVisible.
void CutItemCollectionDelegate::SetState(const CutItemState& state)
{
    Impl& impl = *m_impl;
    // Set before RefreshTexts, which adds "deleted" to the accessible name according to this flag.
    impl.enabledLook = state != CutItemState::Deleted;
    impl.RefreshTexts();
    // Completed has no page of its own and shares page 0 with the active state. Other states use
    // their numeric value as the index.
    impl.page = state == CutItemState::Completed ? 0 : static_cast<int>(state);
    impl.pages->setCurrentIndex(impl.page);
    // Needed before SetChecked below: after saving the button is not checkable, and Qt ignores
    // setChecked on such a button.
    SetCheckable(true);
    if (state == CutItemState::Saving) {
        SetCheckable(false);
    }
    if (state == CutItemState::Completed) {
        SetCompletedVisible(true);
        SetChecked(true);
    }
}

// Changes the number shown and also the one sent with later notifications.
void CutItemCollectionDelegate::SetNumber(const unsigned int& number)
{
    m_impl->number = number;
    m_impl->RefreshTexts();
}

void CutItemCollectionDelegate::SetStart(const std::int64_t& start)
{
    m_impl->start = start;
    m_impl->RefreshTexts();
}

void CutItemCollectionDelegate::SetEnd(const std::int64_t& end)
{
    m_impl->end = end;
    m_impl->RefreshTexts();
}

// The label shows the value as given, for example "42%". The bar keeps its default range of 0 to
// 100 and ignores values outside it.
void CutItemCollectionDelegate::SetProgress(int percentage)
{
    m_impl->progressBar->setValue(percentage);
    m_impl->percentage->setText(QStringLiteral("%1%").arg(percentage));
}

// Does nothing on a disabled row, for unchecking too, so enable the row first. isEnabled() is also
// false when a parent widget is disabled.
void CutItemCollectionDelegate::SetChecked(bool checked)
{
    if (!isEnabled()) {
        return;
    }
    m_impl->mainButton->setChecked(checked);
    // The save key follows this call and not the toggled signal, so a click alone does not enable
    // it.
    m_impl->saveKey->setEnabled(checked);
}

void CutItemCollectionDelegate::SetCheckable(bool checkable)
{
    m_impl->mainButton->setCheckable(checkable);
}

void CutItemCollectionDelegate::SetCompletedVisible(bool visible)
{
    m_impl->completedMark->setVisible(visible);
}

// Forwards to QWidget::setEnabled, which differs only in its first letter. It affects the child
// buttons as well.
void CutItemCollectionDelegate::SetEnabled(bool enabled)
{
    setEnabled(enabled);
}

// Covers the save, cut and restore buttons; the cancel button has no case here.
void CutItemCollectionDelegate::SetButtonEnabled(CutItemButton button, bool enabled)
{
    switch (button) {
    case CutItemButton::Save:
        m_impl->saveButton->setEnabled(enabled);
        break;
    case CutItemButton::Cut:
        m_impl->cutButton->setEnabled(enabled);
        break;
    case CutItemButton::Restore:
        m_impl->restoreButton->setEnabled(enabled);
        break;
    }
}

// Deletion waits for the event loop, so an observer may drop the row while a click signal from one
// of its buttons is still being delivered.
void CutItemCollectionDelegate::DeleteLater()
{
    deleteLater();
}

void CutItemCollectionDelegate::enterEvent(QEvent* event)
{
    if (!isEnabled()) {
        return;
    }
    // Only a Normal row becomes Hovered, which protects the checked look.
    if (m_impl->lookState == Normal) {
        m_impl->lookState = Hovered;
        ApplyStyleHint(this, m_impl->EnabledHint("hovered"));
    }
    QWidget::enterEvent(event);
}

void CutItemCollectionDelegate::leaveEvent(QEvent* event)
{
    if (!isEnabled()) {
        return;
    }
    // If the row was checked while the pointer was over it, lookState is Checked by now and the
    // look stays.
    if (m_impl->lookState == Hovered) {
        m_impl->lookState = Normal;
        ApplyStyleHint(this, m_impl->EnabledHint("normal"));
    }
    QWidget::leaveEvent(event);
}

void CutItemCollectionDelegate::changeEvent(QEvent* event)
{
    // Texts and tooltips are stored as translated strings, so both are built again from the
    // current number and times.
    if (event->type() == QEvent::LanguageChange) {
        m_impl->RefreshTexts();
        m_impl->SetTooltips();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel::Details
