#pragma once

#include "Utils/IEffectParameterChangeHandler.h"
#include "media/MediaData/avTime.h"

#include <QRectF>

#include <string>

namespace Zelmar {

// Turns one editable effect's parameters into a graphics item over the preview picture.
class IEffectPresenter {
public:
    virtual ~IEffectPresenter() = default;
    virtual std::string GetId() const = 0;
    virtual bool HasOverlay() const = 0;
    virtual void ApplyParameters(const Core::Property& parameters) = 0;
    virtual void ApplyFrameSettings(const SelectionFrameSettings&) { }
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual QRectF GetWorkRect() const = 0;
    virtual void SetFrameRect(const QRectF& rect) = 0;
    virtual QRectF GetFrameRect() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Where the preview's playhead is, on the source's timeline; for overlays that are shown
    // only in a part of the clip.
    virtual void SetPlaybackPosition(avTime) { }
};

// The common part of the presenters: the rectangles and the visible flag.
class EffectPresenter : public IEffectPresenter {
public:
    void SetWorkRect(const QRectF& rect) override { m_workRect = rect; }
    QRectF GetWorkRect() const override { return m_workRect; }
    void SetFrameRect(const QRectF& rect) override { m_frameRect = rect; }
    QRectF GetFrameRect() const override { return m_frameRect; }
    void SetVisible(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }

protected:
    QRectF m_workRect;
    QRectF m_frameRect;
    bool m_visible = true;
};

} // namespace Zelmar
