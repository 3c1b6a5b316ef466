#pragma once

#include "Utils/IEffectPresenter.h"

#include <memory>
#include <string>

class QGraphicsScene;

namespace Zelmar {

namespace Gui {
class ISelectionFrameEventHandler;
class TextWatermarkItem;
} // namespace Gui

// The caption over the preview, from the captions panel's parameters.
class CaptionsEffectPresenter : public EffectPresenter {
public:
    CaptionsEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~CaptionsEffectPresenter() override;

    std::string GetId() const override;
    bool HasOverlay() const override;
    void ApplyParameters(const Core::Property& parameters) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetFrameRect(const QRectF& rect) override;
    // Outside the caption's span there is no overlay, as in the converted output.
    void SetPlaybackPosition(avTime position) override { m_position = position; }
    bool IsShownAt(avTime position) const;

    // Reads the keys present; the others keep what they hold. Throws std::logic_error for a
    // transparency outside 0..255.
    static void GetParametersFromProperty(const Core::Property& parameters, std::string& text, std::string& font,
        std::string& fill, std::string& outline, int& transparency);
    Gui::TextWatermarkItem* GetItem() const { return m_item.get(); }

private:
    void UpdateTextItem(const std::string& text, const std::string& font, const std::string& fill,
        const std::string& outline, int transparency);

    QGraphicsScene* m_scene;
    std::unique_ptr<Gui::TextWatermarkItem> m_item;
    std::string m_text;
    std::string m_font;
    std::string m_fill;
    std::string m_outline;
    int m_transparency = 255;
    // [from, until) on the source's timeline; an until not after from is the clip's end.
    avTime m_showFrom = 0;
    avTime m_showUntil = 0;
    avTime m_position = 0;
};

} // namespace Zelmar
