#pragma once

#include "Constants/PlayerTypes.h"

#include <QAbstractNativeEventFilter>
#include <QWidget>

namespace Ui {
class PlayerWidget;
}

class QStackedWidget;

namespace Zelmar {

class EffectsToolBar;
class EffectsWidget;
class PlayerControlPanel;

// The preview and editor window: the picture (an audio page and a video page) with the control
// strip below it and, in the editor, the tool bar across the top and the tool's panel on the
// right. Shown as the plain player of an item or as the editor; the window relays the
// Input/Output switch of its toolbar.
class PlayerWidget : public QWidget, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit PlayerWidget(QWidget* parent = nullptr);
    ~PlayerWidget() override;

    EffectsToolBar* GetEffectsToolBar() const;
    // The editor page: the active tool's panel with its Apply, Reset and Done.
    EffectsWidget* GetEffectsWidget() const;
    PlayerControlPanel* GetPlaybackControlPanel() const;
    QStackedWidget* GetPlayerStackedWidget() const;
    // The editor's right column, where a tool puts its panel.
    QWidget* GetEffectsEditPanel() const;
    // The effects widget's done button, when a tool page provides one.
    void SetDoneButton(QWidget* button);

    PlayerState GetState() const { return m_state; }
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on);

signals:
    void PlayerCloseRequest();
    void PlayerShowRequest();
    void PlayerChangeViewModeRequest(Zelmar::PlayerViewMode playerViewMode);
    void PlayerViewModeChecked(Zelmar::PlayerViewMode playerViewMode);
    void PlayerViewModeEnabled(
        Zelmar::PlayerViewMode playerViewMode, bool enabled, Zelmar::PlayerViewModeDisabledReason reason);
    void PlayerViewModeVisible(bool visible);
    // The picture area changed its size.
    void PlayerAreaResized(QSize oldSize, QSize newSize);

public slots:
    void ShowPlayerWindow(Zelmar::PlayerState state);
    void ShowCutMarkers();
    void HideCutMarkers();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AfterShow();
    // A shown window whose X window someone else destroyed would still count as shown and
    // modal: nothing else could be clicked and it could never be shown again. It is closed as
    // by its close button instead, and gets a new X window at the next showing.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
    void OnNativeWindowLost();

    Ui::PlayerWidget* m_ui;
    bool m_fullScreen = false;
    PlayerState m_state = PlayerStateEditor;
    QWidget* m_doneButton = nullptr;
    bool m_placed = false;
    // The X window of the current showing; 0 while hidden.
    WId m_nativeWindow = 0;
};

} // namespace Zelmar
