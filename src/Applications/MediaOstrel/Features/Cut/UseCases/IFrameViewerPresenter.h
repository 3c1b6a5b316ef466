#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

class QImage;

namespace Zelmar::Ostrel::UseCases {

class IFrameViewerPresenterObserver {
public:
    // Microseconds.
    virtual void OnFrameRequested(std::int64_t time) = 0;
    virtual ~IFrameViewerPresenterObserver() = default;
};

// Turns the cursor's place over the timeline into the time whose frame is wanted.
class IFrameViewerPresenter : public Core::EventPublisher<IFrameViewerPresenterObserver> {
public:
    ~IFrameViewerPresenter() override = default;
    virtual void ShowFrame(const QImage& frame) = 0;
    virtual void SetPosition(double ratio) = 0;
    virtual void ClearFrame() = 0;
};

} // namespace Zelmar::Ostrel::UseCases
