#pragma once

#include "Effect/AbstractItemEditor.h"
#include "Features/Crop/Adapters/CropController.h"
#include "Features/Crop/Entities/CropGeometry.h"
#include "Features/Crop/UseCases/ICropAreaPresenter.h"
#include "Features/Crop/UseCases/ICropInteractor.h"
#include "Features/Crop/UseCases/ICropPresenter.h"
#include "Features/Crop/UseCases/IPlayerWindowPresenter.h"
#include "Features/Rotate/UseCases/IRotateController.h"

#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QWindow;

namespace Zelmar {

class PlayerEffectCoordinator;

namespace Ostrel::Details {
class CropFrameItem;
class CropPanel;
class RotatePanel;
} // namespace Ostrel::Details

// The crop and rotate page: the rotate panel at the top, then the crop panel, the typed size and
// position, and the frame over the preview that the mouse and the arrow keys move and resize.
// The presenters and use cases of both halves belong to the editor, and the frame to the
// player's overlay; the crop's use case decides what they show and writes into the effect
// controller's working copy at once. The page drives that use case while it is shown, lays the
// frame into the player's view and passes the typed numbers on. GUI thread only.
class CropSettingsWidget : public Ostrel::AbstractItemEditor,
                           private Ostrel::UseCases::IPlayerWindowPresenterObserver,
                           private Ostrel::UseCases::ICropInteractorObserver {
    Q_OBJECT
public:
    // In the order of the preset list.
    enum class Preset { Free, Original, Wide16x9, Standard4x3, Photo3x2, Tall9x16, Tall3x4, Tall2x3, Square };

    explicit CropSettingsWidget(QWidget* parent = nullptr, Ostrel::UseCases::IPlayerWindowPresenter* window = nullptr);
    ~CropSettingsWidget() override;

    // The crop's use case and what it writes through, the editor's; the page only drives them
    // and lets go when given empty ones. Until then the page shows nothing to edit.
    void SetCropUseCase(const std::shared_ptr<Ostrel::Adapters::CropController>& controller,
        const std::shared_ptr<Ostrel::UseCases::ICropPresenter>& presenter, Ostrel::UseCases::ICropInteractor* interactor);
    // The use case wrote a crop into the working copy.
    void OnCropChanged();
    // The preview's overlay, which holds the crop frame; may stay unset (no frame).
    void SetPlayerEffectCoordinator(PlayerEffectCoordinator* coordinator);

    void SetCurrentItem(std::uint32_t itemId) override;
    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override { }

    // The crop on the shown picture, normalised.
    QRectF GetCropRect() const;
    void SetCropRect(const QRectF& shown);
    void ChoosePreset(Preset preset);
    void SetKeepAspect(bool keep);
    // Pixels of the source along the shown picture's width and height.
    void SetCropSize(int width, int height);
    void SetCropPosition(int x, int y);
    // The rotate panel at the top of the page; its presenter and use case are the editor's.
    Ostrel::Details::RotatePanel* GetRotatePanel() const { return m_rotatePanel; }
    // The crop's presets, frame orientation, kept aspect and output resolution.
    Ostrel::Details::CropPanel* GetCropPanel() const { return m_cropPanel; }
    // Told the edited item as the page gets it; the turns are written through it.
    void SetRotateController(const std::shared_ptr<Ostrel::UseCases::IRotateController>& controller);
    // After a turn or mirroring: the frame follows the part of the picture it covered.
    void OnOrientationChanged();
    // Arrow keys move the frame, with Shift resize it; false for other keys or while inactive.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    Ostrel::Adapters::CropController& GetController() { return *m_controller; }
    Ostrel::Details::CropFrameItem* GetFrameItem() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnImageRectChanged(const QRectF& rect) override;
    void OnPlayerModeChanged(Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode mode) override;
    void OnCropShown() override;
    void OnCropFrameTouched() override;

    void Retranslate();
    bool TakesKey(QEvent* event) const;
    // The pixels of the source along the shown picture's axes.
    QSize ShownPixels() const;
    void Refresh();
    void AttachOverlay();
    void DetachOverlay();
    // The view over the player spans the player.
    void FitView();

    Ostrel::UseCases::IPlayerWindowPresenter* m_window;
    std::shared_ptr<Ostrel::UseCases::IRotateController> m_rotateController;
    // The turn the frame's rectangle was last shown on.
    Ostrel::Entities::Orientation m_shownOrientation;
    std::shared_ptr<Ostrel::Adapters::CropController> m_controller;
    QPointer<PlayerEffectCoordinator> m_coordinator;
    // The frame over the preview while the tool is open.
    std::shared_ptr<Ostrel::UseCases::ICropAreaPresenter> m_area;
    QPointer<Ostrel::Details::CropFrameItem> m_frame;
    QPointer<QObject> m_keySource;
    // The page's own numbers are being set: their changes are no user's.
    bool m_updating = false;

    Ostrel::Details::RotatePanel* m_rotatePanel;
    Ostrel::Details::CropPanel* m_cropPanel;
    std::shared_ptr<Ostrel::UseCases::ICropPresenter> m_presenter;
    Ostrel::UseCases::ICropInteractor* m_interactor = nullptr;
    QLabel* m_sizeLabel;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QLabel* m_positionLabel;
    QSpinBox* m_x;
    QSpinBox* m_y;
};

} // namespace Zelmar
