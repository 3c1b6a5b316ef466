#include "Trial.h"
#include "Verdict.h"

#include "base/Exception/Exception.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "support/MediaProbe.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

namespace Zelmar {
namespace Fuzz {

namespace {

const char* StatusName(DataItemStatus status)
{
    switch (status) {
    case DataItemStatusReady:
        return "ready";
    case DataItemStatusCannotOpen:
        return "cannot open";
    case DataItemStatusDamaged:
        return "damaged";
    case DataItemStatusCopyProtected:
        return "copy protected";
    case DataItemStatusAnalyzing:
        return "still analysing";
    default:
        return "other";
    }
}

// How much of a file libavformat reads: the longest video or audio stream.
double ReadableSeconds(const std::string& path)
{
    const Test::ProbedFile probed = Test::MediaProbe::Probe(path);
    double seconds = 0.0;
    for (const Test::ProbedStream& stream : probed.streams) {
        if (stream.type == "video" || stream.type == "audio") {
            seconds = std::max(seconds, stream.seconds);
        }
    }
    return seconds;
}

class Recorder {
public:
    explicit Recorder(std::string path)
        : m_path(std::move(path))
    {
    }
    TrialReport& operator*() { return m_report; }
    TrialReport* operator->() { return &m_report; }
    // Written at once, so that the harness knows the stage when the process dies in it.
    void Stage(const std::string& stage)
    {
        m_report.stage = stage;
        std::ofstream(m_path, std::ios::trunc) << m_report.Serialise() << std::flush;
    }

private:
    std::string m_path;
    TrialReport m_report;
};

DataItemPtr Analyse(const TrialOptions& options, const Conf::IPresetPtr& preset)
{
    auto item = std::make_shared<DataItem>(ioPath(options.input), preset);
    if (options.disc) {
        // The file list opens a folder as a disc and makes an item of each title; the first will do.
        std::unique_ptr<DvdReader> reader;
        try {
            reader = std::make_unique<DvdReader>(ioPath(options.input));
        } catch (const Core::IOException&) {
            item->SetStatus(DataItemStatusCannotOpen);
            return item;
        }
        if (reader->GetTitles().empty()) {
            item->SetStatus(DataItemStatusCannotOpen);
            return item;
        }
        item->SetDVDTitle(reader->GetTitles().front().number, reader->GetVolumeName());
    }
    try {
        item->ExtractStreamsInfo();
    } catch (const Core::IOException&) {
        // The status tells why.
    }
    return item;
}

} // namespace

int RunTrial(const TrialOptions& options)
{
    Recorder report(options.reportPath);
    try {
        report.Stage("probe");
        auto storage = ClientAPI::PresetStorage::Create();
        storage->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
        const Conf::IPresetPtr preset = storage->GetPreset(options.presetId);
        if (!preset) {
            report->exception = "the catalogue has no preset " + options.presetId;
            report.Stage("probe");
            return 4;
        }
        const DataItemPtr item = Analyse(options, preset);
        report->probeStatus = StatusName(item->GetStatus());

        if (item->GetStatus() == DataItemStatusReady) {
            report->converted = true;
            report.Stage("convert");
            item->SetDestinationPath(ioPath(options.outputFolder) / ioPath("output." + preset->GetFileExtension()));
            if (options.copy) {
                item->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
            }
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            Transcoder::TranscondingResult result;
            {
                Transcoder transcoder;
                transcoder.SetTemporaryDir(ioPath(options.temporaryFolder));
                transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& reported) {
                    std::lock_guard<std::mutex> lock(mutex);
                    result = reported;
                    finished = true;
                    done.notify_all();
                });
                transcoder.Start({ item });
                // No bound here: the harness kills a trial that runs past its time limit.
                std::unique_lock<std::mutex> lock(mutex);
                done.wait(lock, [&] { return finished; });
            }
            report->success = result.success;
            for (const ioPath& output : result.outputs) {
                report->outputs.push_back(output.ToUtf8());
            }
        }

        report.Stage("measure");
        if (report->success && !report->outputs.empty()) {
            report->outputSeconds = ReadableSeconds(report->outputs.front());
            // A disc's length comes from its IFO tables, which the mutant may have damaged too:
            // only files are judged by what libavformat reads of them.
            report->sourceSeconds = options.disc ? 0.0 : ReadableSeconds(options.input);
        }
        report.Stage("done");
        return 0;
    } catch (const std::exception& error) {
        report->exception = error.what();
    } catch (...) {
        report->exception = "an exception of unknown type";
    }
    report.Stage(report->stage);
    return 4;
}

} // namespace Fuzz
} // namespace Zelmar
