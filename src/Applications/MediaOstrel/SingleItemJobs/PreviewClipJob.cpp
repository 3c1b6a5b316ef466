/*
 * Turns a list item into a short preview item by cloning it, limiting the clone's duration and
 * giving it a new output path. An item that is already short enough keeps its own cut settings.
 */
#include "SingleItemJobs/PreviewClipJob.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <QString>

#include <limits>

namespace Zelmar {
namespace Ostrel {

namespace {

// The preset's extension takes the place of whatever follows the name's last dot.
QString WithExtension(const QString& name, const std::string& extension)
{
    // With "mp4" or ".mp4", "Preview film.avi" becomes "Preview film.mp4"; with an empty extension
    // it becomes "Preview film".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    if (extension.empty()) {
        return base;
    }
    const QString suffix = QString::fromStdString(extension);
    return suffix.startsWith(QLatin1Char('.')) ? base + suffix : base + QLatin1Char('.') + suffix;
}

} // namespace

std::shared_ptr<DataItem> PreviewClipJob::MakeOutputItem(const std::shared_ptr<DataItem>& item)
{
    if (!item) {
        return nullptr;
    }
    std::shared_ptr<DataItem> clone = item->Clone(true);
    const avTime outputDuration = clone->GetDestinationDuration(true);
    if (outputDuration > m_clipDuration) {
        const Proc::ModelItemWithStreamsPtr model = clone->GetModelItemWithStreams();
        auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
            model->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
        if (cut && cut->IsEnabled()) {
            // The user's cut is shortened rather than replaced. The output's end is a time in the
            // result, so it is mapped back to source time first.
            cut->CutToDuration(m_clipDuration, cut->Result2Source(outputDuration));
        } else {
            // A missing or disabled cut is replaced by a new one that begins at 0.
            model->SetSettings(std::make_shared<Proc::SettingsFilterCutController>(
                0, m_clipDuration, std::numeric_limits<avTime>::min(), false));
        }
    }

    const QString name = tr("%1 %2").arg(tr("Preview"), QString::fromStdString(clone->GetTitle()));
    std::string extension;
    // Without a preset the extension stays empty, and the name just loses its suffix.
    if (const Conf::IPresetPtr preset = clone->GetPreset()) {
        extension = preset->GetFileExtension();
    }
    const ioPath folder = clone->GetDestinationPath().parent_path();
    clone->SetDestinationPath(folder / ioPath(WithExtension(name, extension).toUtf8().toStdString()));
    return clone;
}

} // namespace Ostrel
} // namespace Zelmar
