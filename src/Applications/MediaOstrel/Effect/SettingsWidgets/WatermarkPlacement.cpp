/*
 * Places watermark pictures on an item's output picture and stores them as mixers on its video
 * streams. Frames are held as fractions of the output, while mixers hold whole pixels plus the
 * size of the picture they were placed on. OutputFrameOf supplies the size that links the two,
 * ToPixels and FrameOfMixer convert in either direction, and FitMixersToItem uses the recorded
 * size to move a copied mixer to another output. An invalid OutputFrame means the size is unknown,
 * and functions that would divide by it check for that first.
 */
#include "Effect/SettingsWidgets/WatermarkPlacement.h"

#include "Constants/EffectKeys.h"
#include "Player/ImageWatermarkEffectPresenter.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/BoundedPictureReader.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/ModelStreamInfo.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>

namespace Zelmar::WatermarkPlacement {

OutputFrame OutputFrameOf(const DataItem& item)
{
    OutputFrame frame;
    const std::vector<ModelStreamInfo> infos = item.GetVideoStreamsInfo();
    if (infos.empty()) {
        // Without video streams the frame stays 0 by 0, so IsValid tells callers there is nothing
        // to place on.
        return frame;
    }
    const ModelStreamInfo& last = infos.back();
    frame.width = last.width;
    frame.height = last.height;
    // A missing pixel shape counts as square, which also keeps zeros out of the ratio.
    frame.parX = last.parNum > 0 ? last.parNum : 1;
    frame.parY = last.parDen > 0 ? last.parDen : 1;
    // The picture the overlays are laid on is the one the conversion makes: after the item's
    // crop and turns, in the preset's frame (its own size, on its codec or beside it).
    const OstrelCore::ProcessingFilterMapper::Picture output
        = OstrelCore::ProcessingFilterMapper::OutputOf(item, infos.size() - 1);
    // If the mapper gives no size, the stream's own size and pixel shape set above remain in
    // force.
    if (output.width > 0 && output.height > 0) {
        frame.width = output.width;
        frame.height = output.height;
        frame.parX = output.parNum > 0 ? output.parNum : 1;
        frame.parY = output.parDen > 0 ? output.parDen : 1;
    }
    return frame;
}

QRect ToPixels(const QRectF& fraction, const OutputFrame& frame)
{
    // Position and size are cut separately, so the far edge may fall a pixel short: 0.5 plus 0.5
    // of a width of 1919 gives 959 and 959, ending at 1918.
    return QRect(int(fraction.x() * frame.width), int(fraction.y() * frame.height), int(fraction.width() * frame.width),
        int(fraction.height() * frame.height));
}

QRectF FrameOfMixer(const Proc::SettingsWatermarkMixer& mixer, const OutputFrame& frame)
{
    if (!frame.IsValid()) {
        return QRectF();
    }
    // As a part of the picture it was placed on, which a crop or a turn since may have changed.
    const bool placed = mixer.placedWidth > 0 && mixer.placedHeight > 0;
    // These are doubles so that the divisions below keep their fractions. A mixer at x = 480
    // placed on a width of 1920 gives 0.25, even if the output is now 1280 wide.
    const double w = placed ? mixer.placedWidth : frame.width;
    const double h = placed ? mixer.placedHeight : frame.height;
    return QRectF(mixer.x / w, mixer.y / h, mixer.GetImageWidth() / w, mixer.GetImageHeight() / h);
}

void FitMixersToItem(const DataItem& source, DataItem& target)
{
    const OutputFrame sourceFrame = OutputFrameOf(source);
    const OutputFrame to = OutputFrameOf(target);
    if (!to.IsValid()) {
        return;
    }
    // The product is formed in double, so large pixel values cannot overflow an int, and the
    // result is rounded, not cut.
    const auto scale = [](int value, int num, int den) { return int(std::lround(double(value) * num / den)); };
    for (const std::string& owner :
        { Ostrel::EffectKeys::GUI_EFFECT_WATERMARK, Ostrel::EffectKeys::GUI_EFFECT_CAPTIONS }) {
        for (const Proc::SettingsEditStreamPtr& stream : target.GetVideoStreams()) {
            const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, owner));
            if (!mixer) {
                continue;
            }
            // The picture the mixer was placed on, where it says; else the source's output.
            const OutputFrame from = mixer->placedWidth > 0 && mixer->placedHeight > 0
                ? OutputFrame { mixer->placedWidth, mixer->placedHeight, sourceFrame.parX, sourceFrame.parY }
                : sourceFrame;
            // With equal sizes the stream keeps the mixer object it has, and no copy is made.
            if (!from.IsValid() || (from.width == to.width && from.height == to.height)) {
                continue;
            }
            // A copy of its own: the source's streams may share the object the target was given.
            auto fitted = std::make_shared<Proc::SettingsWatermarkMixer>(*mixer);
            // Both edges are moved, so what ended at the picture's edge still ends there.
            fitted->x = scale(mixer->x, to.width, from.width);
            fitted->y = scale(mixer->y, to.height, from.height);
            // Scaling the width by itself could overshoot. From 1920 to 960, x = 1801 and width
            // 119 would round to 901 and 60 and end at 961; scaling the right edge gives 960 and
            // leaves a width of 59.
            const int right = scale(mixer->x + mixer->GetImageWidth(), to.width, from.width);
            const int bottom = scale(mixer->y + mixer->GetImageHeight(), to.height, from.height);
            // The picture itself is handed over unscaled; only the area it covers changes, and
            // that never shrinks below one pixel.
            fitted->SetImage(
                mixer->GetImage(), std::max(1, right - fitted->x), std::max(1, bottom - fitted->y), to.parX, to.parY);
            // Recording the new size makes a later fit start from this output, so the change of
            // scale is not applied twice.
            fitted->placedWidth = to.width;
            fitted->placedHeight = to.height;
            stream->SetSettings(fitted, owner);
        }
    }
}

QRectF DefaultFrame(const QSize& picture, const OutputFrame& frame)
{
    if (!frame.IsValid() || picture.isEmpty()) {
        return QRectF();
    }
    // The presenter is given a frame in output pixels starting at 0, 0, so dividing its answer by
    // the frame's size gives fractions.
    const QRectF pixels = ImageWatermarkEffectPresenter::DefaultFrame(
        QRectF(0, 0, frame.width, frame.height), picture.width(), picture.height());
    const double w = frame.width;
    const double h = frame.height;
    return QRectF(pixels.x() / w, pixels.y() / h, pixels.width() / w, pixels.height() / h);
}

void AddFrameTo(Core::Property& parameters, const QRectF& frame)
{
    namespace Keys = Ostrel::EffectKeys;
    // The values go in as the fractions they are, with no conversion to pixels.
    parameters.AddChild(Keys::SELECTION_FRAME_X, frame.x());
    parameters.AddChild(Keys::SELECTION_FRAME_Y, frame.y());
    parameters.AddChild(Keys::SELECTION_FRAME_WIDTH, frame.width());
    parameters.AddChild(Keys::SELECTION_FRAME_HEIGHT, frame.height());
}

bool IsMove(const QRectF& held, const QRectF& reported)
{
    // The output size plays no part here, so a shift of less than a pixel can count as a move;
    // IsSamePlace is the test that works in pixels.
    return !held.isEmpty() && !reported.isEmpty() && held != reported;
}

bool IsSamePlace(const QRectF& held, const QRectF& reported, const OutputFrame& frame)
{
    if (held.isEmpty() || reported.isEmpty() || !frame.IsValid()) {
        return false;
    }
    // The difference in fractions times the size is a distance in pixels. On a width of 1920,
    // edges 0.0002 apart differ by 0.38 pixels and match, while 0.0003 is 0.58 and does not.
    const auto near = [](double a, double b, int size) { return std::abs(a - b) * size < 0.5; };
    return near(held.left(), reported.left(), frame.width) && near(held.right(), reported.right(), frame.width)
        && near(held.top(), reported.top(), frame.height) && near(held.bottom(), reported.bottom(), frame.height);
}

std::shared_ptr<Proc::SettingsWatermarkMixer> MixerAt(const boost::intrusive_ptr<const Proc::DataVideoFF>& picture,
    const QRect& pixels, const OutputFrame& output, int alpha)
{
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    mixer->SetImage(picture, pixels.width(), pixels.height(), output.parX, output.parY);
    mixer->alpha = alpha;
    mixer->x = pixels.x();
    mixer->y = pixels.y();
    // FrameOfMixer and FitMixersToItem rely on this size to tell what the pixel position was a
    // part of.
    mixer->placedWidth = output.width;
    mixer->placedHeight = output.height;
    mixer->enabled = true;
    return mixer;
}

std::vector<std::shared_ptr<Proc::SettingsWatermarkMixer>> MixersOf(const DataItem& item, const std::string& ownerId)
{
    std::vector<std::shared_ptr<Proc::SettingsWatermarkMixer>> mixers;
    for (const Proc::SettingsEditStreamPtr& stream : item.GetVideoStreams()) {
        // Streams without such a mixer are skipped, so an index in the result need not be the
        // index of the stream.
        if (auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, ownerId))) {
            mixers.push_back(std::move(mixer));
        }
    }
    return mixers;
}

void WriteMixer(
    const DataItem& item, const std::shared_ptr<Proc::SettingsWatermarkMixer>& mixer, const std::string& ownerId)
{
    for (const Proc::SettingsEditStreamPtr& stream : item.GetVideoStreams()) {
        // Each stream is handed the same pointer, not a copy of its own. Code that alters a mixer
        // for one stream has to copy it first, as FitMixersToItem does.
        stream->SetSettings(mixer, ownerId);
    }
}

void RemoveMixers(const DataItem& item, const std::string& ownerId)
{
    for (const Proc::SettingsEditStreamPtr& stream : item.GetVideoStreams()) {
        stream->RemoveSettings(Proc::SettingsWatermarkMixer::CLASS_ID, ownerId);
    }
}

namespace {

// Why the panel does not take the picture the reader measured; empty when it does, or when the
// file is no picture at all (the panel then says the file is no valid picture).
QString RefusalOf(const Proc::BoundedPictureReader::Result& measured)
{
    switch (measured.outcome) {
    case Proc::BoundedPictureReader::Outcome::TooLarge:
        // The context names the widget class under which the text is translated; with another
        // context the lookup would miss and the English text would appear.
        return QCoreApplication::translate("Zelmar::WatermarkSettingsWidget",
            "The picture is %1 by %2 pixels: a watermark may have at most %3 million pixels. Please choose a "
            "smaller picture.")
            .arg(measured.size.width())
            .arg(measured.size.height())
            .arg(Proc::SettingsWatermarkMixer::MaxPicturePixels / 1000000);
    case Proc::BoundedPictureReader::Outcome::SizeUnknown:
        return QCoreApplication::translate("Zelmar::WatermarkSettingsWidget",
            "The size of this picture cannot be read before it is opened, so it is not used as a watermark. "
            "Please save it as PNG or JPEG and choose it again.");
    // Listed by name and without a default, so a compiler can warn when a new outcome is not
    // handled.
    case Proc::BoundedPictureReader::Outcome::Read:
    case Proc::BoundedPictureReader::Outcome::Unreadable:
        break;
    }
    return QString();
}

} // namespace

boost::intrusive_ptr<const Proc::DataVideoFF> LoadPicture(const QString& path, QString* refusal)
{
    if (path.isEmpty()) {
        // An empty path is no refusal: the caller's text is left as it was.
        return nullptr;
    }
    const Proc::BoundedPictureReader::Result read
        = Proc::BoundedPictureReader::Read(path, Proc::SettingsWatermarkMixer::MaxPicturePixels);
    if (read.outcome != Proc::BoundedPictureReader::Outcome::Read) {
        // For an unreadable file this writes an empty text, which replaces whatever the caller's
        // string held.
        if (refusal) {
            *refusal = RefusalOf(read);
        }
        return nullptr;
    }
    // This format stores bytes in the order red, green, blue, alpha on every platform, which is
    // the layout PIX_FMT_RGBA names.
    const QImage image = read.image.convertToFormat(QImage::Format_RGBA8888);
    // A conversion that cannot get its memory gives a null image.
    if (image.isNull()) {
        return nullptr;
    }
    // The pointer leads into the local image and is valid only until this function returns. The
    // stride goes along with it, so the length of a row is not assumed from the width.
    const std::uint8_t* planes[1] = { image.constBits() };
    const int strides[1] = { int(image.bytesPerLine()) };
    return Proc::DataVideoFF::Create(PIX_FMT_RGBA, image.width(), image.height(), 1, 1, planes, strides);
}

} // namespace Zelmar::WatermarkPlacement
