#pragma once

class QImage;

namespace Zelmar::Ostrel::Adapters {

// The small floating picture over the trim timeline.
class IFrameViewer {
public:
    virtual void ShowFrame(const QImage& frame) = 0;
    // 0 at the left end of the timeline's track, 1 at its right end.
    virtual void SetPosition(double ratio) = 0;
    // Only with a picture.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Clear() = 0;
    virtual ~IFrameViewer() = default;
};

} // namespace Zelmar::Ostrel::Adapters
