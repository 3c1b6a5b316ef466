#pragma once

#include "Features/Crop/Entities/CropGeometry.h"
#include "base/Core/EventPublisher.h"

#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace Zelmar {

class DataItem;

namespace Ostrel::UseCases {

class ICropControllerObserver {
public:
    virtual ~ICropControllerObserver() = default;
    // A crop was written into the edited item.
    virtual void OnCropChanged() = 0;
};

// Reads and writes the crop of the edited item; rectangles are normalised to the picture as the
// source view shows it.
class ICropController : public Core::EventPublisher<ICropControllerObserver> {
public:
    enum FrameKind { SourceFrame = 1, OutputFrame = 2 };

    virtual void SetItem(const std::shared_ptr<DataItem>& item) = 0;
    virtual void ApplyCrop(const QRectF& rect) = 0;
    virtual void ResetCrop() = 0;
    virtual void SetPreviewExclusions() = 0;
    virtual void ClearPreviewExclusions() = 0;
    virtual bool HasCrop() const = 0;
    virtual bool IsCropEqual(const QRectF& rect) const = 0;
    virtual std::optional<QRectF> GetCrop() const = 0;
    // (0, 0) for an item without a picture. SourceFrame: the source's own picture; OutputFrame:
    // the picture the conversion writes with the item's preset and edits.
    virtual Entities::CropFrameSize GetFrameSize(int kind) const = 0;
    // The item's preset keeps the source's frame size, so that the output is the crop's size.
    virtual bool IsOriginalFrameSize() const = 0;
    // The pixels a crop of this rectangle takes of the source, along the shown picture's width
    // and height: what ApplyCrop writes for it.
    virtual Entities::CropFrameSize GetWrittenCropSize(const QRectF& rect) const = 0;
    // The picture as the source view shows it while cropping (its pixels' shape counted in,
    // turned as the output), and the source's pixels along its width and height.
    virtual QSizeF GetShownSize() const = 0;
    virtual Entities::CropFrameSize GetShownFrameSize() const = 0;
};

} // namespace Ostrel::UseCases
} // namespace Zelmar
