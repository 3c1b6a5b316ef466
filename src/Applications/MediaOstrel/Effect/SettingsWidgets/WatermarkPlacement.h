#pragma once

#include "media/MediaData/DataVideoFF.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace Core {
class Property;
}
namespace Proc {
class SettingsWatermarkMixer;
}

// What the caption and image watermark panels share: the output picture a frame's fractions
// refer to, the conversion between fractions and output pixels, and reading a picture file.
namespace WatermarkPlacement {

struct OutputFrame {
    int width = 0;
    int height = 0;
    int parX = 1;
    int parY = 1;
    bool IsValid() const { return width > 0 && height > 0; }
};

// The picture the conversion of the item makes of its last video stream: what a frame's fractions
// and a mixer's pixels refer to.
OutputFrame OutputFrameOf(const DataItem& item);

// Output pixels of a frame given in fractions; every product is truncated toward zero.
QRect ToPixels(const QRectF& fraction, const OutputFrame& frame);
// The frame in fractions of what a mixer covers; null without an output size.
QRectF FrameOfMixer(const Proc::SettingsWatermarkMixer& mixer, const OutputFrame& frame);

// The watermark and caption mixers another item was given a copy of, moved from the source's
// output picture to the target's: the same place and size as parts of the picture, so a copy
// made for a small picture does not land off a larger one's corner or outside a smaller one.
void FitMixersToItem(const DataItem& source, DataItem& target);

// Where a picture of this size is shown before it is moved, as the preview places it: its own
// size, shrunk with its shape to half the picture at most, centred; in fractions.
QRectF DefaultFrame(const QSize& picture, const OutputFrame& frame);

// The frame as the four selection entries of the parameters the preview overlay is sent.
void AddFrameTo(Core::Property& parameters, const QRectF& frame);

// Whether a frame the preview reports moves the one the panel holds: placing the first frame,
// or one the preview lost, is no move.
bool IsMove(const QRectF& held, const QRectF& reported);
// Whether two frames cover the same output pixels, to half a pixel: the preview reports the frame
// it shows, which is the held one again unless the person moved it.
bool IsSamePlace(const QRectF& held, const QRectF& reported, const OutputFrame& frame);

// A mixer, on, that lays the picture over the output's pixels with the opacity (0 transparent,
// 255 opaque).
std::shared_ptr<Proc::SettingsWatermarkMixer> MixerAt(const boost::intrusive_ptr<const Proc::DataVideoFF>& picture,
    const QRect& pixels, const OutputFrame& output, int alpha);

// The mixers the tool of the owner id wrote onto the item's video streams, in stream order.
std::vector<std::shared_ptr<Proc::SettingsWatermarkMixer>> MixersOf(const DataItem& item, const std::string& ownerId);
// The one mixer on every video stream of the item under the owner id, or none on any.
void WriteMixer(
    const DataItem& item, const std::shared_ptr<Proc::SettingsWatermarkMixer>& mixer, const std::string& ownerId);
void RemoveMixers(const DataItem& item, const std::string& ownerId);

// The file's picture as packed RGBA; null when it is no readable picture, or when it has more
// pixels than a watermark may have or its size cannot be told before decoding it (then
// `refusal`, if given, says so, and nothing is decoded). The size is that of the picture the file
// really holds (Proc::BoundedPictureReader), not what an icon file's directory says of it.
boost::intrusive_ptr<const Proc::DataVideoFF> LoadPicture(const QString& path, QString* refusal = nullptr);

} // namespace WatermarkPlacement
} // namespace Zelmar
