/*
 * Prepares the output of a single-item save and handles the finished file. The clone carries its
 * rotation as metadata: the enabled transpose setting is turned into a tag in the trimmed preset,
 * and the output path is then renamed in the same folder. The effect key decides the job kind and
 * whether the saved file goes on to the shared storage.
 */
#include "SingleItemJobs/LosslessSaveJob.h"

#include "Constants/EffectKeys.h"
#include "IPC/FileStorageHolder.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TrimmedPreset.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"

#include <QString>

namespace Zelmar {
namespace Ostrel {

namespace {

// The rotation of the first video stream with an enabled quarter turn, as the tag's text; empty
// when there is none.
std::string RotationTag(const DataItem& item)
{
    for (const Proc::SettingsEditStreamPtr& stream : item.GetVideoStreams()) {
        for (const Proc::SettingsEditStream::Entry& entry : stream->GetAllSettings()) {
            const auto transpose = std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(entry.settings);
            if (!transpose || !transpose->IsEnabled()) {
                continue;
            }
            switch (transpose->GetRotation()) {
            case 1:
                return "90";
            case 2:
                return "180";
            case 3:
                return "270";
            default:
                return std::string();
            }
        }
    }
    return std::string();
}

} // namespace

LosslessSaveJob::LosslessSaveJob(std::string effectKey)
    : m_effectKey(std::move(effectKey))
{
}

int LosslessSaveJob::GetJobKind() const
{
    if (m_effectKey == EffectKeys::FILTER_CUT_CONTROLLER) {
        return 2;
    }
    if (m_effectKey == EffectKeys::GUI_EFFECT_ROTATE) {
        return 3;
    }
    return 0;
}

std::shared_ptr<DataItem> LosslessSaveJob::MakeOutputItem(const std::shared_ptr<DataItem>& item)
{
    if (!item) {
        return nullptr;
    }
    std::shared_ptr<DataItem> clone = item->Clone(true);

    const std::string rotation = RotationTag(*clone);
    if (!rotation.empty()) {
        // This is a local copy and metadata refers into it, so the tag reaches the clone only
        // through SetTrimmedPreset below.
        TrimmedPreset trimmed = clone->GetTrimmedPreset();
        Core::Property& metadata = trimmed.streamMetadata;
        // Child(0) needs an existing entry, so empty metadata first becomes an array with one
        // blank child.
        if (metadata.Count() == 0) {
            metadata.SetArrayType(true);
            metadata.AddChild(Core::Property(std::string()));
        }
        metadata.Child(0).SetChild(Conf::IFormatFile::TAG_ROTATION, rotation);
        clone->SetTrimmedPreset(trimmed);
    }

    // The name comes from the title, not from the old file name: with untranslated text,
    // "film.mp4" bound for /out is written to "/out/Single film.mp4".
    const QString name = tr("%1 %2").arg(tr("Single"), QString::fromStdString(clone->GetTitle()));
    clone->SetDestinationPath(clone->GetDestinationPath().parent_path() / ioPath(name.toUtf8().toStdString()));
    return clone;
}

void LosslessSaveJob::OnOutputSaved(const ioPath& output)
{
    // Output of a trim, or of any other key, is not added to the storage.
    if (m_effectKey != EffectKeys::GUI_EFFECT_ROTATE) {
        return;
    }
    if (const auto storage = FileStorageHolder::Instance().GetStorage()) {
        storage->AddFiles({ output });
    }
}

} // namespace Ostrel
} // namespace Zelmar
