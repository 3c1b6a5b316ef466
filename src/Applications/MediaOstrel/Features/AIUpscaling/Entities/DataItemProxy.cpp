/*
 * Answers questions about one media file by forwarding them to a shared DataItem, which can be
 * replaced at any time. Most calls check for a missing item first and give an empty value or do
 * nothing; a few go straight to the item and need IsValid() to hold. Times, frame size and the
 * media kind are worked out here from the item's model, preset and source metadata. The only state
 * besides the item is the time mode, which decides whether ResultToSourceTime converts at all.
 */
#include "Features/AIUpscaling/Entities/DataItemProxy.h"

#include "Constants/EffectKeys.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/ModelItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <boost/optional.hpp>

#include <limits>

namespace Zelmar {
namespace Ostrel {
namespace Entities {

namespace {

// The container of the source as a format node, as the preset layer describes containers; none
// while the source has not been opened.
boost::optional<Core::Property> FormatDescription(const DataItem& item)
{
    const std::string container = item.GetSourceMetadata().formatName;
    if (container.empty()) {
        return boost::none;
    }
    Core::Property format;
    format.SetChild(Conf::IFormatFile::TAG_CONTAINER, container);
    return format;
}

} // namespace

class DataItemProxy::Impl {
public:
    std::shared_ptr<DataItem> item;
    // Any value but ResultTimeMode, such as this initial 0, makes ResultToSourceTime return times
    // unchanged.
    int mode = 0;
};

DataItemProxy::DataItemProxy()
    : m_impl(std::make_unique<Impl>())
{
}

DataItemProxy::~DataItemProxy() = default;

void DataItemProxy::SetItem(const std::shared_ptr<DataItem>& item)
{
    m_impl->item = item;
}

bool DataItemProxy::IsValid() const
{
    return m_impl->item != nullptr;
}

// There is no fallback for an empty item here, so callers check IsValid() first; the model
// returned may still be null, as the checks in this file allow for.
boost::intrusive_ptr<Proc::ModelItemWithStreams> DataItemProxy::GetModelItemWithStreams()
{
    return m_impl->item->GetModelItemWithStreams();
}

std::shared_ptr<DataItem> DataItemProxy::GetDataItem()
{
    return m_impl->item;
}

// The copy gets its own DataItem, so later edits to one do not reach the other. The mode is not
// carried over: the clone starts at 0.
std::shared_ptr<IItem> DataItemProxy::Clone()
{
    auto clone = std::make_shared<DataItemProxy>();
    clone->SetItem(m_impl->item->Clone(false));
    return clone;
}

ioPath DataItemProxy::GetSourcePath()
{
    return m_impl->item ? m_impl->item->GetSourcePath() : ioPath();
}

std::string DataItemProxy::GetName()
{
    const ioPath source = GetSourcePath();
    if (source.empty()) {
        return std::string();
    }
    // Only the last extension goes: "clip.final.mp4" gives "clip.final".
    return source.filename().replace_extension(ioPath()).ToUtf8();
}

std::int64_t DataItemProxy::GetSourceDuration()
{
    return m_impl->item->GetSourceMetadata().duration;
}

std::int64_t DataItemProxy::ResultToSourceTime(std::int64_t time)
{
    if (!m_impl->item) {
        // A value no real time would have, so that callers can tell a missing item from time 0.
        return std::numeric_limits<std::int64_t>::min();
    }
    const Proc::ModelItemWithStreamsPtr model = m_impl->item->GetModelItemWithStreams();
    const std::shared_ptr<Proc::Settings> settings
        = model ? model->GetSettings(Proc::SettingsFilterCutController::CLASS_ID) : nullptr;
    if (!settings) {
        return time;
    }
    // Another class under the cut filter's id is a broken model: std::bad_cast tells the caller.
    const Proc::SettingsFilterCutController cut = dynamic_cast<const Proc::SettingsFilterCutController&>(*settings);
    // Both conditions are needed: with the cut disabled, or in another mode, the time already
    // counts as source time. If an enabled cut drops the first 10 seconds, result time 0 maps to
    // 10 seconds in the source, but only in ResultTimeMode.
    if (cut.IsEnabled() && m_impl->mode == ResultTimeMode) {
        return cut.Result2Source(time);
    }
    return time;
}

ioPath DataItemProxy::GetDestinationPath()
{
    return m_impl->item ? m_impl->item->GetDestinationPath() : ioPath();
}

std::int64_t DataItemProxy::GetDestinationDuration(bool flag)
{
    return m_impl->item->GetDestinationDuration(flag);
}

std::string DataItemProxy::GetPresetExtension()
{
    if (!m_impl->item) {
        return std::string();
    }
    const Conf::IPresetPtr preset = m_impl->item->GetPreset();
    return preset ? preset->GetFileExtension() : std::string();
}

// The size comes from the crop if there is a usable one, otherwise from the video format of the
// output. No item or no video stream gives 0x0.
IItem::FrameSize DataItemProxy::GetFrameSize()
{
    if (!m_impl->item) {
        return {};
    }
    const Proc::ModelItemWithStreamsPtr model = m_impl->item->GetModelItemWithStreams();
    const std::vector<Proc::SettingsEditStreamPtr> videoStreams
        = model ? model->GetStreams(Proc::SettingsEditStream::KIND_VIDEO) : std::vector<Proc::SettingsEditStreamPtr>();
    // The first stream with a crop decides, even a crop without a size.
    for (const Proc::SettingsEditStreamPtr& stream : videoStreams) {
        const auto crop = std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
            stream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, EffectKeys::GUI_EFFECT_CROP));
        if (!crop) {
            continue;
        }
        if (crop->GetWidth() != 0 && crop->GetHeight() != 0) {
            return { int(crop->GetWidth()), int(crop->GetHeight()) };
        }
        // A crop with a zero side ends the search, so a crop on a later stream is not used; the
        // size then comes from the output format below.
        break;
    }
    if (videoStreams.empty()) {
        return {};
    }
    const auto codec = Conf::IFormatCodecVideo::Create();
    const Proc::ModelItemPtr output = m_impl->item->GetModelItem();
    if (output) {
        // The trimmed preset decides the output formats. Each video format is put into the same
        // codec object, so with several of them the later one is applied last; with none, the
        // codec's initial size is returned.
        for (const Proc::ModelStreamFormatPtr& format : output->GetStreamFormats(m_impl->item->GetTrimmedPreset())) {
            if (format && format->GetStreamType() == Proc::SettingsEditStream::KIND_VIDEO) {
                codec->SetProperty(format->GetFormat());
            }
        }
    }
    return { int(codec->GetWidth()), int(codec->GetHeight()) };
}

void DataItemProxy::SetDestinationFileName(const std::string& name)
{
    if (!m_impl->item) {
        return;
    }
    // Going from "/out/a.mp4" with the name "b.mp4" gives "/out/b.mp4"; the name must bring its
    // own extension.
    m_impl->item->SetDestinationPath(m_impl->item->GetDestinationPath().parent_path() / ioPath(name));
}

void DataItemProxy::SetDestinationPath(const ioPath& path)
{
    if (m_impl->item) {
        m_impl->item->SetDestinationPath(path);
    }
}

void DataItemProxy::SetCutIntervals(const std::vector<CutInterval>& intervals)
{
    if (m_impl->item) {
        m_impl->item->SetCutIntervals(intervals);
    }
}

// Without an item the call is dropped, so set the item first. Once stored, the mode outlives a
// change of item.
void DataItemProxy::SetMode(int mode)
{
    if (m_impl->item) {
        m_impl->mode = mode;
    }
}

void DataItemProxy::ResetCutIntervals()
{
    if (m_impl->item) {
        m_impl->item->ResetCutIntervals();
    }
}

std::vector<CutInterval> DataItemProxy::GetCutIntervals()
{
    return m_impl->item ? m_impl->item->GetCutIntervals() : std::vector<CutInterval>();
}

bool DataItemProxy::IsImageOrAudio()
{
    if (!m_impl->item) {
        return false;
    }
    const boost::optional<Core::Property> format = FormatDescription(*m_impl->item);
    // An unknown container counts as neither image nor audio, so a source not yet opened gives
    // false.
    if (!format || !format->ChildExists(Conf::IFormatFile::TAG_CONTAINER)) {
        return false;
    }
    const std::string container = format->Child(Conf::IFormatFile::TAG_CONTAINER).GetString();
    return OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages) || Conf::IsAudioContainer(container);
}

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
