/*
 * Builds the toolbar as a single row and publishes its controls under PlayerToolbarControl keys,
 * so other code finds them by key and not through the members. No click is handled here; the class
 * just creates, lays out and labels the controls. Retranslate supplies the labels at the end of
 * construction and again on each language change.
 */
#include "Player/PlayerBasicToolbar.h"

#include "Player/PlayerBasicPlaybackControls.h"
#include "Player/PlayerViewModeWidget.h"

#include <QEvent>
#include <QVariant>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSlider>

namespace Zelmar {

using Ostrel::Adapters::PlayerToolbarControl;

PlayerBasicToolbar::PlayerBasicToolbar(QWidget* parent)
    : QFrame(parent)
    , GUIControlsImpl(this)
{
    setObjectName(QStringLiteral("playerToolbar"));
    // As with the other controls held in shared pointers here, the toolbar is also the Qt parent,
    // so no copy of the pointer may outlive the toolbar.
    m_fullscreenButton = std::make_shared<QPushButton>(this);
    m_fullscreenButton->setObjectName(QStringLiteral("fullscreenButton"));
    m_fullscreenButton->setIcon(QIcon::fromTheme(QStringLiteral("view-fullscreen")));
    m_fullscreenButton->setFlat(true);
    m_fullscreenButton->setProperty("actionId", QStringLiteral("GoFullscreen"));
    m_fullscreenButton->setProperty("hotkey", QStringLiteral("Alt+Enter"));
    m_snapshotButton = std::make_shared<QPushButton>(this);
    m_snapshotButton->setObjectName(QStringLiteral("snapshotButton"));
    m_snapshotButton->setIcon(QIcon::fromTheme(QStringLiteral("camera-photo")));
    m_snapshotButton->setFlat(true);
    m_volume = std::make_shared<QSlider>(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    // The slider clamps to this range, so setting 150 gives 100.
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(90);
    // Without keyboard focus the slider cannot take the arrow keys, which the playback buttons use
    // as hotkeys for stepping frames.
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_playbackControls = std::make_shared<PlayerBasicPlaybackControls>(this);
    m_viewMode = std::make_shared<Ostrel::PlayerViewModeWidget>(this);
    m_editButton = std::make_shared<QPushButton>(this);
    m_editButton->setObjectName(QStringLiteral("openEditorButton"));
    m_editButton->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(m_fullscreenButton.get());
    layout->addWidget(m_snapshotButton.get());
    // A disabled button serves as a plain picture beside the slider. It is owned by the toolbar
    // alone and is not registered, so it cannot be looked up by key.
    auto* volumeIcon = new QPushButton(this);
    volumeIcon->setObjectName(QStringLiteral("volumeIcon"));
    volumeIcon->setIcon(QIcon::fromTheme(QStringLiteral("audio-volume-high")));
    volumeIcon->setFlat(true);
    volumeIcon->setEnabled(false);
    volumeIcon->setAccessibleName(tr("Volume"));
    layout->addWidget(volumeIcon);
    layout->addWidget(m_volume.get());
    // This stretch and the one after the playback controls share the spare width equally. The
    // group is exactly centred when both sides are equally wide; with 300 pixels of controls on
    // the left and 200 on the right it sits about 50 pixels right of the middle.
    layout->addStretch(1);
    layout->addWidget(m_playbackControls.get());
    layout->addStretch(1);
    layout->addWidget(m_viewMode.get());
    layout->addWidget(m_editButton.get());

    // Runs after every control has been created, because the pointers are passed as they are at
    // this moment.
    SetControls({ { PlayerToolbarControl::Fullscreen, m_fullscreenButton },
        { PlayerToolbarControl::Snapshot, m_snapshotButton }, { PlayerToolbarControl::Volume, m_volume },
        { PlayerToolbarControl::PlaybackControls, m_playbackControls },
        { PlayerToolbarControl::ViewMode, m_viewMode }, { PlayerToolbarControl::OpenEditor, m_editButton } });
    Retranslate();
}

PlayerBasicToolbar::~PlayerBasicToolbar() = default;

void PlayerBasicToolbar::Retranslate()
{
    m_fullscreenButton->setToolTip(tr("Full screen"));
    m_fullscreenButton->setAccessibleName(tr("Full screen"));
    m_snapshotButton->setToolTip(tr("Take snapshot"));
    m_snapshotButton->setAccessibleName(tr("Take snapshot"));
    m_volume->setAccessibleName(tr("Volume"));
    m_editButton->setText(tr("Edit"));
    m_editButton->setAccessibleName(tr("Edit"));
}

void PlayerBasicToolbar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QFrame::changeEvent(event);
}

} // namespace Zelmar
