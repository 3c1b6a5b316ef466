#pragma once

#include "Features/Crop/Entities/CropGeometry.h"
#include "Features/Crop/UseCases/ICropController.h"
#include "base/Core/EventHandlerList.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace Zelmar {

class DataItem;

namespace Ostrel::Adapters {

// Reads and writes the crop, the quarter turns and the mirrorings of one edited item (the
// effect controller's working copy). The crop is handed over normalised to the picture as the
// source view shows it, that is upright and already turned and mirrored as the output will
// be, and stored on every video stream in that stream's own pixels before the turn, which is
// the order in which the conversion applies them. GUI thread only.
class CropController : public UseCases::ICropController {
public:
    void RegisterEventHandler(UseCases::ICropControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropControllerObserver* observer) override;

    void SetItem(const std::shared_ptr<DataItem>& item) override;
    std::shared_ptr<DataItem> GetItem() const { return m_item; }

    // The upright picture of the item's video in its own pixels; (0, 0) without video.
    Entities::CropFrameSize GetSourceFrameSize() const;
    // The picture as shown, before turning: the width counts the pixels' shape in.
    QSizeF GetDisplaySize() const;
    // The picture as the source view shows it while cropping: turned as the output.
    QSizeF GetShownSize() const override;
    Entities::CropFrameSize GetShownFrameSize() const override;
    // The picture the conversion writes: the video stream the item's model item gives for its
    // trimmed preset, the crop, the turns and the preset's frame counted in; (0, 0) when the
    // output has no picture.
    Entities::CropFrameSize GetOutputFrameSize() const;
    // SourceFrame or OutputFrame; (0, 0) for another kind.
    Entities::CropFrameSize GetFrameSize(int kind) const override;
    // The first video stream of the preset asks for the "original" frame size.
    bool IsOriginalFrameSize() const override;
    Entities::CropFrameSize GetWrittenCropSize(const QRectF& shown) const override;

    // The crop on the shown picture, normalised; nothing when the item has none.
    std::optional<QRectF> GetCrop() const override;
    bool HasCrop() const override { return GetCrop().has_value(); }
    bool IsCropEqual(const QRectF& shown) const override;
    // Writes the crop (normalised to the shown picture) onto every video stream; the observers
    // hear of it once it is written.
    void ApplyCrop(const QRectF& shown) override;
    void ResetCrop() override;
    // The crop in source pixels, as written; an empty rectangle when there is none.
    QRect GetCropPixels() const;

    Entities::Orientation GetOrientation() const;
    // Writes the turn and mirrorings onto every video stream. The crop keeps the part of the
    // picture it showed: it is turned along.
    void SetOrientation(const Entities::Orientation& orientation);
    void ResetOrientation();

    // While the crop is edited the source view shows the whole (turned) picture, so that the
    // frame is drawn over all of it; cleared again when the tool is left.
    void SetPreviewExclusions() override;
    void ClearPreviewExclusions() override;

private:
    std::shared_ptr<DataItem> m_item;
    Core::EventHandlerList<UseCases::ICropControllerObserver> m_observers;
};

// The shown (turned) picture's normalised rectangle in the unturned source, and back.
QRectF ShownToSource(const QRectF& shown, const Entities::Orientation& orientation);
QRectF SourceToShown(const QRectF& source, const Entities::Orientation& orientation);

} // namespace Ostrel::Adapters
} // namespace Zelmar
