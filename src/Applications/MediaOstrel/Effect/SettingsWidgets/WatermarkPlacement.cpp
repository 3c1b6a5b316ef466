#include "Effect/SettingsWidgets/WatermarkPlacement.h"

#include "Effect/ImageWatermarkEffectPresenter.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/ModelStreamInfo.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QImage>
#include <QImageReader>

#include <cmath>

namespace Zelmar::WatermarkPlacement {

namespace {

// The preset's own frame size, when it names one; a missing node leaves what was read before.
void ApplyPresetSize(const Conf::IPresetPtr& preset, OutputFrame& frame)
{
    if (!preset) {
        return;
    }
    try {
        const Core::Property tree = preset->GetProperty();
        const Core::Property& resize = tree.ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$");
        if (!resize.ChildExists("frameSize") || resize.Child("frameSize").GetString() != "custom") {
            return;
        }
        // The size first: a preset that names no pixel shape still sets the frame's size.
        frame.width = int(resize.Child("width").GetInt64());
        frame.height = int(resize.Child("height").GetInt64());
        frame.parX = int(resize.Child("aspect_x").GetInt64());
        frame.parY = int(resize.Child("aspect_y").GetInt64());
    } catch (...) {
        // A preset without the node keeps the size read so far.
    }
}

} // namespace

OutputFrame OutputFrameOf(const DataItem& item)
{
    OutputFrame frame;
    const std::vector<ModelStreamInfo> streams = item.GetVideoStreamsInfo();
    if (!streams.empty()) {
        const ModelStreamInfo& last = streams.back();
        frame.width = last.width;
        frame.height = last.height;
        frame.parX = last.parNum > 0 ? last.parNum : 1;
        frame.parY = last.parDen > 0 ? last.parDen : 1;
    }
    ApplyPresetSize(item.GetPreset(), frame);
    if (frame.parX <= 0 || frame.parY <= 0) {
        frame.parX = frame.parY = 1;
    }
    return frame;
}

QRect ToPixels(const QRectF& fraction, const OutputFrame& frame)
{
    return QRect(int(fraction.x() * frame.width), int(fraction.y() * frame.height), int(fraction.width() * frame.width),
        int(fraction.height() * frame.height));
}

QRectF FrameOfMixer(const Proc::SettingsWatermarkMixer& mixer, const OutputFrame& frame)
{
    if (!frame.IsValid()) {
        return QRectF();
    }
    const double w = frame.width;
    const double h = frame.height;
    return QRectF(mixer.x / w, mixer.y / h, mixer.GetImageWidth() / w, mixer.GetImageHeight() / h);
}

QRectF DefaultFrame(const QSize& picture, const OutputFrame& frame)
{
    if (!frame.IsValid() || picture.isEmpty()) {
        return QRectF();
    }
    const QRectF pixels = ImageWatermarkEffectPresenter::DefaultFrame(
        QRectF(0, 0, frame.width, frame.height), picture.width(), picture.height());
    const double w = frame.width;
    const double h = frame.height;
    return QRectF(pixels.x() / w, pixels.y() / h, pixels.width() / w, pixels.height() / h);
}

boost::intrusive_ptr<const Proc::DataVideoFF> LoadPicture(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage read = reader.read();
    if (read.isNull()) {
        return nullptr;
    }
    const QImage image = read.convertToFormat(QImage::Format_RGBA8888);
    const std::uint8_t* planes[1] = { image.constBits() };
    const int strides[1] = { int(image.bytesPerLine()) };
    return Proc::DataVideoFF::Create(PIX_FMT_RGBA, image.width(), image.height(), 1, 1, planes, strides);
}

} // namespace Zelmar::WatermarkPlacement
