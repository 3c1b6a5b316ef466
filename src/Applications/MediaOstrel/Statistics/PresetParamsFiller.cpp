/*
 * Describes a conversion's output from its preset: the streams give the codec identifiers, and the
 * preset's own property gives the container. Values are assigned by key, so entries already in the
 * map under these names are replaced.
 */
#include "Statistics/PresetParamsFiller.h"

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "Statistics/PropertyText.h"

#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

namespace {

std::string TextAt(const Core::Property& node, const std::string& parent, const std::string& key)
{
    // Both levels are checked before they are read, so a stream without a codec node gives empty
    // text.
    if (!node.ChildExists(parent) || !node.Child(parent).ChildExists(key)) {
        return std::string();
    }
    return Ostrel::PropertyText(node.Child(parent).Child(key));
}

} // namespace

PresetParamsFiller::PresetParamsFiller(Conf::IPresetPtr preset)
    : m_preset(std::move(preset))
{
}

void PresetParamsFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Without a preset the map stays as it came, with no empty entries added.
    if (!m_preset) {
        return;
    }
    using Conf::IPreset;
    params["PRESET_ID"] = m_preset->HasKey(IPreset::KEY_USER_PRESET) ? std::string("CUSTOM") : m_preset->GetId();
    // Streams of one kind share a key, so the last one wins: two audio streams report the second's
    // codec. A preset with no video stream adds no "OUTPUT_VIDEO_CODEC" at all.
    for (std::size_t i = 0; i < m_preset->GetStreamCount(); ++i) {
        const Core::Property stream = m_preset->GetStreamProperty(i);
        switch (m_preset->GetStreamKind(i)) {
        case IPreset::StreamKindVideo:
            params["OUTPUT_VIDEO_CODEC"]
                = TextAt(stream, IPreset::KEY_FILTER_VIDEO_CODEC, Conf::IFormatCodec::TAG_CODEC_ID);
            break;
        case IPreset::StreamKindAudio:
            params["OUTPUT_AUDIO_CODEC"]
                = TextAt(stream, IPreset::KEY_FILTER_AUDIO_CODEC, Conf::IFormatCodec::TAG_CODEC_ID);
            break;
        default:
            break;
        }
    }
    const Core::Property& format = m_preset->GetProperty();
    // The container stored in the property comes first; GetContainer answers only when that node
    // is absent.
    params["OUTPUT_FORMAT"] = format.ChildExists(Conf::IFormatFile::TAG_CONTAINER)
        ? Ostrel::PropertyText(format.Child(Conf::IFormatFile::TAG_CONTAINER))
        : m_preset->GetContainer();
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
