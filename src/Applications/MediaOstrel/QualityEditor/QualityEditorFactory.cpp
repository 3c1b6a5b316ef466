#include "QualityEditor/QualityEditorFactory.h"

#include "QualityEditor/Video/VideoQualityController.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"
#include "QualityEditor/Video/VideoQualityMediator.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"

namespace Zelmar {
namespace Ostrel {

QualityEditorFactory::QualityEditorFactory(
    IDataItemSourceChangeable* source, std::uint32_t itemUid, QObject* receiver, QObject* parent)
    : QObject(parent)
    , m_itemUid(itemUid)
{
    auto controller = std::make_shared<VideoQualityController>(source);
    controller->SetItem(itemUid);
    if (!controller->HasItem()) {
        return;
    }
    m_controller = controller;
    m_editor = QSharedPointer<VideoQualityEditorWidget>(new VideoQualityEditorWidget, &QObject::deleteLater);
    m_editor->setObjectName("MediaOstrel_MainForm_Items_Item_VideoQualityEditor");
    m_mediator = std::make_unique<VideoQualityMediator>(m_controller, m_editor, receiver);
}

QualityEditorFactory::~QualityEditorFactory()
{
    m_mediator.reset();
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

std::vector<std::uint32_t> ApplyBitrateToItems(
    IDataItemSourceChangeable& source, std::uint32_t fromUid, const std::vector<std::uint32_t>& uids)
{
    std::vector<std::uint32_t> changed;
    const std::shared_ptr<DataItem> from = source.GetItem(fromUid);
    if (!from) {
        return changed;
    }
    const TrimmedPreset edited = from->GetTrimmedPreset();
    const Core::Property codec = edited.GetMainStreamEncoderSettings();
    const std::string mode = edited.GetBitrateMode();
    const bool vbr = mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR;
    const std::string& key = vbr ? Conf::IFormatCodec::TAG_QUALITY : Conf::IFormatCodec::TAG_BITRATE;
    if (!edited.modified || !codec.ChildExists(key)) {
        return changed;
    }
    const std::int64_t value = codec.Child(key).GetInt64();
    for (std::uint32_t uid : uids) {
        const std::shared_ptr<DataItem> item = uid == fromUid ? nullptr : source.GetItem(uid);
        if (!item || (item->GetVideoStreamsInfo().empty() && item->GetAudioStreamsInfo().empty())) {
            continue;
        }
        TrimmedPreset preset = item->GetTrimmedPreset();
        const std::string& format = preset.formatId;
        if (!preset.HasBitrateMode() || format == Conf::IFormatFile::FORMAT_GIF
            || OstrelCore::IsImageFormat(format, Conf::ExcludeAnimatedImages)) {
            continue;
        }
        // A video rate means nothing to an audio-only output, and the other way round.
        if ((preset.videoStreams.Count() > 0) != (edited.videoStreams.Count() > 0)) {
            continue;
        }
        if (vbr) {
            const Core::Property target = preset.GetMainStreamEncoderSettings();
            const std::string codecId = target.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
                ? target.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString()
                : std::string();
            if (DefaultVBRQualityTable().count(codecId) == 0) {
                continue;
            }
            preset.SetVBR(value);
            if (edited.GetVBRQuality()) {
                preset.SetVBRQuality(*edited.GetVBRQuality());
            }
        } else {
            preset.SetCBR(value);
        }
        item->SetTrimmedPreset(preset);
        source.NotifyItemChanged(uid);
        changed.push_back(uid);
    }
    return changed;
}

} // namespace Ostrel
} // namespace Zelmar
