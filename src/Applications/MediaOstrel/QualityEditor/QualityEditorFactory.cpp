/*
 * Picks the quality editor that suits an item's preset, builds the controller, widget and mediator
 * behind it, and copies an edited rate from one item to others. The constructor settles the kind
 * first, makes the controller from the same uid, then hands controller and widget to a mediator
 * together with the receiver. CreateController does its part without a widget, and
 * ApplyBitrateToItems needs neither controller nor widget: it reads and writes presets straight
 * through the source. Items are looked up by uid, and an unknown uid is passed over without an
 * error.
 */
#include "QualityEditor/QualityEditorFactory.h"

#include "QualityEditor/Audio/AudioQualityController.h"
#include "QualityEditor/Audio/AudioQualityEditorWidget.h"
#include "QualityEditor/Audio/AudioQualityMediator.h"
#include "QualityEditor/Image/ImageQualityController.h"
#include "QualityEditor/Image/ImageQualityEditorWidget.h"
#include "QualityEditor/Image/ImageQualityMediator.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"
#include "QualityEditor/Video/VideoQualityMediator.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/PresetKinds.h"

namespace Zelmar {
namespace Ostrel {

QualityEditorFactory::ItemKind QualityEditorFactory::GetItemKind(
    IDataItemSourceChangeable& source, std::uint32_t itemUid)
{
    const std::shared_ptr<DataItem> item = source.GetItem(itemUid);
    if (!item) {
        return ItemKind::Video;
    }
    const TrimmedPreset preset = item->GetTrimmedPreset();
    // Both tests must hold: an image preset whose quality cannot be modified falls through, and
    // ends as Video unless it also counts as audio.
    if (Utils::IsImagePreset(preset) && Utils::IsModyfiableImagePreset(preset)) {
        return ItemKind::Image;
    }
    if (Utils::IsAudioPreset(preset)) {
        return ItemKind::Audio;
    }
    return ItemKind::Video;
}

std::shared_ptr<IQualityController> QualityEditorFactory::CreateController(
    IDataItemSourceChangeable& source, std::uint32_t itemUid)
{
    const std::shared_ptr<DataItem> item = source.GetItem(itemUid);
    // GetItemKind answers Video for an unknown uid, so the item has to be checked here first;
    // otherwise such a uid would get a video controller.
    if (!item) {
        return nullptr;
    }
    switch (GetItemKind(source, itemUid)) {
    case ItemKind::Image:
        // The picture controller takes the item itself at construction. The audio and video
        // controllers get only the source, so SetItem must follow before they are handed out.
        return std::make_shared<ImageQualityController>(&source, item);
    case ItemKind::Audio: {
        auto controller = std::make_shared<AudioQualityController>(&source);
        controller->SetItem(itemUid);
        return controller;
    }
    case ItemKind::Video:
        break;
    }
    auto controller = std::make_shared<VideoQualityController>(&source);
    controller->SetItem(itemUid);
    return controller;
}

QualityEditorFactory::QualityEditorFactory(
    IDataItemSourceChangeable* source, std::uint32_t itemUid, QObject* receiver, QObject* parent)
    : QObject(parent)
    , m_itemUid(itemUid)
{
    // After this early return m_itemUid is set and m_kind is still Video, just as for a real video
    // item; only the empty controller, which IsValid tests, tells the two apart.
    if (!source || !source->GetItem(itemUid)) {
        return;
    }
    m_kind = GetItemKind(*source, itemUid);
    m_controller = CreateController(*source, itemUid);
    switch (m_kind) {
    case ItemKind::Image: {
        // With deleteLater as the deleter, the widget is destroyed from the event loop and not at
        // the moment the last reference goes, so a handler of the widget that is still running can
        // return first.
        QSharedPointer<ImageQualityEditorWidget> editor(new ImageQualityEditorWidget, &QObject::deleteLater);
        editor->setObjectName("MediaOstrel_MainForm_Items_Item_ImageQualityEditor");
        m_editor = editor;
        // The kind is worked out here and again in CreateController, from the same preset, so the
        // controller has the class this cast expects. A kind added to one switch and not to the
        // other would pass a null controller to the mediator.
        m_mediator = std::make_unique<ImageQualityMediator>(
            std::dynamic_pointer_cast<ImageQualityController>(m_controller), editor, receiver);
        break;
    }
    case ItemKind::Audio: {
        QSharedPointer<AudioQualityEditorWidget> editor(new AudioQualityEditorWidget, &QObject::deleteLater);
        editor->setObjectName("MediaOstrel_MainForm_Items_Item_AudioQualityEditor");
        m_editor = editor;
        m_mediator = std::make_unique<AudioQualityMediator>(
            std::dynamic_pointer_cast<AudioQualityController>(m_controller), editor, receiver);
        break;
    }
    case ItemKind::Video: {
        QSharedPointer<VideoQualityEditorWidget> editor(new VideoQualityEditorWidget, &QObject::deleteLater);
        editor->setObjectName("MediaOstrel_MainForm_Items_Item_VideoQualityEditor");
        m_editor = editor;
        m_mediator = std::make_unique<VideoQualityMediator>(
            std::dynamic_pointer_cast<VideoQualityController>(m_controller), editor, receiver);
        break;
    }
    }
}

// Defined where IQualityEditorMediator is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete one. The mediator goes first because it was given the
// controller and the editor; m_editor is released after the body, with the other members.
QualityEditorFactory::~QualityEditorFactory()
{
    m_mediator.reset();
    m_controller.reset();
}

bool QualityEditorFactory::IsValid() const
{
    return m_controller != nullptr;
}

QWidget* QualityEditorFactory::GetEditor() const
{
    return m_editor.data();
}

IQualityController* QualityEditorFactory::GetController() const
{
    return m_controller.get();
}

// A dynamic_cast of a null pointer gives null, so this getter and the two below can also be called
// when IsValid is false.
VideoQualityController* QualityEditorFactory::GetVideoController() const
{
    return dynamic_cast<VideoQualityController*>(m_controller.get());
}

AudioQualityController* QualityEditorFactory::GetAudioController() const
{
    return dynamic_cast<AudioQualityController*>(m_controller.get());
}

ImageQualityController* QualityEditorFactory::GetImageController() const
{
    return dynamic_cast<ImageQualityController*>(m_controller.get());
}

// Reads the edited preset once, then changes a copy of each target's preset and stores it only if
// it came out different. With fromUid 7 and uids 7, 8 and 9, where 9 already has the same
// settings, 7 is skipped, 8 is changed and 9 compares equal, so the result holds 8 alone.
std::vector<std::uint32_t> ApplyBitrateToItems(
    IDataItemSourceChangeable& source, std::uint32_t fromUid, const std::vector<std::uint32_t>& uids)
{
    std::vector<std::uint32_t> changed;
    const std::shared_ptr<DataItem> from = source.GetItem(fromUid);
    if (!from) {
        return changed;
    }
    const TrimmedPreset edited = from->GetTrimmedPreset();
    if (!edited.modified) {
        return changed;
    }
    const Core::Property codec = edited.GetMainStreamEncoderSettings();
    const std::string mode = edited.GetBitrateMode();
    const bool vbr = mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR;
    // The number sits under the quality key for VBR and under the bitrate key for CBR. With
    // another mode, or without that key, hasRate is false and the 0 in value is never written to a
    // target.
    const std::string& key = vbr ? Conf::IFormatCodec::TAG_QUALITY : Conf::IFormatCodec::TAG_BITRATE;
    const bool hasRate = (vbr || mode == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR) && codec.ChildExists(key);
    const std::int64_t value = hasRate ? codec.Child(key).GetInt64() : 0;
    const std::string fromCodec = codec.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
        ? codec.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString()
        : std::string();
    // Rebuilt from the underlying preset as the yardstick for edited: a sample rate or channel
    // count that differs between the two is what counts as changed.
    const TrimmedPreset original(edited.GetPreset());
    const bool fromImage = Utils::IsModyfiableImagePreset(edited);
    const bool fromAudio = !fromImage && Utils::IsAudioPreset(edited);
    for (std::uint32_t uid : uids) {
        // The edited item gets a null pointer instead of a lookup, so the one check below skips it
        // along with unknown uids.
        const std::shared_ptr<DataItem> item = uid == fromUid ? nullptr : source.GetItem(uid);
        if (!item) {
            continue;
        }
        TrimmedPreset preset = item->GetTrimmedPreset();
        const TrimmedPreset before = preset;
        if (fromImage) {
            // A picture's quality means something only to another still picture.
            if (!Utils::IsModyfiableImagePreset(preset) || item->GetVideoStreamsInfo().empty() || !vbr || !hasRate) {
                continue;
            }
            preset.SetVBR(value);
            preset.SetVBRQuality(edited.GetVBRQuality().value_or(DefaultVBRQuality));
        } else {
            if (item->GetVideoStreamsInfo().empty() && item->GetAudioStreamsInfo().empty()) {
                continue;
            }
            const std::string& format = preset.formatId;
            if (format == Conf::IFormatFile::FORMAT_GIF
                || OstrelCore::IsImageFormat(format, Conf::ExcludeAnimatedImages)) {
                continue;
            }
            // A video rate means nothing to an audio-only output, and the other way round.
            if ((preset.videoStreams.Count() > 0) != (edited.videoStreams.Count() > 0)) {
                continue;
            }
            const Core::Property target = preset.GetMainStreamEncoderSettings();
            const std::string codecId = target.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
                ? target.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString()
                : std::string();
            // A lossless target is not skipped as a whole: it takes no rate, but can still get the
            // sample rate and channels further down.
            const bool lossless = fromAudio && AudioQualityController::IsLosslessCodec(codecId);
            if (hasRate && preset.HasBitrateMode() && !lossless) {
                // CBR is copied whatever the target's codec, VBR only where the codec takes it.
                // For audio, Vorbis to Vorbis compares true with true and passes, two other VBR
                // codecs compare false with false and pass, and Vorbis to another codec compares
                // false with true and is dropped.
                if (!vbr) {
                    preset.SetCBR(value);
                } else if (fromAudio ? AudioQualityController::IsVBRCodec(codecId)
                            && (codecId == Conf::IFormatCodecAudio::CODEC_ID_VORBIS)
                                == (fromCodec == Conf::IFormatCodecAudio::CODEC_ID_VORBIS)
                                     : DefaultVBRQualityTable().count(codecId) > 0) {
                    // Vorbis's scale runs the other way: only an output of the same direction
                    // takes the number as it is.
                    preset.SetVBR(value);
                    // Without a quality in the edited preset the target keeps its own here,
                    // whereas a picture above gets the default.
                    if (edited.GetVBRQuality()) {
                        preset.SetVBRQuality(*edited.GetVBRQuality());
                    }
                }
            }
            // Only what the user changed travels: another preset's own rate stays its own.
            if (fromAudio && preset.audioStreams.Count() > 0) {
                if (edited.GetAudioSampleRate() != original.GetAudioSampleRate()) {
                    preset.SetAudioSampleRate(edited.GetAudioSampleRate());
                }
                if (edited.GetAudioChannels() != original.GetAudioChannels()) {
                    preset.SetAudioChannels(edited.GetAudioChannels());
                }
            }
        }
        if (preset == before) {
            continue;
        }
        // The preset is stored before the change is announced, so that whoever reacts to the
        // notification reads the new one.
        item->SetTrimmedPreset(preset);
        source.NotifyItemChanged(uid);
        changed.push_back(uid);
    }
    return changed;
}

} // namespace Ostrel
} // namespace Zelmar
