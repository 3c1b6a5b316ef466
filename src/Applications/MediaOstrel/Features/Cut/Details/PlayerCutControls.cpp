/*
 * Builds two groups of buttons, cut/delete and undo/redo, and serves two separate interfaces with
 * them. The Impl keeps the buttons in one map under ButtonId numbers; the enable calls turn either
 * control enum into such a number with ButtonOf and look the button up. Clicks go the other way,
 * from a button's signal to one of two observer lists. Mind the names: SetCutMarker in the code is
 * what the user sees as Cut, with scissors and the C key, while Cut in the code is the user's
 * Delete, with the trash can.
 */
#include "Features/Cut/Details/PlayerCutControls.h"

#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

#include <map>

namespace Zelmar::Ostrel::Details {

using Adapters::IPlayerCutControlsEventObserver;
using Adapters::IUndoRedoControlsObserver;
using Adapters::PlayerCutControl;
using Adapters::UndoRedoControl;

namespace {

// The numbers start at 1, which leaves 0 free as the ButtonOf result for a value outside the enum.
// No button is stored under 0, so Button(0) gives null.
enum ButtonId : int { SetMarkerButton = 1, CutButton = 2, UndoButton = 3, RedoButton = 4 };

int ButtonOf(PlayerCutControl control)
{
    // Without a default label a compiler can warn when the enum gains a value that is not handled
    // here.
    switch (control) {
    case PlayerCutControl::SetCutMarker:
        return SetMarkerButton;
    case PlayerCutControl::Cut:
        return CutButton;
    }
    return 0;
}

// Both enums share one range of ids, so these results must stay apart from those of the other
// overload: Undo gives 3 and Redo 4, next to 1 and 2 above.
int ButtonOf(UndoRedoControl control)
{
    switch (control) {
    case UndoRedoControl::Undo:
        return UndoButton;
    case UndoRedoControl::Redo:
        return RedoButton;
    }
    return 0;
}

} // namespace

class PlayerCutControls::Impl {
public:
    explicit Impl(PlayerCutControls* owner)
        : owner(owner)
    {
        const std::pair<int, const char*> names[] = { { SetMarkerButton, "cutWidgetSetCutMarkerButton" },
            { CutButton, "cutWidgetCutButton" }, { UndoButton, "undoButton" }, { RedoButton, "redoButton" } };
        for (const auto& [id, name] : names) {
            // This parent is temporary: the layouts in the panel's constructor move the button
            // into its frame. Qt owns the button throughout, and the map holds a plain pointer.
            auto* button = new QPushButton(owner);
            button->setObjectName(QString::fromLatin1(name));
            button->setFocusPolicy(Qt::NoFocus);
            buttons[id] = button;
        }
        // An id used here must also be in the names table: operator[] would add a null button for
        // a new id, and setIcon would then be called on it.
        const std::pair<int, const char*> icons[] = { { SetMarkerButton, "edit-cut" }, { CutButton, "user-trash" },
            { UndoButton, "edit-undo" }, { RedoButton, "edit-redo" } };
        for (const auto& [id, icon] : icons) {
            buttons[id]->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
        }
    }

    QPushButton* Button(int id) const
    {
        // find leaves the map as it is, so an unknown id gives null and adds no empty entry.
        const auto found = buttons.find(id);
        return found == buttons.end() ? nullptr : found->second;
    }

    void SetShortcuts()
    {
        // The Mac key differs because the main delete key of a Mac keyboard reaches Qt as
        // Backspace.
        Hotkeys::SetButtonHotkey(Button(CutButton),
            Hotkeys::WinHotkey(QKeySequence(Qt::Key_Delete), QStringLiteral("Delete")),
            Hotkeys::MacHotkey(QKeySequence(Qt::Key_Backspace), QStringLiteral("Backspace")), QStringLiteral("Cut"),
            QString());
        Hotkeys::SetButtonHotkey(Button(SetMarkerButton),
            Hotkeys::HotkeyData { QKeySequence(Qt::Key_C), QStringLiteral("C"), {} }, QStringLiteral("SetCutMarker"),
            QString());
        Hotkeys::SetButtonHotkey(Button(UndoButton),
            Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("Ctrl+Z"), {} },
            QStringLiteral("Undo"), QString());
        Hotkeys::SetButtonHotkey(Button(RedoButton),
            Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QString(), {} },
            QStringLiteral("Redo"), QString());
        // Ctrl+Y is a second key for Redo besides Ctrl+Shift+Z and brings its own handler.
        // Emitting clicked sends it the same way as a mouse click, through the connection that
        // notifies OnRedoClicked.
        Hotkeys::SetAdditionalControlHotkeys(
            Button(RedoButton), { Hotkeys::HotkeyData { QKeySequence(Qt::CTRL | Qt::Key_Y), QString(), [this] {
                                                           if (QPushButton* redo = Button(RedoButton)) {
                                                               emit redo->clicked(false);
                                                           }
                                                       } } });
        Hotkeys::SetSeparateHotkeysString(Button(RedoButton), QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+Shift+Z"));
    }

    void Retranslate()
    {
        // The tips carry markup for a bold title and a line break, so the accessible name has a
        // plain text of its own. An id listed here must have a button, as the loop uses the
        // pointer directly.
        const struct {
            int id;
            const char* tip;
            const char* name;
        } texts[] = {
            { SetMarkerButton, QT_TRANSLATE_NOOP("TrimWindow", "<b>Cut</b><br>Cut the file in the current position."),
                QT_TRANSLATE_NOOP("TrimWindow", "Cut") },
            { CutButton,
                QT_TRANSLATE_NOOP("TrimWindow",
                    "<b>Delete</b><br>Click the segment you want to delete and then click the trash can."),
                QT_TRANSLATE_NOOP("TrimWindow", "Delete") },
            { UndoButton, QT_TRANSLATE_NOOP("TrimWindow", "<b>Undo</b><br>Undo the last action."),
                QT_TRANSLATE_NOOP("TrimWindow", "Undo") },
            { RedoButton, QT_TRANSLATE_NOOP("TrimWindow", "<b>Redo</b><br>Repeat the last action."),
                QT_TRANSLATE_NOOP("TrimWindow", "Redo") },
        };
        for (const auto& text : texts) {
            QPushButton* button = Button(text.id);
            button->setToolTip(QCoreApplication::translate("TrimWindow", text.tip));
            button->setAccessibleName(QCoreApplication::translate("TrimWindow", text.name));
        }
    }

    PlayerCutControls* owner;
    std::map<int, QPushButton*> buttons;
};

PlayerCutControls::PlayerCutControls(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    // The frames are made without a parent; adding them to the outer layout below gives them to
    // this panel.
    auto* cutFrame = new ZFrame();
    cutFrame->setObjectName(QStringLiteral("cutFrame"));
    QHBoxLayout* cutLayout = Util::CreateHBoxLayout(cutFrame);
    cutLayout->addWidget(m_impl->Button(SetMarkerButton));
    cutLayout->addWidget(m_impl->Button(CutButton));
    // The layout's minimum becomes the frame's minimum size, so the buttons are not squeezed below
    // it.
    cutLayout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* undoRedoFrame = new ZFrame();
    undoRedoFrame->setObjectName(QStringLiteral("undoRedoFrame"));
    QHBoxLayout* undoRedoLayout = Util::CreateHBoxLayout(undoRedoFrame);
    undoRedoLayout->addWidget(m_impl->Button(UndoButton));
    undoRedoLayout->addWidget(m_impl->Button(RedoButton));
    undoRedoLayout->setSizeConstraint(QLayout::SetMinimumSize);

    QHBoxLayout* layout = Util::CreateHBoxLayout(this);
    // The stretch stands ahead of both groups to take up spare width.
    layout->addStretch(0);
    layout->addWidget(cutFrame);
    layout->addWidget(undoRedoFrame);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // With this as the context object the connections end with the panel, so a button cannot call
    // into a destroyed one.
    connect(m_impl->Button(SetMarkerButton), &QPushButton::clicked, this,
        [this](bool) { m_cutObservers.Notify(&IPlayerCutControlsEventObserver::OnSetCutMarkerClicked); });
    connect(m_impl->Button(CutButton), &QPushButton::clicked, this,
        [this](bool) { m_cutObservers.Notify(&IPlayerCutControlsEventObserver::OnCutClicked); });
    connect(m_impl->Button(UndoButton), &QPushButton::clicked, this,
        [this](bool) { m_undoRedoObservers.Notify(&IUndoRedoControlsObserver::OnUndoClicked); });
    connect(m_impl->Button(RedoButton), &QPushButton::clicked, this,
        [this](bool) { m_undoRedoObservers.Notify(&IUndoRedoControlsObserver::OnRedoClicked); });
    m_impl->SetShortcuts();
    m_impl->Retranslate();
}

PlayerCutControls::~PlayerCutControls() = default;

// An observer of both kinds of click registers twice, once through each overload, and has to leave
// each list separately.
void PlayerCutControls::RegisterEventHandler(IPlayerCutControlsEventObserver* observer)
{
    m_cutObservers.RegisterEventHandler(observer);
}

void PlayerCutControls::UnregisterEventHandler(IPlayerCutControlsEventObserver* observer)
{
    m_cutObservers.UnregisterEventHandler(observer);
}

void PlayerCutControls::RegisterEventHandler(IUndoRedoControlsObserver* observer)
{
    m_undoRedoObservers.RegisterEventHandler(observer);
}

void PlayerCutControls::UnregisterEventHandler(IUndoRedoControlsObserver* observer)
{
    m_undoRedoObservers.UnregisterEventHandler(observer);
}

bool PlayerCutControls::IsEnabled(PlayerCutControl control) const
{
    QPushButton* button = m_impl->Button(ButtonOf(control));
    // isEnabled is also false while a parent widget is disabled, so the answer can differ from the
    // last value given to SetEnabled.
    return button && button->isEnabled();
}

void PlayerCutControls::SetEnabled(PlayerCutControl control, bool enabled)
{
    if (QPushButton* button = m_impl->Button(ButtonOf(control))) {
        button->setEnabled(enabled);
    }
}

bool PlayerCutControls::IsEnabled(UndoRedoControl control) const
{
    QPushButton* button = m_impl->Button(ButtonOf(control));
    return button && button->isEnabled();
}

void PlayerCutControls::SetEnabled(UndoRedoControl control, bool enabled)
{
    // Redo, for example, becomes 4 and finds redoButton; Undo keeps its own state.
    if (QPushButton* button = m_impl->Button(ButtonOf(control))) {
        button->setEnabled(enabled);
    }
}

void PlayerCutControls::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed; the texts are looked up
    // again before the base handles the event.
    if (event->type() == QEvent::LanguageChange) {
        m_impl->Retranslate();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel::Details
