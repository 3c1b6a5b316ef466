// The crop frame's picture goes to the player the crop tool was opened in, also while other
// players come and go.
#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/PlayerController.h"
#include "Player/PlayerEffectCoordinator.h"
#include "base/RefCount/RefCountImpl.h"
#include "media/MediaData/ViewFrame.h"

#include <QImage>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;

class LayerCounter : public Player::IVideoRenderer {
public:
    void RenderFrame(const Proc::ViewFramePtr&) override { }
    void RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer) override
    {
        if (layer == OVERLAY_LAYER) {
            frame ? ++shown : ++removed;
        }
    }
    void SetFrameFormat(int, int, double) override { }
    int shown = 0;
    int removed = 0;
};

struct PlayerStub {
    PlayerStub()
    {
        widget.resize(320, 180);
        coordinator->SetLinkToPlayer(&widget, &window, Player::IVideoRendererPtr(renderer.get()));
    }
    QWidget widget;
    QWindow window;
    boost::intrusive_ptr<RefCountImpl<LayerCounter>> renderer = new RefCountImpl<LayerCounter>();
    std::unique_ptr<PlayerEffectCoordinator> coordinator = std::make_unique<PlayerEffectCoordinator>();
};

TEST(CropOverlayTest, TheFrameGoesToThePlayerTheToolWasOpenedInAndStaysThere)
{
    QImage frame(32, 18, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    Ostrel::Adapters::PlayerController& overlay = Ostrel::Adapters::PlayerController::Instance();
    PlayerStub editor;
    editor.coordinator->SetActiveEffect(Keys::GUI_EFFECT_CROP);
    {
        // A player linked later, the main window's preview say, and gone again.
        PlayerStub preview;
        overlay.ShowOverlayImage(frame);
        EXPECT_EQ(preview.renderer->shown, 0);
    }
    overlay.ShowOverlayImage(frame);
    EXPECT_EQ(editor.renderer->shown, 2);
    overlay.ShowOverlayImage(QImage());
    EXPECT_EQ(editor.renderer->removed, 1);
    editor.coordinator.reset();
    // Nothing is drawn into a player that has gone.
    overlay.ShowOverlayImage(frame);
    EXPECT_EQ(editor.renderer->shown, 2);
}

} // namespace
} // namespace Zelmar
