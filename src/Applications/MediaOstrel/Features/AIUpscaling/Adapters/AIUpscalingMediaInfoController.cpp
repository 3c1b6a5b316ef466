/*
 * Turns a source path into an item ready for conversion, in steps that depend on each other's
 * results. SetSourcePath stores the path; CreateItem then reads the file's format and codecs,
 * builds a preset from them, creates a DataItem from path and preset, and hands it to the
 * observers inside a proxy. The steps share their state through Impl and report failure by
 * returning false, which CreateItem turns into one OnError code before it stops. Exceptions are
 * caught and logged inside the steps. The functors at the end supply the open-file dialog with its
 * texts and extensions.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"

#include "Features/AIUpscaling/Entities/DataItemProxy.h"
#include "app/Localization/LocalizationManager.h"
#include "base/Exception/Exception.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/MediaClient/MediaSourceInfo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/PresetModel/Preset.h"
#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingCore/ICodecFactory.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <cctype>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

namespace {

using Observer = UseCases::IAIUpscalingMediaInfoControllerObserver;
using CodecPtr = boost::intrusive_ptr<const Conf::IFormatCodec>;

// A codec the program can both decode and encode: at least one implementation of each is enabled.
bool IsConvertible(const std::string& codecId)
{
    Core::CoreManager& core = Core::CoreManager::Instance();
    const auto factory = core.GetCodecFactory();
    const auto encoderPolicy = core.GetEncoderPolicy();
    const auto decoderPolicy = core.GetDecoderPolicy();
    if (!factory) {
        return false;
    }
    // True as soon as one name is not disabled. A missing policy disables nothing, and an empty
    // list gives false: with names {a, b} and only a disabled, b makes the result true.
    const auto anyEnabled = [&codecId](const std::vector<std::string>& names, const Proc::IPolicyEx* policy) {
        for (const std::string& name : names) {
            if (!policy || !policy->IsImplementationDisabled(codecId, name)) {
                return true;
            }
        }
        return false;
    };
    // Both directions are needed because the stream is decoded, upscaled and encoded again; a
    // codec that can only be decoded fails here.
    return anyEnabled(factory->GetEncoderImplementations(codecId), encoderPolicy.get())
        && anyEnabled(factory->GetDecoderImplementations(codecId), decoderPolicy.get());
}

// The encoder that writes the codec again: the software one when there is one, since a hardware
// encoder is known to work only once it opens.
std::string EncoderFor(const std::string& codecId)
{
    Core::CoreManager& core = Core::CoreManager::Instance();
    const auto factory = core.GetCodecFactory();
    const auto policy = core.GetEncoderPolicy();
    if (!factory) {
        return {};
    }
    std::vector<std::string> implementations = factory->GetEncoderImplementations(codecId);
    // Moves the FFMPEG implementation to the front and keeps the factory's order for the rest: {X,
    // FFMPEG, Y} becomes {FFMPEG, X, Y}.
    std::stable_partition(implementations.begin(), implementations.end(),
        [](const std::string& name) { return name == Proc::ImplNames::FFMPEG; });
    for (const std::string& implementation : implementations) {
        if (policy && policy->IsImplementationDisabled(codecId, implementation)) {
            continue;
        }
        const std::vector<std::string> names = factory->GetEncoderNames(codecId, implementation);
        // An enabled implementation without encoder names is passed over in favour of the next
        // one. If none has a name the result is empty, and CreateStreamProperty then writes no
        // encoder tag.
        if (!names.empty()) {
            return names.front();
        }
    }
    return {};
}

} // namespace

// Working state of one CreateItem run, together with the steps that fill it. Each step relies on
// the ones before it, so their order in CreateItem matters.
class AIUpscalingMediaInfoController::Impl {
public:
    std::vector<CodecPtr> audioCodecs;
    // Holds only the codecs that passed IsConvertible, so it can be empty although the file has
    // video streams.
    std::vector<CodecPtr> videoCodecs;
    std::shared_ptr<const Conf::IFormatFile> format;
    // Set only between CreateAndInitItem and the release in CreateItem, which passes ownership on.
    std::unique_ptr<DataItem> item;
    Conf::IPresetPtr preset;
    ioPath source;
    Core::EventHandlerList<Observer, Core::SyncExecutePolicy>* owner = nullptr;

    // Drops what was read from a source, but leaves the path, preset and item alone. It runs
    // before each new read and after a failed one, so codecs of two files never mix in the lists.
    void ClearFormatInfo()
    {
        audioCodecs.clear();
        videoCodecs.clear();
        format.reset();
    }

    bool InitFormatInfo()
    {
        try {
            const boost::intrusive_ptr<Proc::IStreamReader> reader = ClientAPI::OpenSource(source);
            if (!reader) {
                // Lands in the catch (...) below, so an unreadable source gets the same cleanup
                // and false result as any other failure.
                throw std::runtime_error("the source cannot be read");
            }
            format = reader->GetFormat();
            for (std::size_t i = 0; i < reader->GetStreamCount(); ++i) {
                const CodecPtr codec = reader->GetStreamCodec(i);
                const Proc::IStreamReader::StreamType type = reader->GetStreamType(i);
                if (!codec) {
                    continue;
                }
                if (type == Proc::IStreamReader::STREAM_VIDEO) {
                    // A video stream that cannot be written again is left out without failing the
                    // whole file; other convertible video streams still count.
                    if (IsConvertible(codec->GetCodecID())) {
                        videoCodecs.push_back(codec);
                    }
                } else if (type == Proc::IStreamReader::STREAM_AUDIO) {
                    audioCodecs.push_back(codec);
                }
            }
            return true;
        } catch (const Zelmar::Exception& error) {
            ClearFormatInfo();
            LOG(ERROR) << "Exception in InitFormatInfo"
                       << " : " << boost::diagnostic_information(error);
        } catch (...) {
            ClearFormatInfo();
            LOG(ERROR) << "Exception in InitFormatInfo";
        }
        return false;
    }

    // Builds one entry of the preset's stream list: the stream type, and under filterKey a codec
    // node with codec id, encoder, encode options and bitrate mode. An empty Property is the sign
    // of failure, which CreatePreset recognises in a video entry by its zero Count().
    static Core::Property CreateStreamProperty(
        const Conf::IFormatCodec& codec, const std::string& streamType, const std::string& filterKey)
    {
        const Core::Property& parameters = codec.GetProperty();
        Core::Property entry;
        entry.AddChild(Conf::IPreset::KEY_TYPE_ID, streamType);
        Core::Property codecNode(filterKey);
        // Stays in force when the source's properties name no codec; in that case no encoder is
        // looked up either.
        std::string codecId = Conf::IFormatCodec::CODEC_ID_AUTO;
        if (parameters.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)) {
            codecId = parameters.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString();
            try {
                // The result is dropped: the call only tests whether a helper can be made for this
                // codec id, and a throw rejects the stream.
                Conf::CreateDataHelper(filterKey, codecId);
            } catch (const Zelmar::Exception& error) {
                LOG(ERROR) << "Cannot create DataHelper for codec_id: " << codecId
                           << " info: " << boost::diagnostic_information(error);
                return Core::Property();
            } catch (const std::exception& error) {
                LOG(ERROR) << "Cannot create DataHelper for codec_id: " << codecId << " info: " << error.what();
                return Core::Property();
            } catch (...) {
                LOG(ERROR) << "Cannot create DataHelper for codec_id: " << codecId;
                return Core::Property();
            }
        }
        codecNode.AddChild(Conf::IFormatCodec::TAG_CODEC_ID, codecId);
        // The conversion core writes a named codec only with an encoder named beside it.
        if (codecId != Conf::IFormatCodec::CODEC_ID_AUTO) {
            const std::string encoder = EncoderFor(codecId);
            if (!encoder.empty()) {
                codecNode.AddChild(Conf::IFormatCodec::TAG_ENCODER, encoder);
            }
        }
        if (parameters.ChildExists(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE)) {
            Core::Property options = parameters.Child(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE);
            codecNode.AddChild(options);
        } else {
            // Without options in the source an empty node is added, so the codec node has this
            // child in either case.
            codecNode.AddChild(Core::Property(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE));
        }
        if (parameters.ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)) {
            const Core::Property& mode = parameters.Child(Conf::IFormatCodec::TAG_BITRATE_MODE);
            // Constant bitrate is turned into its automatic variant, and any other mode is copied
            // as it is. IsString comes first, so a mode of another type also goes to the plain
            // copy.
            if (mode.IsString() && mode.GetString() == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR) {
                codecNode.AddChild(Conf::IFormatCodec::TAG_BITRATE_MODE, Conf::IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
            } else {
                Core::Property copy = mode;
                codecNode.AddChild(copy);
            }
        }
        entry.AddChild(codecNode);
        return entry;
    }

    // Fills preset from the codec lists and format that InitFormatInfo left behind. On each
    // failing path preset is reset, so one from an earlier file cannot be taken for the new one.
    bool CreatePreset()
    {
        try {
            Core::Property streams(Conf::IPreset::KEY_STREAMS);
            // The entries form an array, with audio streams first and then video, each group in
            // the order of the source.
            streams.SetArrayType(true);
            for (const CodecPtr& codec : audioCodecs) {
                streams.AddChild(CreateStreamProperty(
                    *codec, Conf::IPreset::STREAM_TYPE_AUDIO, Conf::IPreset::KEY_FILTER_AUDIO_CODEC));
            }
            bool globalHeader = false;
            for (const CodecPtr& codec : videoCodecs) {
                Core::Property entry = CreateStreamProperty(
                    *codec, Conf::IPreset::STREAM_TYPE_VIDEO, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
                // One video stream without a usable entry fails the whole preset, so no file is
                // converted with that stream silently missing.
                if (entry.Count() == 0) {
                    preset.reset();
                    return false;
                }
                streams.AddChild(entry);
                // The container has a single flag for all its streams, so one video codec that
                // asks for a global header is enough: false, then true, gives true.
                globalHeader = globalHeader || codec->GetGlobalHeaderFlag();
            }
            if (streams.Count() == 0) {
                preset.reset();
                return false;
            }
            std::string container = format ? format->GetFormatName() : std::string();
            // A demuxer answers with all the formats it reads ("mov,mp4,m4a,..."): the one the
            // source's own extension names keeps the output in the source's format and extension.
            std::string extension = source.extension().ToUtf8();
            if (!extension.empty()) {
                // Removes the leading dot; with the lowercasing below, ".MP4" becomes "mp4" and
                // can match the demuxer's names.
                extension.erase(0, 1);
                std::transform(extension.begin(), extension.end(), extension.begin(),
                    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // Commas at both ends allow whole names only: in ",mov,mp4,m4a," the search for
                // ",mp4," succeeds, while ",mp," finds nothing. A container with a single name is
                // kept whatever the extension says.
                const std::string names = "," + container + ",";
                if (container.find(',') != std::string::npos
                    && names.find("," + extension + ",") != std::string::npos) {
                    container = extension;
                }
            }
            // Pictures and sound files have no container that takes an upscaled video: AVI does.
            if (OstrelCore::IsImageFormat(container) || Conf::IsAudioContainer(container)) {
                container = Conf::IFormatFile::FORMAT_AVI;
            }
            Core::Property containerNode(Conf::IFormatFile::TAG_CONTAINER);
            containerNode.AddChild(streams);
            containerNode.AddChild(Conf::IFormatFile::TAG_CONTAINER, container);
            containerNode.AddChild(Conf::IFormatCodec::TAG_GLOBAL_HEADER, globalHeader);
            Core::Property presetNode;
            presetNode.AddChild(Conf::IPreset::KEY_ID, std::string("same_as_input"));
            presetNode.AddChild(Conf::IPreset::KEY_NAME, std::string("same_as_input"));
            presetNode.AddChild(containerNode);
            preset = Conf::Preset::Create(presetNode);
            return true;
        } catch (const Zelmar::Exception& error) {
            preset.reset();
            LOG(ERROR) << "Exception in CreatePreset"
                       << " : " << boost::diagnostic_information(error);
        } catch (...) {
            preset.reset();
            LOG(ERROR) << "Exception in CreatePreset";
        }
        return false;
    }

    // Needs the preset that CreatePreset made. If reading the stream information throws, the
    // half-prepared item is dropped, so item is set only after full success.
    bool CreateAndInitItem()
    {
        try {
            item = std::make_unique<DataItem>(source, preset);
            item->ExtractStreamsInfo();
            return true;
        } catch (const Zelmar::Exception& error) {
            item.reset();
            LOG(ERROR) << "Exception in CreateAndInitItem"
                       << " : " << boost::diagnostic_information(error);
        } catch (...) {
            item.reset();
            LOG(ERROR) << "Exception in CreateAndInitItem";
        }
        return false;
    }
};

AIUpscalingMediaInfoController::AIUpscalingMediaInfoController()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->owner = &m_observers;
}

AIUpscalingMediaInfoController::~AIUpscalingMediaInfoController() = default;

void AIUpscalingMediaInfoController::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingMediaInfoController::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingMediaInfoController::SetSourcePath(const ioPath& path)
{
    // With the error_code overload a path that cannot be examined counts as no regular file
    // instead of throwing. Such a path, like an empty one or a folder, is ignored and source keeps
    // its value.
    boost::system::error_code error;
    if (!path.empty() && boost::filesystem::is_regular_file(path.native(), error)) {
        m_impl->source = path;
    }
}

// Runs the steps in order and ends in exactly one kind of notification: OnItemCreated on success,
// or OnError with the code of the first step that failed.
void AIUpscalingMediaInfoController::CreateItem()
{
    m_impl->ClearFormatInfo();
    if (m_impl->source.empty()) {
        m_observers.Notify(&Observer::OnError, Observer::NoFile);
        return;
    }
    if (!m_impl->InitFormatInfo()) {
        m_observers.Notify(&Observer::OnError, Observer::FormatInfoFailed);
        return;
    }
    if (m_impl->videoCodecs.empty() && m_impl->format) {
        m_observers.Notify(&Observer::OnError, Observer::NoUsableVideoStream);
        return;
    }
    if (!m_impl->CreatePreset()) {
        m_observers.Notify(&Observer::OnError, Observer::PresetFailed);
        return;
    }
    if (!m_impl->CreateAndInitItem()) {
        m_observers.Notify(&Observer::OnError, Observer::ItemFailed);
        return;
    }
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    // Ownership moves from Impl to the shared pointer, so the next run cannot touch an item
    // already handed out. The controller keeps no reference to it or to the proxy.
    proxy->SetItem(std::shared_ptr<DataItem>(m_impl->item.release()));
    m_observers.Notify(&Observer::OnItemCreated, std::shared_ptr<Entities::IItem>(proxy));
}

std::vector<std::string> AIUpscalingMediaInfoController::GetFileGroups()
{
    return { Conf::IFormatFile::GROUP_ALL_VIDEO, Conf::IFormatFile::GROUP_ALL_AUDIO,
        Conf::IFormatFile::GROUP_ALL_IMAGES };
}

// The lambda captures nothing, so it stays usable after the controller is gone. Without a "core"
// domain the text comes back untranslated.
std::function<std::string(const std::string&)> AIUpscalingMediaInfoController::GetTranslateFunctor()
{
    return [](const std::string& text) {
        const auto domain = Core::GetLocalizationManagerForDomain("core");
        return domain ? domain->Translate(text) : text;
    };
}

std::function<std::vector<std::string>(const std::string&)>
AIUpscalingMediaInfoController::GetFormatExtensionListFunctor()
{
    return [](const std::string& group) { return Conf::GetSupportedFormatExtensions(group); };
}

std::function<std::string(const std::string&)> AIUpscalingMediaInfoController::GetFormatExtensionTipFunctor()
{
    return [](const std::string& group) { return Conf::GetFormatExtentionTip(group); };
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
