/*
 * Builds a row of five playback buttons with icons, hotkeys and translated tips, and reports their
 * clicks through GUIControlsImpl. The Impl makes the buttons and the constructor passes them to
 * SetControls, so the Impl and the base class's map share ownership. Enabling, visibility and
 * clicks are then handled by the base. What stays here is the play/pause look, set by SetPlaying,
 * and the texts, renewed on a language change.
 */
#include "Features/Cut/Details/PlaybackControls.h"

#include "ui/GuiToolkit/Hotkeys.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace Zelmar::Ostrel::Details {

using Adapters::PlaybackControl;

namespace {

// The object name is derived from the string given here, so changing that string changes the name
// that style sheets and lookups see.
std::shared_ptr<QPushButton> NewButton(QWidget* parent, const char* member)
{
    auto button = std::make_shared<QPushButton>(parent);
    button->setObjectName(Util::Details::removeClassMemberPrefix(member));
    return button;
}

} // namespace

class PlaybackControls::Impl {
public:
    explicit Impl(PlaybackControls* parent)
        : parent(parent)
        , m_playPause(NewButton(parent, "m_playPause"))
        , m_prevFrame(NewButton(parent, "m_prevFrame"))
        , m_nextFrame(NewButton(parent, "m_nextFrame"))
        , m_gotoStart(NewButton(parent, "m_gotoStart"))
        , m_gotoEnd(NewButton(parent, "m_gotoEnd"))
    {
    }

    void SetShortcuts()
    {
        const struct {
            QPushButton* button;
            QKeySequence key;
            const char* text;
            const char* name;
        } hotkeys[] = {
            { m_playPause.get(), QKeySequence(Qt::Key_Space), "Space", "Play/Pause" },
            { m_prevFrame.get(), QKeySequence(Qt::Key_Left), "Left", "PrevFrame" },
            { m_nextFrame.get(), QKeySequence(Qt::Key_Right), "Right", "NextFrame" },
            { m_gotoStart.get(), QKeySequence(Qt::SHIFT | Qt::Key_Left), "Shift+Left", "GotoStart" },
            { m_gotoEnd.get(), QKeySequence(Qt::SHIFT | Qt::Key_Right), "Shift+Right", "GotoEnd" },
        };
        for (const auto& hotkey : hotkeys) {
            Hotkeys::SetButtonHotkey(hotkey.button,
                Hotkeys::HotkeyData { hotkey.key, QString::fromLatin1(hotkey.text), {} },
                QString::fromLatin1(hotkey.name), QString());
        }
    }

    // The play button starts with the icon of a stopped player; SetPlaying changes it afterwards.
    void SetIcons()
    {
        m_playPause->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
        m_prevFrame->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
        m_nextFrame->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
        m_gotoStart->setIcon(QIcon::fromTheme(QStringLiteral("media-skip-backward")));
        m_gotoEnd->setIcon(QIcon::fromTheme(QStringLiteral("media-skip-forward")));
    }

    void Retranslate()
    {
        // QT_TRANSLATE_NOOP just marks the texts for the translation tools. The lookup happens in
        // the loop below, so a new call picks up the current language. The context must be the
        // same in both places, or the lookup finds no translation.
        const std::pair<QPushButton*, const char*> tips[] = {
            { m_playPause.get(), QT_TRANSLATE_NOOP("PlayerControlPanel", "Play/Pause") },
            { m_prevFrame.get(), QT_TRANSLATE_NOOP("PlayerControlPanel", "Previous frame") },
            { m_nextFrame.get(), QT_TRANSLATE_NOOP("PlayerControlPanel", "Next frame") },
            { m_gotoStart.get(), QT_TRANSLATE_NOOP("PlayerControlPanel", "Jump to beginning") },
            { m_gotoEnd.get(), QT_TRANSLATE_NOOP("PlayerControlPanel", "Jump to end") },
        };
        for (const auto& [button, text] : tips) {
            const QString translated = QCoreApplication::translate("PlayerControlPanel", text);
            button->setToolTip(translated);
            button->setAccessibleName(translated);
        }
    }

    PlaybackControls* parent;
    std::shared_ptr<QPushButton> m_playPause;
    std::shared_ptr<QPushButton> m_prevFrame;
    std::shared_ptr<QPushButton> m_nextFrame;
    std::shared_ptr<QPushButton> m_gotoStart;
    std::shared_ptr<QPushButton> m_gotoEnd;
};

// ZFrame has to be the first base: it is built before GUIControlsImpl receives this as its owner,
// and it is destroyed after GUIControlsImpl has taken the buttons out of the parent tree.
PlaybackControls::PlaybackControls(QWidget* parent)
    : ZFrame(parent)
    , GUIControlsImpl<Adapters::IPlaybackControls>(this)
    , m_impl(std::make_unique<Impl>(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This list gives the order in the row, which differs from the order of the members.
    for (QPushButton* button : { m_impl->m_gotoStart.get(), m_impl->m_prevFrame.get(), m_impl->m_playPause.get(),
             m_impl->m_nextFrame.get(), m_impl->m_gotoEnd.get() }) {
        layout->addWidget(button);
    }
    m_impl->SetShortcuts();
    m_impl->SetIcons();
    m_impl->Retranslate();
    SetControls({ { PlaybackControl::PlayPause, m_impl->m_playPause },
        { PlaybackControl::PrevFrame, m_impl->m_prevFrame }, { PlaybackControl::NextFrame, m_impl->m_nextFrame },
        { PlaybackControl::GotoStart, m_impl->m_gotoStart }, { PlaybackControl::GotoEnd, m_impl->m_gotoEnd } });
}

PlaybackControls::~PlaybackControls()
{
    // No button dies here, as the base's map holds a second reference to each. ~GUIControlsImpl
    // then detaches and releases them, so ~ZFrame no longer finds them among its children.
    m_impl.reset();
}

void PlaybackControls::SetPlaying(bool playing)
{
    QPushButton* button = m_impl->m_playPause.get();
    // isPlay tells what a press will do, not the current state: while playing it is false and the
    // icon shows pause.
    button->setProperty("isPlay", !playing);
    button->setIcon(
        QIcon::fromTheme(playing ? QStringLiteral("media-playback-pause") : QStringLiteral("media-playback-start")));
    // Style sheets read dynamic properties only when the widget is polished again.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void PlaybackControls::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    // m_impl is null once the destructor has reset it, so an event that comes later is passed
    // over.
    if (event->type() == QEvent::LanguageChange && m_impl) {
        m_impl->Retranslate();
    }
}

} // namespace Zelmar::Ostrel::Details
