/*
 * Translates between the crop as the user sees it, normalised to the turned and mirrored picture,
 * and the crop settings on the item's video streams, kept in source pixels. Reading goes from
 * pixels through the normalised source to the shown picture; writing takes the way back and rounds
 * to pixels for each stream by itself. Nearly everything depends on the item given to SetItem:
 * without one the getters return empty values and the writers do nothing. Sizes are asked from the
 * item anew on each call, so nothing here has to be refreshed when its settings change.
 */
#include "Features/Crop/Adapters/CropController.h"

#include "Constants/EffectKeys.h"
#include "base/Exception/Exception.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/ModelItem.h"
#include "media/ProcessingApi/PlayMode.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <cmath>

namespace Zelmar::Ostrel::Adapters {

namespace Keys = EffectKeys;
using Entities::CropFrameSize;
using Entities::Orientation;

namespace {

// Takes a point of the shown picture back to the source. The mirrorings are undone before the
// turns, so the order must stay: for a picture turned and mirrored, swapping the two steps would
// end at another point. With one quarter turn the shown top right corner (1, 0) becomes (0, 0),
// the source's top left.
QPointF MapToSource(QPointF point, const Orientation& orientation)
{
    if (orientation.horizontalFlip) {
        point.setX(1.0 - point.x());
    }
    if (orientation.verticalFlip) {
        point.setY(1.0 - point.y());
    }
    // The double remainder brings negative turns into 0 to 3: -1 becomes 3.
    for (int turn = 0; turn < ((orientation.quarterTurns % 4) + 4) % 4; ++turn) {
        point = QPointF(point.y(), 1.0 - point.x());
    }
    return point;
}

// Two opposite corners are enough as long as the map keeps the sides upright or level. A turn or
// mirroring can exchange which corner is top left, hence the minimum and maximum: with one turn,
// (0, 0) to (0.5, 0.25) maps to (0, 1) and (0.25, 0.5), which gives x from 0 to 0.25 and y from
// 0.5 to 1.
template <class Map> QRectF MapRect(const QRectF& rect, Map map)
{
    const QPointF a = map(rect.topLeft());
    const QPointF b = map(rect.bottomRight());
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Video streams with the record of the picture each carries; cover pictures are left out.
struct VideoStream {
    Proc::SettingsEditStreamPtr edit;
    CropFrameSize size;
};

// Pairs both lists by position, up to the end of the shorter one. Streams without edit settings or
// without a positive size are left out too, so the conversion to unsigned below cannot wrap and
// callers need not test the pointer.
std::vector<VideoStream> VideoStreamsOf(const DataItem& item)
{
    std::vector<VideoStream> streams;
    const std::vector<ModelStreamInfo> infos = item.GetVideoStreamsInfo();
    const std::vector<Proc::SettingsEditStreamPtr> edits = item.GetVideoStreams();
    for (std::size_t i = 0; i < infos.size() && i < edits.size(); ++i) {
        if (!edits[i] || infos[i].attachedPicture || infos[i].width <= 0 || infos[i].height <= 0) {
            continue;
        }
        streams.push_back({ edits[i], { std::uint32_t(infos[i].width), std::uint32_t(infos[i].height) } });
    }
    return streams;
}

// The result points into the vector passed in, so callers keep that vector in a local variable
// while they use it. Null when no stream has a picture.
const ModelStreamInfo* FirstPicture(const std::vector<ModelStreamInfo>& infos)
{
    for (const ModelStreamInfo& info : infos) {
        if (!info.attachedPicture && info.width > 0 && info.height > 0) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace

QRectF ShownToSource(const QRectF& shown, const Orientation& orientation)
{
    return MapRect(shown, [&](const QPointF& p) { return MapToSource(p, orientation); });
}

QRectF SourceToShown(const QRectF& source, const Orientation& orientation)
{
    return MapRect(source, [&](const QPointF& p) { return Entities::MapToOutput(p, orientation); });
}

void CropController::RegisterEventHandler(UseCases::ICropControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropController::UnregisterEventHandler(UseCases::ICropControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

CropFrameSize CropController::GetFrameSize(int kind) const
{
    switch (kind) {
    case SourceFrame:
        return GetSourceFrameSize();
    case OutputFrame:
        return GetOutputFrameSize();
    default:
        return {};
    }
}

// Null is allowed and leaves the controller without an item. The item is shared, not copied, so
// writes here change the caller's object; the observers are not told of the change.
void CropController::SetItem(const std::shared_ptr<DataItem>& item)
{
    m_item = item;
}

CropFrameSize CropController::GetSourceFrameSize() const
{
    if (!m_item) {
        return {};
    }
    const std::vector<ModelStreamInfo> infos = m_item->GetVideoStreamsInfo();
    const ModelStreamInfo* info = FirstPicture(infos);
    return info ? CropFrameSize { std::uint32_t(info->width), std::uint32_t(info->height) } : CropFrameSize {};
}

QSizeF CropController::GetDisplaySize() const
{
    if (!m_item) {
        return {};
    }
    const std::vector<ModelStreamInfo> infos = m_item->GetVideoStreamsInfo();
    const ModelStreamInfo* info = FirstPicture(infos);
    if (!info) {
        return {};
    }
    // An unknown pixel shape counts as square. With 16:15, a picture of 720 by 576 pixels is 768
    // wide and 576 high.
    const bool known = info->parNum > 0 && info->parDen > 0;
    const double par = known ? double(info->parNum) / info->parDen : 1.0;
    return QSizeF(info->width * par, info->height);
}

QSizeF CropController::GetShownSize() const
{
    // An odd number of quarter turns exchanges width and height; mirrorings and half turns leave
    // the size as it is.
    const QSizeF size = GetDisplaySize();
    return GetOrientation().quarterTurns % 2 ? size.transposed() : size;
}

CropFrameSize CropController::GetShownFrameSize() const
{
    const CropFrameSize source = GetSourceFrameSize();
    return GetOrientation().quarterTurns % 2 ? CropFrameSize { source.height, source.width } : source;
}

CropFrameSize CropController::GetOutputFrameSize() const
{
    if (!m_item || GetSourceFrameSize().IsEmpty()) {
        return {};
    }
    // The model item works the output out as the conversion does, so a preset's frame box, an
    // "up to" size fitted around the crop and the turns all come out as they will be written.
    const Proc::ModelItemPtr model = m_item->GetModelItem();
    if (!model) {
        return {};
    }
    boost::intrusive_ptr<Conf::IFormatCodecVideo> format;
    // A later video format replaces an earlier one; without any, the size stays (0, 0).
    for (const Proc::ModelStreamFormatPtr& stream : model->GetStreamFormats(m_item->GetTrimmedPreset())) {
        if (stream && stream->GetStreamType() == ModelStreamInfo::KIND_VIDEO) {
            format = Conf::IFormatCodecVideo::Create();
            format->SetProperty(stream->GetFormat());
        }
    }
    return format ? CropFrameSize { format->GetWidth(), format->GetHeight() } : CropFrameSize {};
}

// False also when there is no item or no preset, when the preset has no such entry, or when
// reading it throws: the error is logged and does not reach the caller.
bool CropController::IsOriginalFrameSize() const
{
    if (!m_item) {
        return false;
    }
    try {
        const Conf::IPresetPtr preset = m_item->GetPreset();
        if (!preset) {
            return false;
        }
        const Core::Property format = preset->GetProperty();
        static const std::string resize = Conf::IPreset::KEY_STREAMS + "/0/$$VIDEO_RESIZE$$/$$RESIZE$$";
        // The path is checked before it is read, so a preset without resize settings takes the
        // plain way to false and logs nothing.
        if (format.ChildExistsByPath(resize) && format.ChildByPath(resize).ChildExists("frameSize")) {
            return format.ChildByPath(resize).Child("frameSize").GetString() == "original";
        }
    } catch (const Exception& error) {
        LOG(ERROR) << boost::diagnostic_information(error);
    } catch (const boost::exception& error) {
        LOG(ERROR) << boost::diagnostic_information(error);
    } catch (const std::exception& error) {
        LOG(ERROR) << boost::diagnostic_information(error);
    } catch (...) {
        LOG(ERROR) << "Error getting preset info" << boost::current_exception_diagnostic_information();
    }
    return false;
}

// The size is rounded in source pixels, as ApplyCrop does it, and only then exchanged for an odd
// number of turns, so that it agrees with the stored crop. An area of 1920 by 540 source pixels on
// an item turned once gives 540 by 1920.
CropFrameSize CropController::GetWrittenCropSize(const QRectF& shown) const
{
    const CropFrameSize source = GetSourceFrameSize();
    if (source.IsEmpty()) {
        return {};
    }
    const Orientation orientation = GetOrientation();
    const QRect pixels = Entities::ToSourcePixels(ShownToSource(shown, orientation), source);
    const CropFrameSize size { std::uint32_t(pixels.width()), std::uint32_t(pixels.height()) };
    return orientation.quarterTurns % 2 ? CropFrameSize { size.height, size.width } : size;
}

QRect CropController::GetCropPixels() const
{
    if (!m_item) {
        return {};
    }
    for (const VideoStream& stream : VideoStreamsOf(*m_item)) {
        const auto crop = std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
            stream.edit->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, Keys::GUI_EFFECT_CROP));
        // A crop without width or height counts as none.
        if (crop && crop->GetWidth() > 0 && crop->GetHeight() > 0) {
            return QRect(int(crop->GetX()), int(crop->GetY()), int(crop->GetWidth()), int(crop->GetHeight()));
        }
        // The first picture stream answers for all, since ApplyCrop writes the same normalised
        // area onto each of them.
        break;
    }
    return {};
}

std::optional<QRectF> CropController::GetCrop() const
{
    const QRect pixels = GetCropPixels();
    const CropFrameSize source = GetSourceFrameSize();
    if (pixels.isEmpty() || source.IsEmpty()) {
        return std::nullopt;
    }
    // Normalised to this item's own picture: a crop read with another item's size would move.
    return SourceToShown(Entities::ToNormalised(pixels, source), GetOrientation());
}

// Compares whole source pixels, so differences in the normalised values that vanish in rounding do
// not count. Without a picture there is nothing to differ and the answer is true.
bool CropController::IsCropEqual(const QRectF& shown) const
{
    const CropFrameSize source = GetSourceFrameSize();
    if (source.IsEmpty()) {
        return true;
    }
    return Entities::ToSourcePixels(ShownToSource(shown, GetOrientation()), source) == GetCropPixels();
}

// The area is turned back to the source once and then scaled to each stream's own size: the left
// half is 960 pixels wide on a stream of 1920 and 480 on one of 960.
void CropController::ApplyCrop(const QRectF& shown)
{
    if (!m_item) {
        return;
    }
    const QRectF source = ShownToSource(shown, GetOrientation());
    for (const VideoStream& stream : VideoStreamsOf(*m_item)) {
        const QRect pixels = Entities::ToSourcePixels(source, stream.size);
        // A crop of the whole picture is stored as no crop, so a former setting is removed and
        // GetCropPixels finds none.
        if (pixels == QRect(0, 0, int(stream.size.width), int(stream.size.height))) {
            stream.edit->RemoveSettings(Proc::SettingsEffectCrop::CLASS_ID, Keys::GUI_EFFECT_CROP);
            continue;
        }
        stream.edit->SetSettings(
            std::make_shared<Proc::SettingsEffectCrop>(std::uint32_t(pixels.x()), std::uint32_t(pixels.y()),
                std::uint32_t(pixels.width()), std::uint32_t(pixels.height())),
            Keys::GUI_EFFECT_CROP);
    }
    // Sent once, after the loop, so that an observer reading the crop back finds all streams
    // written.
    m_observers.Notify(&UseCases::ICropControllerObserver::OnCropChanged);
}

// Goes over all the edit streams, also those VideoStreamsOf leaves out. Unlike ApplyCrop it does
// not send OnCropChanged.
void CropController::ResetCrop()
{
    if (!m_item) {
        return;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetVideoStreams()) {
        if (stream) {
            stream->RemoveSettings(Proc::SettingsEffectCrop::CLASS_ID, Keys::GUI_EFFECT_CROP);
        }
    }
}

Orientation CropController::GetOrientation() const
{
    Orientation orientation;
    if (!m_item) {
        return orientation;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetVideoStreams()) {
        if (!stream) {
            continue;
        }
        if (const auto turn = std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(
                stream->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, Keys::GUI_EFFECT_ROTATE))) {
            orientation.quarterTurns = turn->GetRotation();
        }
        if (const auto flip = std::dynamic_pointer_cast<Proc::SettingsEffectFlip>(
                stream->GetSettings(Proc::SettingsEffectFlip::CLASS_ID, Keys::GUI_EFFECT_ROTATE))) {
            orientation.horizontalFlip = flip->GetHorizontalFlip();
            orientation.verticalFlip = flip->GetVerticalFlip();
        }
        // Only the first stream present is read, as SetOrientation gives them all the same values.
        break;
    }
    return orientation;
}

// Leaves the crop setting alone: it is kept in pixels before the turn, so it stays on the same
// part of the picture. Values from GetCrop taken earlier refer to the former orientation and have
// to be read again.
void CropController::SetOrientation(const Orientation& orientation)
{
    if (!m_item) {
        return;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetVideoStreams()) {
        if (!stream) {
            continue;
        }
        // Full turns drop out, so five quarter turns are stored as 90 degrees and four remove the
        // setting.
        if (orientation.quarterTurns % 4 != 0) {
            stream->SetSettings(std::make_shared<Proc::SettingsEffectTranspose>(90 * (orientation.quarterTurns % 4)),
                Keys::GUI_EFFECT_ROTATE);
        } else {
            stream->RemoveSettings(Proc::SettingsEffectTranspose::CLASS_ID, Keys::GUI_EFFECT_ROTATE);
        }
        if (orientation.horizontalFlip || orientation.verticalFlip) {
            auto flip = std::make_shared<Proc::SettingsEffectFlip>();
            flip->SetHorizontalFlip(orientation.horizontalFlip);
            flip->SetVerticalFlip(orientation.verticalFlip);
            stream->SetSettings(flip, Keys::GUI_EFFECT_ROTATE);
        } else {
            stream->RemoveSettings(Proc::SettingsEffectFlip::CLASS_ID, Keys::GUI_EFFECT_ROTATE);
        }
    }
}

void CropController::ResetOrientation()
{
    SetOrientation(Orientation {});
}

// Only the player's source mode leaves the crop out; the setting itself stays on the streams, so
// GetCrop still finds it.
void CropController::SetPreviewExclusions()
{
    if (!m_item) {
        return;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetVideoStreams()) {
        if (stream) {
            stream->SetExcludedSettings(Proc::PlayModePlayerSource, { Proc::SettingsEffectCrop::CLASS_ID });
        }
    }
}

// Works on the item set at the moment. It has to run before SetItem brings another one, as it no
// longer reaches the former item's streams afterwards.
void CropController::ClearPreviewExclusions()
{
    if (!m_item) {
        return;
    }
    for (const Proc::SettingsEditStreamPtr& stream : m_item->GetVideoStreams()) {
        if (stream) {
            stream->SetExcludedSettings(Proc::PlayModePlayerSource, {});
        }
    }
}

} // namespace Zelmar::Ostrel::Adapters
