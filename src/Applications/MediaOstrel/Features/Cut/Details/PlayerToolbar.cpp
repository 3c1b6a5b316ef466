/*
 * Builds the player's toolbar: creates the controls, lays them out in a left group, a centre and a
 * right group, gives them shortcuts and translated texts, and publishes them by enum key through
 * SetControls. Impl holds the controls by shared_ptr, since the same pointers are passed to the
 * GUIControlsImpl base, while the two side frames belong to Qt's parent tree. The constructor runs
 * the steps in order, and changeEvent repeats only the text step when the language changes.
 */
#include "Features/Cut/Details/PlayerToolbar.h"

#include "Features/Cut/Details/PlaybackControls.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Utils/PlayerViewModeWidget.h"
#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZSliderButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace Zelmar::Ostrel::Details {

using Adapters::PlayerToolbarControl;

namespace {

// Creates a control as a child of the given widget and names it after the member that will hold
// it. The object name comes from the string passed in, so renaming a member means changing that
// string too, along with whatever looks the widget up by name.
template <class T> std::shared_ptr<T> NewControl(QWidget* parent, const char* member)
{
    auto control = std::make_shared<T>(parent);
    control->setObjectName(Util::Details::removeClassMemberPrefix(member));
    return control;
}

} // namespace

// Groups the widgets with the steps that set them up. Its constructor only creates and names them;
// SetupLayout, SetShortcuts and Retranslate do the rest.
class PlayerToolbar::Impl {
public:
    // Every control starts as a direct child of the toolbar. Adding it to a side frame's layout in
    // SetupLayout then makes that frame its parent.
    explicit Impl(PlayerToolbar* parent)
        : parent(parent)
        , m_playbackControls(NewControl<PlaybackControls>(parent, "m_playbackControls"))
        , m_playerCutControls(NewControl<PlayerCutControls>(parent, "m_playerCutControls"))
        , m_playerViewModeWidget(NewControl<PlayerViewModeWidget>(parent, "m_playerViewModeWidget"))
        , m_volumeControl(NewControl<ZSliderButton>(parent, "m_volumeControl"))
        , m_snapshotButton(NewControl<QPushButton>(parent, "m_snapshotButton"))
        , m_fullscreenButton(NewControl<QPushButton>(parent, "m_fullscreenButton"))
        , m_openEditorButton(NewControl<GUI::IconButton>(parent, "m_openEditorButton"))
        , m_leftFrame(new ZFrame(parent))
        , m_rightFrame(new ZFrame(parent))
    {
        m_leftFrame->setObjectName(Util::Details::removeClassMemberPrefix("m_leftFrame"));
        m_rightFrame->setObjectName(Util::Details::removeClassMemberPrefix("m_rightFrame"));
    }

    void SetupLayout()
    {
        auto* layout = new QHBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Both side frames have stretch 1 and the playback controls 0, so spare width is split
        // evenly and the playback controls stay centred as long as both sides fit their share. In
        // a toolbar 1000 pixels wide with playback controls of 200, each side gets 400.
        layout->addWidget(m_leftFrame, 1);
        layout->addWidget(m_playbackControls.get(), 0);
        layout->addWidget(m_rightFrame, 1);

        QHBoxLayout* left = Util::CreateCompactHBoxLayout(m_leftFrame);
        left->addWidget(m_fullscreenButton.get());
        left->addWidget(m_snapshotButton.get());
        left->addWidget(m_volumeControl.get());
        // The stretch after the last control takes up the spare width and keeps this group at the
        // left edge. The right frame puts its stretch first, for the opposite effect.
        left->addStretch(0);

        QHBoxLayout* right = Util::CreateCompactHBoxLayout(m_rightFrame);
        right->addStretch(0);
        right->addWidget(m_playerCutControls.get());
        right->addWidget(m_playerViewModeWidget.get());
        right->addWidget(m_openEditorButton.get());

        Util::ApplyWidgetStyle(m_openEditorButton.get(), QStringLiteral("rejectButton"), "styleHint");
        m_leftFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_rightFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_playbackControls->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_volumeControl->setVolumeLevelsNumber(4);
        m_fullscreenButton->setIcon(QIcon::fromTheme(QStringLiteral("view-fullscreen")));
        m_snapshotButton->setIcon(QIcon::fromTheme(QStringLiteral("camera-photo")));
        m_openEditorButton->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
        m_openEditorButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    void SetShortcuts()
    {
        // Qt::Key_Enter is the keypad's Enter; the keys are matched without the keypad modifier it
        // arrives with. The main keyboard's Enter is Qt::Key_Return, and asks for the same.
        Hotkeys::SetButtonHotkey(m_fullscreenButton.get(),
            Hotkeys::HotkeyData { QKeySequence(Qt::ALT | Qt::Key_Enter), QStringLiteral("Alt+Enter"), {} },
            QStringLiteral("GoFullscreen"), QString());
        // The handler holds a QPointer, which turns null when the button is destroyed and does not
        // keep it alive as a captured shared_ptr would.
        QPointer<QPushButton> button(m_fullscreenButton.get());
        Hotkeys::SetAdditionalControlHotkeys(m_fullscreenButton.get(),
            { Hotkeys::HotkeyData { QKeySequence(Qt::ALT | Qt::Key_Return), QStringLiteral("Alt+Enter"), [button] {
                                       // click() ignores a disabled button by itself but would
                                       // still fire on a hidden one, so visibility has to be
                                       // tested here.
                                       if (button && button->isEnabled() && button->isVisible()) {
                                           button->click();
                                       }
                                   } } });
    }

    // Sets every translated text again, so it can run any number of times. The translation context
    // is the literal "PlayerControlPanel", not this class's name; using tr() instead would look
    // the strings up under another context.
    void Retranslate()
    {
        m_openEditorButton->SetButtonText(QCoreApplication::translate("PlayerControlPanel", "Edit"));
        const QString snapshot = QCoreApplication::translate("PlayerControlPanel", "Take a Snapshot");
        const QString fullscreen = QCoreApplication::translate("PlayerControlPanel", "Fullscreen");
        // This button is given an icon but no text, so the tooltip and the accessible name are
        // what tell the user its purpose.
        m_snapshotButton->setToolTip(snapshot);
        m_snapshotButton->setAccessibleName(snapshot);
        m_fullscreenButton->setToolTip(fullscreen);
        m_fullscreenButton->setAccessibleName(fullscreen);
        const QString volume = QCoreApplication::translate("PlayerControlPanel", "Volume");
        // The volume control is made of a button and a slider that assistive tools can reach
        // separately, so the name goes on the whole and on both parts.
        m_volumeControl->setAccessibleName(volume);
        m_volumeControl->button()->setAccessibleName(volume);
        m_volumeControl->slider()->setAccessibleName(volume);
    }

    PlayerToolbar* parent;
    // Shared because the constructor hands these same pointers to SetControls.
    std::shared_ptr<PlaybackControls> m_playbackControls;
    std::shared_ptr<PlayerCutControls> m_playerCutControls;
    std::shared_ptr<PlayerViewModeWidget> m_playerViewModeWidget;
    std::shared_ptr<ZSliderButton> m_volumeControl;
    std::shared_ptr<QPushButton> m_snapshotButton;
    std::shared_ptr<QPushButton> m_fullscreenButton;
    std::shared_ptr<GUI::IconButton> m_openEditorButton;
    // Plain pointers: the toolbar is the frames' Qt parent and deletes them.
    ZFrame* m_leftFrame;
    ZFrame* m_rightFrame;
};

// The GUIControlsImpl base is constructed before m_impl exists, so it cannot receive the controls
// in its own constructor and gets them through SetControls at the end.
PlayerToolbar::PlayerToolbar(QWidget* parent)
    : ZFrame(parent)
    , GUIControlsImpl<Adapters::IPlayerToolbar>(this)
    , m_impl(std::make_unique<Impl>(this))
{
    m_impl->SetupLayout();
    m_impl->SetShortcuts();
    m_impl->Retranslate();
    SetControls({ { PlayerToolbarControl::Fullscreen, m_impl->m_fullscreenButton },
        { PlayerToolbarControl::Snapshot, m_impl->m_snapshotButton },
        { PlayerToolbarControl::Volume, m_impl->m_volumeControl },
        { PlayerToolbarControl::PlaybackControls, m_impl->m_playbackControls },
        { PlayerToolbarControl::CutControls, m_impl->m_playerCutControls },
        { PlayerToolbarControl::ViewMode, m_impl->m_playerViewModeWidget },
        { PlayerToolbarControl::OpenEditor, m_impl->m_openEditorButton } });
}

PlayerToolbar::~PlayerToolbar()
{
    // Drops Impl's references while the ZFrame base is still intact. A control deleted through its
    // shared_ptr removes itself from its Qt parent, so QWidget's destructor, which deletes the
    // remaining children, does not meet it again.
    m_impl.reset();
}

void PlayerToolbar::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    // m_impl is null once the destructor has reset it, so an event arriving after that must not
    // reach Retranslate.
    if (event->type() == QEvent::LanguageChange && m_impl) {
        m_impl->Retranslate();
    }
}

} // namespace Zelmar::Ostrel::Details
