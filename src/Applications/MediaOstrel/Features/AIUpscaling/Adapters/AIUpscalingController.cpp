#include "Features/AIUpscaling/Adapters/AIUpscalingController.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "base/FilePath/FileHelpers.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <atomic>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

namespace {

using Observer = UseCases::IAIUpscalingControllerObserver;
using Observers = Core::EventHandlerList<Observer, Core::SyncExecutePolicy>;

// The settings sit under no owner: the tool is the only one to put a resizer on its item.
const std::string NoOwner;

std::vector<Proc::SettingsEditStreamPtr> VideoStreamsOf(Entities::IItem& item)
{
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    return model ? model->GetStreams(Proc::SettingsEditStream::KIND_VIDEO) : std::vector<Proc::SettingsEditStreamPtr>();
}

} // namespace

class AIUpscalingController::Impl {
public:
    explicit Impl(Observers* owner)
        : owner(owner)
    {
    }

    bool HasItem() const { return item && item->IsValid(); }

    void Start()
    {
        if (!HasItem()) {
            return;
        }
        // Not ready means a run of this transcoder is still going on: its result is still to
        // come, so the controller stays running.
        if (!transcoder.ReadyToStart()) {
            LOG(ERROR) << "Single item transcoder wasn't ready.";
            owner->Notify(&Observer::OnUpscalingFailed);
            return;
        }
        try {
            running = true;
            // The run's own item: the tool may be given another one before this run ends.
            const std::shared_ptr<DataItem> runItem = item->GetDataItem();
            // Only a file that this run could have made may be deleted when it fails; one that was
            // there before is the user's.
            const bool destinationExisted = Core::FileExists(runItem->GetDestinationPath());
            transcoder.SetTranscondingResultCallback([this, runItem, destinationExisted](
                                                         const Transcoder::TranscondingResult& result) {
                running = false;
                const bool aborted = result.aborted;
                forwarder.Forward(
                    [this, runItem, destinationExisted, aborted]() { Finish(*runItem, destinationExisted, aborted); });
            });
            transcoder.SetTotalProgressCallback([this](int percent, int remainingSeconds) {
                forwarder.Forward([this, percent, remainingSeconds]() {
                    owner->Notify(&Observer::OnUpscalingProgress, Zelmar::Progress { percent, 0, remainingSeconds });
                });
            });
            transcoder.Start({ runItem });
            owner->Notify(&Observer::OnUpscalingStarted);
        } catch (const std::exception& e) {
            running = false;
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            owner->Notify(&Observer::OnUpscalingFailed);
        }
    }

    void Finish(const DataItem& runItem, bool destinationExisted, bool aborted)
    {
        if (aborted) {
            owner->Notify(&Observer::OnUpscalingStopped);
            return;
        }
        owner->Notify(&Observer::OnUpscalingProgress, Zelmar::Progress { 100, 0, 0 });
        // A converted item may carry a warning (a stream of a damaged source left out); its file
        // is the result, not the remains of a failure.
        if (runItem.GetProcessingError().GetErrorCode() != 0 && runItem.GetStatus() != DataItemStatusConverted) {
            if (!destinationExisted) {
                Core::RemoveFile(runItem.GetDestinationPath());
            }
            owner->Notify(&Observer::OnUpscalingFailed);
            return;
        }
        owner->Notify(&Observer::OnUpscalingSucceeded);
    }

    void AddResizer()
    {
        if (!HasItem() || !settings) {
            return;
        }
        for (const Proc::SettingsEditStreamPtr& stream : VideoStreamsOf(*item)) {
            auto resizer = std::make_shared<Proc::SettingsResizer>();
            resizer->SetImplName(settings->implName);
            if (settings->implName == Proc::ImplNames::FFMPEG) {
                resizer->mode = 1;
                resizer->SetCustomScale(double(Entity::ScaleFactorToInt(settings->scaleFactor)));
            } else if (const auto* ai = dynamic_cast<const Entity::FrameExtractorSettingsAI*>(settings.get())) {
                if (ai->model.second.empty()) {
                    // The conversion then fails the item: the neural resizer cannot run without a model.
                    LOG(ERROR) << "Undefine ScaleFactor for Settings resize impl ONNXRT";
                } else {
                    resizer->SetNNMBinary(ai->model.second);
                }
            }
            stream->AddSettings(resizer, NoOwner);
        }
    }

    void RemoveResizer()
    {
        if (!HasItem()) {
            return;
        }
        for (const Proc::SettingsEditStreamPtr& stream : VideoStreamsOf(*item)) {
            stream->RemoveSettings(Proc::SettingsResizer::CLASS_ID, NoOwner);
        }
    }

    bool HasResizer()
    {
        if (!HasItem()) {
            return false;
        }
        for (const Proc::SettingsEditStreamPtr& stream : VideoStreamsOf(*item)) {
            if (std::dynamic_pointer_cast<Proc::SettingsResizer>(
                    stream->GetSettings(Proc::SettingsResizer::CLASS_ID, NoOwner))) {
                return true;
            }
        }
        return false;
    }

    Observers* const owner;
    // Declared before the transcoder, so that it outlives it: the transcoder's thread forwards
    // through it until the transcoder's destructor has stopped that thread.
    Util::FunctorExecutionForwarder forwarder;
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    std::atomic<bool> running { false };
    // Last: destroyed first, it ends the run and waits for its thread while the rest still exists.
    Transcoder transcoder;
};

AIUpscalingController::AIUpscalingController()
    : m_impl(std::make_unique<Impl>(&m_observers))
{
}

AIUpscalingController::~AIUpscalingController() = default;

void AIUpscalingController::RegisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingController::UnregisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingController::SetItem(const std::shared_ptr<Entities::IItem>& item)
{
    m_impl->item = item;
}

void AIUpscalingController::Reset()
{
    m_impl->item.reset();
    m_impl->settings.reset();
}

void AIUpscalingController::Start()
{
    m_impl->Start();
}

void AIUpscalingController::Stop()
{
    m_impl->transcoder.Stop();
}

bool AIUpscalingController::IsRunning()
{
    return m_impl->running;
}

void AIUpscalingController::AddResizer()
{
    m_impl->AddResizer();
}

void AIUpscalingController::RemoveResizer()
{
    m_impl->RemoveResizer();
}

bool AIUpscalingController::HasResizer()
{
    return m_impl->HasResizer();
}

void AIUpscalingController::SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    m_impl->settings = settings;
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
