/*
 * Turns a click on the panel's save button into a transcoder run and brings the outcome back to
 * the panel. Save works on a clone of the item that carries the shown segments, checks that its
 * streams can be copied, picks a free path and starts the transcoder, whose callbacks pass through
 * the forwarder to OnFinished. m_running ties this together: it is set just before the start,
 * cleared only in OnFinished, and blocks a second save and the clearing of effects in between. The
 * buttons do not follow edits by themselves, so Refresh must be called after the item or its
 * segments change.
 */
#include "Effect/SettingsWidgets/LosslessSaveHost.h"

#include "Constants/EffectKeys.h"
#include "Effect/AppliedEffects.h"
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"
#include "SingleItemJobs/LosslessSaveJob.h"
#include "Utils/ProgressButton.h"
#include "base/FilePath/FileHelpers.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/TranscodingFeatures.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// Every stream the item keeps goes into its output format as it is, whatever frame size, rates
// and channels that format's preset gives a conversion.
bool CanSaveWithoutConverting(const DataItem& item)
{
    // Without a preset there is no output format to check the streams against, so the answer is
    // no.
    const Conf::IPresetPtr preset = item.GetPreset();
    return preset && OstrelCore::StreamCopyCheck::CanKeepStreamsInto(item, *preset);
}

} // namespace

LosslessSaveHost::LosslessSaveHost(Ostrel::ItemLosslessSaverWidget* panel, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
    , m_forwarder(std::make_unique<Util::FunctorExecutionForwarder>())
    , m_transcoder(std::make_unique<Transcoder>())
{
    // The save copies; it never converts a stream to what the output preset would make of it.
    m_transcoder->SetKeepStreams(true);
    connect(m_panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveRequested, this, &LosslessSaveHost::Save);
    connect(m_panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveAborted, this, &LosslessSaveHost::Abort);
    connect(m_panel, &Ostrel::ItemLosslessSaverWidget::ClearAllEffectsRequested, this, &LosslessSaveHost::ClearEffects);
    // The panel's language changes reach its host too: the texts it gives are set again.
    m_panel->installEventFilter(this);
    // The host has no item yet, so this first Refresh disables both buttons until SetItem brings
    // one.
    Retranslate();
    Refresh();
}

void LosslessSaveHost::Retranslate()
{
    m_panel->SetClearAllEffectsToolTip(tr("Clear all effects"));
    m_panel->SetHintToolTip(tr("The file's streams are copied as they are, into the format of its output: this "
                               "works while no effect is applied, the output format keeps the file's codecs and "
                               "the kept part starts and ends on key frames."));
}

bool LosslessSaveHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    // The base class returns false, so the panel still gets the event and renews its own texts.
    return QObject::eventFilter(watched, event);
}

LosslessSaveHost::~LosslessSaveHost()
{
    // The transcoder waits for its run when it goes, so no callback reaches the forwarder later.
    m_transcoder.reset();
}

void LosslessSaveHost::SetItem(const std::shared_ptr<DataItem>& item)
{
    // A save in progress is not stopped by a change of item, even to null: m_running keeps its
    // button enabled so that it can still be canceled.
    m_item = item;
    Refresh();
}

std::map<std::string, std::set<std::string>> LosslessSaveHost::OtherToolGroups() const
{
    std::map<std::string, std::set<std::string>> groups;
    if (m_item) {
        groups = Ostrel::FindAppliedEffectGroups(*m_item);
        // Trimming is what this save is meant to keep, so its group neither enables the clear
        // button nor appears in the question.
        groups.erase(Keys::GROUP_TRIM);
    }
    return groups;
}

std::shared_ptr<DataItem> LosslessSaveHost::ItemAsShown() const
{
    if (!m_item) {
        return nullptr;
    }
    std::vector<Ostrel::Entities::CutInterval> segments
        = m_segments ? m_segments() : std::vector<Ostrel::Entities::CutInterval>();
    // The page's segments win over the item's. If the page shows two and the item holds one, the
    // two are kept. If both are empty, the clone's intervals are reset below.
    if (segments.empty()) {
        segments = m_item->GetCutIntervals();
    }
    // A copy: the working copy of the trim page keeps its own state while the page is open.
    std::shared_ptr<DataItem> shown = m_item->Clone(true);
    if (segments.empty()) {
        shown->ResetCutIntervals();
    } else {
        shown->SetCutIntervals(segments);
    }
    return shown;
}

void LosslessSaveHost::Refresh()
{
    const std::shared_ptr<DataItem> shown = ItemAsShown();
    const bool copyable = shown && CanSaveWithoutConverting(*shown);
    // During a save the button serves to cancel, so it stays enabled whatever the item now looks
    // like.
    m_panel->SetLosslessSaveEnabled(m_running || copyable);
    m_panel->SetClearAllEffectsEnabled(!m_running && !OtherToolGroups().empty());
}

void LosslessSaveHost::Save()
{
    const std::shared_ptr<DataItem> shown = ItemAsShown();
    // Checked again because the item or the page's segments may have changed since the last
    // Refresh enabled the button.
    if (m_running || !shown || !CanSaveWithoutConverting(*shown)) {
        return;
    }
    Ostrel::LosslessSaveJob job(Keys::FILTER_CUT_CONTROLLER);
    const std::shared_ptr<DataItem> output = job.MakeOutputItem(shown);
    if (!output) {
        return;
    }
    // Beside the usual output with the output format's extension, never over a file.
    const Conf::IPresetPtr preset = output->GetPreset();
    std::string extension = preset ? preset->GetFileExtension() : std::string();
    // The preset's extension comes first, then that of the item's own destination. A missing dot
    // is added because the extension is simply appended to the path: "mp4" turns out/clip into
    // out/clip.mp4.
    if (extension.empty()) {
        extension = m_item->GetDestinationPath().extension().ToUtf8();
    }
    if (!extension.empty() && extension.front() != '.') {
        extension.insert(extension.begin(), '.');
    }
    ioPath path = ioPath::FromUtf8(output->GetDestinationPath().ToUtf8() + extension);
    // The output folder is made the first time something is written into it, as a batch does.
    const QString folder = QFileInfo(QString::fromStdString(path.ToUtf8())).absolutePath();
    // mkpath also succeeds when the folder already exists, so false means that it could not be
    // made.
    if (!QDir().mkpath(folder)) {
        LOG(ERROR) << "The output folder cannot be made";
        OnFailedToStart(tr("The output folder %1 cannot be made.").arg(folder));
        return;
    }
    try {
        // The call may change the path, so the output item is given its destination only
        // afterwards.
        Core::UpdateFilePathIfExist(nullptr, false, extension, &path);
    } catch (const std::exception& error) {
        LOG(ERROR) << "No free name for the saved file: " << error.what();
        OnFailedToStart(tr("The file could not be saved without converting."));
        return;
    }
    output->SetDestinationPath(path);
    output->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
    if (!m_transcoder->ReadyToStart()) {
        LOG(ERROR) << "The lossless save's transcoder is busy";
        OnFailedToStart(tr("The file could not be saved without converting."));
        return;
    }
    m_transcoder->SetOverwriteExistingFiles(false);
    m_transcoder->SetTranscondingResultCallback([this](const Transcoder::TranscondingResult& result) {
        // The two flags are copied out because the result is only a reference, while the forwarded
        // function may run after this callback has returned.
        const bool aborted = result.aborted;
        const bool success = result.success;
        m_forwarder->Forward([this, aborted, success] { OnFinished(aborted, success); });
    });
    m_transcoder->SetTotalProgressCallback([this](int percent, int) {
        m_forwarder->Forward([this, percent] {
            // A progress report can arrive after the save has ended, and would then fill the bar
            // that OnFinished has just emptied.
            if (m_running) {
                m_panel->SetProgress(percent);
            }
        });
    });
    // Set before Start, since OnFinished and the progress handler ignore whatever reaches them
    // while this is false.
    m_running = true;
    m_output = path;
    m_panel->SetProgress(0);
    m_panel->SetProgressEnabled(true);
    Refresh();
    try {
        m_transcoder->Start({ output });
    } catch (const std::exception&) {
        LOG(ERROR) << "The lossless save did not start: " << boost::current_exception_diagnostic_information();
        // OnFinished puts the panel back and clears m_running, so a result that still arrives for
        // this run is ignored.
        OnFinished(false, false);
    }
}

void LosslessSaveHost::Abort()
{
    if (m_running) {
        // Only the stop is requested here. The panel and m_running stay as they are until
        // OnFinished runs.
        m_transcoder->Stop();
    }
}

void LosslessSaveHost::OnFinished(bool aborted, bool success)
{
    if (!m_running) {
        return;
    }
    // Cleared before Refresh, which reads it to set both buttons. m_lastOutput changes only after
    // a real save, so a failed or stopped one leaves the earlier path in place.
    m_running = false;
    m_panel->SetProgressEnabled(false);
    m_panel->SetProgress(0);
    const bool saved = success && !aborted;
    if (saved) {
        m_lastOutput = m_output;
    }
    Refresh();
    const QString output = QString::fromStdString(m_output.ToUtf8());
    // Sent before the message, because the default message box blocks until it is closed and
    // listeners would otherwise wait for it.
    emit SaveFinished(saved, saved ? output : QString());
    // A stopped save was the person's own choice: only an end they did not ask for is told.
    if (!aborted) {
        Tell(saved ? tr("The kept part was saved without converting as:\n%1").arg(output)
                   : tr("The file could not be saved without converting."),
            !saved);
    }
}

void LosslessSaveHost::OnFailedToStart(const QString& why)
{
    // These failures come before m_running is set, when OnFinished would return at once, so they
    // are reported here. The panel shows no progress yet and needs no reset.
    emit SaveFinished(false, QString());
    Tell(why, true);
}

void LosslessSaveHost::Tell(const QString& text, bool failed)
{
    const QString title = tr("Save without converting");
    if (m_alert) {
        m_alert(title, text, failed);
    } else if (failed) {
        QMessageBox::warning(m_panel->window(), title, text);
    } else {
        QMessageBox::information(m_panel->window(), title, text);
    }
}

void LosslessSaveHost::ClearEffects()
{
    const std::map<std::string, std::set<std::string>> groups = OtherToolGroups();
    if (!m_item || groups.empty() || m_running) {
        return;
    }
    QStringList names;
    std::set<std::string> tools;
    // The question lists groups by display name, or by raw key if there is none, while the removal
    // needs tool ids. The ids of all groups are merged into one set, so an id found in two groups
    // is passed once.
    for (const auto& [group, ids] : groups) {
        const QString name = EffectGroupDisplayName(QString::fromStdString(group));
        names << (name.isEmpty() ? QString::fromStdString(group) : name);
        tools.insert(ids.begin(), ids.end());
    }
    if (m_panel->AskToResetEffects(names) != QMessageBox::Ok || !m_remove) {
        return;
    }
    m_remove(m_item->GetUid(), tools);
    Refresh();
}

} // namespace Zelmar
