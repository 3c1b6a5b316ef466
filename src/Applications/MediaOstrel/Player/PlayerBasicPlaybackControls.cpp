/*
 * Builds a row of five flat buttons and registers them under their PlaybackControl keys, so other
 * code reaches them by key. The play/pause button carries its state in the dynamic property
 * isPlay: SetPlaying writes it and Retranslate reads it back, so a language change can rename the
 * button without any other record of the state.
 */
#include "Player/PlayerBasicPlaybackControls.h"

#include <QEvent>
#include <QVariant>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

namespace Zelmar {

using Ostrel::Adapters::PlaybackControl;

namespace {

// The button belongs both to its Qt parent and to the shared pointer. The last shared copy has to
// go before the parent deletes its children; the members here do, as they are destroyed before the
// QFrame base.
std::shared_ptr<QPushButton> MakeButton(QWidget* parent, const char* name, const char* icon, const char* actionId,
    const char* hotkey)
{
    auto button = std::make_shared<QPushButton>(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    button->setFlat(true);
    // The hotkey manager finds the command of a button through these properties.
    button->setProperty("actionId", QString::fromLatin1(actionId));
    button->setProperty("hotkey", QString::fromLatin1(hotkey));
    return button;
}

} // namespace

PlayerBasicPlaybackControls::PlayerBasicPlaybackControls(QWidget* parent)
    : QFrame(parent)
    , GUIControlsImpl(this)
{
    setObjectName(QStringLiteral("playbackControls"));
    m_goToStart = MakeButton(this, "m_gotoStart", "media-skip-backward", "GotoStart", "Shift+Left");
    m_prevFrame = MakeButton(this, "m_prevFrame", "media-seek-backward", "PrevFrame", "Left");
    m_playPause = MakeButton(this, "m_playPause", "media-playback-start", "Play/Pause", "Space");
    m_nextFrame = MakeButton(this, "m_nextFrame", "media-seek-forward", "NextFrame", "Right");
    m_goToEnd = MakeButton(this, "m_gotoEnd", "media-skip-forward", "GotoEnd", "Shift+Right");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const auto& button : { m_goToStart, m_prevFrame, m_playPause, m_nextFrame, m_goToEnd }) {
        layout->addWidget(button.get());
    }
    SetControls({ { PlaybackControl::PlayPause, m_playPause }, { PlaybackControl::PrevFrame, m_prevFrame },
        { PlaybackControl::NextFrame, m_nextFrame }, { PlaybackControl::GotoStart, m_goToStart },
        { PlaybackControl::GotoEnd, m_goToEnd } });
    // Sets isPlay before the labels are relied on: an unset property reads as false, which
    // Retranslate would take as playing and name the button Pause.
    SetPlaying(false);
    Retranslate();
}

PlayerBasicPlaybackControls::~PlayerBasicPlaybackControls() = default;

void PlayerBasicPlaybackControls::SetPlaying(bool playing)
{
    // The property tells what a click would do, so it is the opposite of the state: false while
    // playing, true while paused.
    m_playPause->setProperty("isPlay", !playing);
    m_playPause->setIcon(QIcon::fromTheme(playing ? QStringLiteral("media-playback-pause")
                                                  : QStringLiteral("media-playback-start")));
    Retranslate();
}

void PlayerBasicPlaybackControls::Retranslate()
{
    const bool playing = !m_playPause->property("isPlay").toBool();
    m_playPause->setToolTip(tr("Play/Pause"));
    m_playPause->setAccessibleName(playing ? tr("Pause") : tr("Play"));
    m_prevFrame->setToolTip(tr("Previous frame"));
    m_prevFrame->setAccessibleName(tr("Previous frame"));
    m_nextFrame->setToolTip(tr("Next frame"));
    m_nextFrame->setAccessibleName(tr("Next frame"));
    m_goToStart->setToolTip(tr("Jump to beginning"));
    m_goToStart->setAccessibleName(tr("Jump to beginning"));
    m_goToEnd->setToolTip(tr("Jump to end"));
    m_goToEnd->setAccessibleName(tr("Jump to end"));
}

void PlayerBasicPlaybackControls::changeEvent(QEvent* event)
{
    // The texts were stored as already translated strings, so they have to be set again when a
    // translator is installed or removed.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QFrame::changeEvent(event);
}

} // namespace Zelmar
