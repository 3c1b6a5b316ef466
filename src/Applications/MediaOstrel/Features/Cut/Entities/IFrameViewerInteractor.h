#pragma once

namespace Zelmar::Ostrel::Entities {

class IFrameViewerInteractor {
public:
    // The item proxy holds another file: start again with it.
    virtual void ResetItem() = 0;
    // 1 the input view, 2 the output view.
    virtual void SetMode(int mode) = 0;
    virtual ~IFrameViewerInteractor() = default;
};

} // namespace Zelmar::Ostrel::Entities
