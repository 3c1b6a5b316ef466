#pragma once

#include "Utils/IEffectPresenter.h"

#include <memory>
#include <string>

class QGraphicsScene;

namespace Zelmar {

namespace Gui {
class ISelectionFrameEventHandler;
class ImageWatermarkItem;
} // namespace Gui

// The watermark picture over the preview, from the image watermark panel's parameters.
class ImageWatermarkEffectPresenter : public EffectPresenter {
public:
    ImageWatermarkEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~ImageWatermarkEffectPresenter() override;

    std::string GetId() const override;
    bool HasOverlay() const override;
    void ApplyParameters(const Core::Property& parameters) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetFrameRect(const QRectF& rect) override;

    static void GetParametersFromProperty(
        const Core::Property& parameters, std::string& path, bool& keepAspect, int& transparency);
    // Where a picture of this size goes by default: its own size, shrunk with its shape to half
    // the work rectangle at most, centred.
    static QRectF DefaultFrame(const QRectF& work, double width, double height);
    Gui::ImageWatermarkItem* GetItem() const { return m_item.get(); }

private:
    QGraphicsScene* m_scene;
    std::unique_ptr<Gui::ImageWatermarkItem> m_item;
    std::string m_path;
    bool m_keepAspect = true;
    int m_transparency = 255;
};

} // namespace Zelmar
