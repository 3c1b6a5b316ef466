#pragma once

#include "Player/SelectionFrameWidget.h"
#include "Utils/IEffectParameterChangeHandler.h"
#include "Utils/ISelectionFrameEventHandler.h"
#include "playback/PlaybackEngine/IVideoRenderer.h"

#include <QObject>
#include <QPointer>
#include <QImage>
#include <QRect>

#include <memory>
#include <string>
#include <unordered_map>

class QWidget;
class QWindow;

namespace Zelmar {

class IEffectPresenter;

namespace Ostrel::UseCases {
class ICropAreaPresenter;
}
namespace Ostrel::Details {
class CropFrameItem;
}

// Puts the caption and image-watermark overlays of the tool being edited over the preview:
// a transparent scene laid over the video holds the tool's item, the scene is rendered into an
// image, and the image goes to the renderer as the overlay layer, so the preview shows the
// caption or watermark where it will be burnt in. Parameters come from the panels; frame drags
// go back to the panel registered for the tool. One per preview player; GUI thread, except the
// video window's signals, which are handed to the GUI thread.
class PlayerEffectCoordinator : public QObject, public IEffectParameterChangeHandler, public Gui::ISelectionFrameEventHandler {
    Q_OBJECT
public:
    static constexpr unsigned OverlayLayer = Player::IVideoRenderer::OVERLAY_LAYER;

    explicit PlayerEffectCoordinator(QObject* parent = nullptr);
    ~PlayerEffectCoordinator() override;

    // Once: throws std::invalid_argument for a missing widget or renderer, std::logic_error
    // when called again.
    void SetLinkToPlayer(QWidget* playerWidget, QObject* videoWindow, Player::IVideoRendererPtr renderer);
    bool IsLinked() const { return m_playerWidget != nullptr; }

    std::shared_ptr<IEffectPresenter> CreateEffectPresenter(const std::string& effectId);
    void SetActiveEffect(const std::string& effectId);
    std::string GetActiveEffectId() const { return m_activeEffectId; }
    std::shared_ptr<IEffectPresenter> GetActivePresenter() const { return m_presenter; }
    void SetEditingEnabled(bool enabled);
    void SetOutputMode(bool output);
    void Refresh();
    void UpdateSelectionFrameGeometry();
    void OnVideoStreamSet();
    void RegisterSelectionFrameListener(const std::string& effectId, Ostrel::ISelectionFrameEventListener* listener);
    QRect GetWorkRect() const { return m_workRect; }
    Ostrel::SelectionFrameWidget* GetSelectionFrameView() const { return m_view; }
    // The crop frame over the preview, made in the selection-frame view's scene on first use
    // and kept until another tool becomes active or the crop tool lets it go; empty while the
    // coordinator is not linked to a player.
    std::shared_ptr<Ostrel::UseCases::ICropAreaPresenter> GetCropAreaPresenter();
    // The frame leaves the scene now, not at the next tool change.
    void ReleaseCropAreaPresenter();
    // The item the crop frame draws, while there is one.
    Ostrel::Details::CropFrameItem* GetCropFrameItem() const;

    void OnEffectParametersChanged(const std::string& effectId, const Core::Property& parameters) override;
    void OnSelectionFrameSettingsChanged(const std::string& effectId, const SelectionFrameSettings& settings) override;
    void OnFrameUpdated() override;
    void OnFrameChanged(const QRectF& frame) override;
    void OnCursorShapeChanged(Qt::CursorShape shape) override;

public slots:
    void HandleImageDrawBegin();
    void HandleImageSizeChange(QRect imageRect);
    void UpdateWorkRect();
    void UpdateOverlayImage();
    void RemoveOverlayImage();
    void OnPlayerWidgetResized(QSize oldSize, QSize newSize);
    // The playhead moved (microseconds on the source's timeline): an overlay shown only in a
    // part of the clip comes or goes.
    void OnPlaybackPositionChanged(qint64 position);

signals:
    void NeedUpdateWorkRect();
    void NeedUpdateOverlay();
    void NeedRemoveOverlay();
    // The active tool's panel should send its parameters again.
    void RequestEffectSettings();

private:
    void SetCursor(Qt::CursorShape shape);
    bool CropActive() const;

    QPointer<QWindow> m_videoWindow;
    QWidget* m_playerWidget = nullptr;
    Player::IVideoRendererPtr m_renderer;
    std::shared_ptr<IEffectPresenter> m_presenter;
    std::shared_ptr<Ostrel::UseCases::ICropAreaPresenter> m_cropArea;
    QPointer<Ostrel::Details::CropFrameItem> m_cropFrame;
    QPointer<Ostrel::SelectionFrameWidget> m_view;
    std::unordered_map<std::string, Ostrel::ISelectionFrameEventListener*> m_listeners;
    QRect m_workRect;
    bool m_overlayRefreshPending = false;
    bool m_removeOverlayOnDraw = false;
    std::string m_activeEffectId;
    qint64 m_position = 0;
};

} // namespace Zelmar
