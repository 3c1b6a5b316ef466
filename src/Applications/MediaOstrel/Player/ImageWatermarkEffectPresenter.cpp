/*
 * Turns a property tree of watermark settings into a picture item in a graphics scene.
 * ApplyParameters reads the settings, decodes the picture when its path differs from the last
 * accepted one, and hands frame, aspect flag and transparency to the item. The last path, flag and
 * transparency are remembered, so a repeated call with the same values leaves them alone on the
 * item. The work rectangle should be set before the first picture arrives without a frame, because
 * the default placement is computed from it.
 */
#include "Player/ImageWatermarkEffectPresenter.h"

#include "Constants/EffectKeys.h"
#include "Player/ImageWatermarkItem.h"
#include "base/PropertyTree/Property.h"
#include "media/MediaData/BoundedPictureReader.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QGraphicsScene>
#include <QPixmap>

#include <stdexcept>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

ImageWatermarkEffectPresenter::ImageWatermarkEffectPresenter(
    QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
    : m_scene(scene)
    , m_item(std::make_unique<Gui::ImageWatermarkItem>(handler))
{
    m_visible = true;
    if (m_scene) {
        m_scene->addItem(m_item.get());
    }
}

ImageWatermarkEffectPresenter::~ImageWatermarkEffectPresenter()
{
    // The scene takes ownership of an added item while m_item owns it too, so it is taken out
    // before the unique_ptr deletes it. The scene has to outlive the presenter, since a scene
    // deletes the items it still holds.
    if (m_scene && m_item->scene() == m_scene) {
        m_scene->removeItem(m_item.get());
    }
}

std::string ImageWatermarkEffectPresenter::GetId() const
{
    return Keys::GUI_EFFECT_WATERMARK;
}

bool ImageWatermarkEffectPresenter::HasOverlay() const
{
    return !m_path.empty() && !m_item->pixmap().isNull() && IsVisible();
}

void ImageWatermarkEffectPresenter::GetParametersFromProperty(
    const Core::Property& parameters, std::string& path, bool& keepAspect, int& transparency)
{
    // A missing key leaves its argument untouched, so the values the caller puts in beforehand act
    // as the defaults.
    if (parameters.ChildExists(Keys::WATERMARK_IMAGE_PATH)) {
        path = parameters.Child(Keys::WATERMARK_IMAGE_PATH).GetString();
    }
    if (parameters.ChildExists(Keys::WATERMARK_KEEP_ASPECT_RATIO)) {
        keepAspect = parameters.Child(Keys::WATERMARK_KEEP_ASPECT_RATIO).GetBool();
    }
    if (parameters.ChildExists(Keys::WATERMARK_TRANSPARENCY)) {
        const std::int64_t value = parameters.Child(Keys::WATERMARK_TRANSPARENCY).GetInt64();
        // The unsigned cast catches negative values with the same test: -1 becomes a huge number
        // and is rejected, so 0 to 255 pass.
        if (static_cast<std::uint64_t>(value) > 255) {
            throw std::logic_error("Invalid transparency value");
        }
        transparency = int(value);
    }
}

QRectF ImageWatermarkEffectPresenter::DefaultFrame(const QRectF& work, double w, double h)
{
    if (w <= 0 || h <= 0) {
        return QRectF();
    }
    const double halfW = work.width() * 0.5;
    const double halfH = work.height() * 0.5;
    // Here e is the height and f the width. In a 1920x1080 work rectangle at the origin, a
    // 1600x400 picture is limited by width to 960x240 and lands at (480, 420); a 400x800 picture
    // is limited by height to 270x540 at (825, 270).
    double e = w > halfW ? halfW / (w / h) : h;
    double f = 0;
    if (halfH < e) {
        e = halfH;
        f = (w / h) * halfH;
    } else {
        f = w > halfW ? halfW : w;
    }
    return QRectF(work.x() + (work.width() - f) * 0.5, work.y() + (work.height() - e) * 0.5, f, e);
}

void ImageWatermarkEffectPresenter::ApplyParameters(const Core::Property& parameters)
{
    // Parameters that arrive while hidden are dropped, not stored, so they must be applied again
    // after showing.
    if (!IsVisible()) {
        return;
    }
    std::string path;
    bool keepAspect = true;
    int transparency = 255;
    GetParametersFromProperty(parameters, path, keepAspect, transparency);
    QRectF frame(0, 0, 0, 0);
    if (parameters.ChildExists(Keys::SELECTION_FRAME_X) && parameters.ChildExists(Keys::SELECTION_FRAME_Y)
        && parameters.ChildExists(Keys::SELECTION_FRAME_WIDTH)
        && parameters.ChildExists(Keys::SELECTION_FRAME_HEIGHT)) {
        frame = QRectF(parameters.Child(Keys::SELECTION_FRAME_X).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_Y).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_WIDTH).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_HEIGHT).GetDouble());
    }
    if (path.empty()) {
        m_path.clear();
        return;
    }
    // A frame with a missing key stays 0x0, which counts as no frame given.
    const bool sized = frame.width() != 0 && frame.height() != 0;
    if (path != m_path) {
        // A picture too large to be a watermark is not decoded here either, whatever its file
        // claims.
        const Proc::BoundedPictureReader::Result read = Proc::BoundedPictureReader::Read(
            QString::fromStdString(path), Proc::SettingsWatermarkMixer::MaxPicturePixels);
        if (read.outcome == Proc::BoundedPictureReader::Outcome::TooLarge
            || read.outcome == Proc::BoundedPictureReader::Outcome::SizeUnknown) {
            throw std::logic_error("The watermark picture is too large");
        }
        const QPixmap image = QPixmap::fromImage(read.image);
        if (image.isNull()) {
            throw std::logic_error("Incorrect watermark file");
        }
        const QRectF target
            = sized ? m_item->AbsoluteFromRelative(frame) : DefaultFrame(GetWorkRect(), image.width(), image.height());
        // Stored after the checks above, so a file that throws leaves the old path and picture in
        // place and is read again on the next call.
        m_path = path;
        m_item->SetImage(image, target);
    } else if (sized) {
        m_item->SetFrameInScene(m_item->AbsoluteFromRelative(frame));
    }
    // This comes after the frame is set, because RestoreAspectRatio derives the new height from
    // the item's current width.
    if (keepAspect != m_keepAspect) {
        if (keepAspect != m_item->GetKeepAspectRatio()) {
            m_item->SetKeepAspectRatio(keepAspect);
            if (keepAspect) {
                m_item->RestoreAspectRatio();
            }
        }
        m_keepAspect = keepAspect;
    }
    if (transparency != m_transparency) {
        m_item->SetTransparency(transparency);
        m_transparency = transparency;
    }
}

void ImageWatermarkEffectPresenter::SetWorkRect(const QRectF& rect)
{
    EffectPresenter::SetWorkRect(rect);
    m_item->SetWorkRect(rect);
}

void ImageWatermarkEffectPresenter::SetFrameRect(const QRectF& rect)
{
    EffectPresenter::SetFrameRect(rect);
    m_item->SetFrameInScene(rect);
}

} // namespace Zelmar
