/*
 * Runs the upscaling tool by reacting to events from the window, file opener, frame viewer,
 * conversion controller and optional start button. A chosen file becomes an item that the viewer
 * and the controller share; each change of time or scale factor then requests a source frame,
 * followed by a processed one. Starting a run fixes the output path first, and the reports of the
 * run bring the window back to rest. The window stays busy while frames or a run are in progress,
 * and a close requested in that time is remembered until the work ends. Releasing the item must
 * come before resetting the settings.
 */
#include "Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingWindowState.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenter.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingMediaInfoController.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingMessagePresenter.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingSettingsManager.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"
#include "Features/AIUpscaling/Utils/Utils.h"
#include "Utils/IFileStorage.h"
#include "app/AppFramework/ApplicationContext.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "base/FilePath/FileHelpers.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerControllerObserver.h"

#include <QImage>

#include <boost/filesystem.hpp>
#include <glog/logging.h>

#include <map>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

namespace {

using Size = std::pair<unsigned, unsigned>;

// One side over its limit is enough; a size exactly at the limits is still accepted.
bool IsTooBig(const Size& size)
{
    return size.first > AIUpscalingInteractor::MaxOutputWidth || size.second > AIUpscalingInteractor::MaxOutputHeight;
}

// Inputs from 1920x1080 on (the width decides, the height only at exactly 1920) take longer.
bool IsAboveRecommended(const Size& size)
{
    // Pairs compare by width first: 1921x100 is above, 1920x1079 is not, and neither is an upright
    // 1080x1920.
    return size >= Size(1920, 1080);
}

bool FolderExists(const ioPath& folder)
{
    // With an error code the check does not throw on an unreachable path; it simply counts as no
    // folder.
    boost::system::error_code error;
    return !folder.empty() && boost::filesystem::is_directory(folder.native(), error);
}

} // namespace

class AIUpscalingInteractor::Impl : public IAIUpscalingControllerObserver,
                                    public IAIUpscalingMediaInfoControllerObserver,
                                    public IAIUpscalingWindowPresenterObserver,
                                    public Ostrel::UseCases::IFrameViewerControllerObserver,
                                    public IAIUpscalingButtonPresenterObserver {
public:
    // Both requests of a preview use this time, first for the source frame and then for the
    // processed one.
    std::int64_t previewTime = 0;
    Entity::ScaleFactor scaleFactor = Entity::ScaleFactor2x;
    std::shared_ptr<Entities::IItem> item;
    // May be empty or name a folder that does not exist; BuildOutputPath settles that just before
    // a run.
    ioPath outputFolder;
    // A factor without an entry here falls back to defaultSettings. Only 2x and 4x are ever
    // loaded, so 8x always uses the plain resize.
    std::map<Entity::ScaleFactor, std::shared_ptr<Entity::FrameExtractorSettings>> models;
    // One shared object whose factor SetScaleFactor changes in place, so anyone still holding it
    // sees the new factor too.
    std::shared_ptr<Entity::FrameExtractorSettings> defaultSettings;
    Core::EventHandlerList<IAIUpscalingInteractorObserver, Core::SyncExecutePolicy>* ownObservers = nullptr;
    App::IApplicationContext* application = nullptr;
    std::shared_ptr<Ostrel::UseCases::IFrameViewerController> frameViewer;
    std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfo;
    std::shared_ptr<IAIUpscalingController> controller;
    std::shared_ptr<IAIUpscalingWindowPresenter> window;
    std::shared_ptr<IAIUpscalingButtonPresenter> button;
    std::shared_ptr<IAIUpscalingMessagePresenter> messages;
    std::shared_ptr<IAIUpscalingSettingsManager> settings;
    std::shared_ptr<IFileStorage> fileStorage;
    // Set when the user asks to close during work; the handler that sees the work end closes the
    // window and clears it.
    bool closePending = false;
    bool standalone = false;

    void Construct()
    {
        controller->RegisterEventHandler(this);
        window->RegisterEventHandler(this);
        frameViewer->RegisterEventHandler(this);
        mediaInfo->RegisterEventHandler(this);
        if (button) {
            button->RegisterEventHandler(this);
        }
        window->SetFileGroups(mediaInfo->GetFileGroups());
        window->SetFormatExtensionListFunctor(mediaInfo->GetFormatExtensionListFunctor());
        window->SetFormatExtensionTipFunctor(mediaInfo->GetFormatExtensionTipFunctor());
        window->SetTranslateFunctor(mediaInfo->GetTranslateFunctor());
        InitFrameExtractorSettings();
    }

    // The collaborators are shared and may outlive this object, so each must drop its raw pointer
    // to it before it is destroyed.
    void Destruct()
    {
        if (button) {
            button->UnregisterEventHandler(this);
        }
        mediaInfo->UnregisterEventHandler(this);
        frameViewer->UnregisterEventHandler(this);
        window->UnregisterEventHandler(this);
        controller->UnregisterEventHandler(this);
    }

    void InitFrameExtractorSettings()
    {
        defaultSettings
            = std::make_shared<Entity::FrameExtractorSettings>(Proc::ImplNames::FFMPEG, Entity::ScaleFactor2x);
        // A 32-bit process has not the memory for the models: every factor uses the plain resize.
        if (Utils::GetAppBitness() == Utils::Bits32) {
            return;
        }
        // The 4x model is not tried once 2x has failed. If only 4x fails, 2x keeps its model and
        // the fallback serves just the other factors.
        const bool loaded = LoadModel(Entity::ScaleFactor2x) && LoadModel(Entity::ScaleFactor4x);
        if (!loaded) {
            LOG(WARNING) << "Use default resize implementation: " << defaultSettings->implName;
        }
    }

    bool LoadModel(Entity::ScaleFactor factor)
    {
        std::vector<std::uint8_t> bytes = Utils::LoadModelData(factor);
        if (bytes.empty()) {
            LOG(WARNING) << "Not load AIModel with scaleFactor: " << Entity::ScaleFactorToInt(factor);
            return false;
        }
        models[factor] = std::make_shared<Entity::FrameExtractorSettingsAI>(
            Proc::ImplNames::ONNXRT, Entity::FrameExtractorSettingsAI::Model(factor, std::move(bytes)));
        return true;
    }

    // Applies one choice of settings to both the preview and the conversion, so that the preview
    // shows what a run would produce. Without an item it stops after storing the factor, which
    // lets ResetToInitialState use it with no file open.
    void SetScaleFactor(Entity::ScaleFactor factor)
    {
        scaleFactor = factor;
        defaultSettings->scaleFactor = factor;
        const auto model = models.find(factor);
        const std::shared_ptr<Entity::FrameExtractorSettings> chosen
            = model != models.end() ? model->second : defaultSettings;
        frameViewer->SetFrameExtractorSettings(chosen);
        // The old resizer is taken out before the settings change and a new one added after, so
        // that none made for the previous factor stays in the chain.
        controller->RemoveResizer();
        controller->SetFrameExtractorSettings(chosen);
        controller->AddResizer();
        window->SetScaleFactor(factor);
        if (!item) {
            return;
        }
        // The sizes are read only now, after the viewer has received the new settings.
        const Size increased = frameViewer->GetIncreasedSize();
        window->SetInputResolution(frameViewer->GetOriginalSize());
        window->SetOutputResolution(increased);
        RefreshPreview();
        if (IsTooBig(increased)) {
            messages->ShowOutputTooBig();
        }
    }

    // Starts the first half of a preview; OnFrameCreated requests the second half and ends it.
    // During a run the window state is left alone, so that moving the timeline does not hide the
    // progress.
    void RefreshPreview()
    {
        if (!controller->IsRunning()) {
            window->SetState(PreviewLoading);
        }
        // An oversized result is never extracted: the stale output frame is cleared and the state
        // explains why there is none.
        if (IsTooBig(frameViewer->GetIncreasedSize())) {
            window->ClearOutputFrame();
            window->SetState(OutputTooLarge);
            return;
        }
        window->SetBusy(true);
        frameViewer->CreateFrame(previewTime, Ostrel::UseCases::IFrameViewerController::SourceFrame);
        window->StartFrameProgress();
    }

    void UpdateBusyState()
    {
        // Frame extraction and conversion share one busy flag, so the end of one must not release
        // the window while the other goes on.
        if (!frameViewer->IsProcessing() && !controller->IsRunning()) {
            messages->HideWaiting();
            window->SetBusy(false);
        }
    }

    void CloseIfPending()
    {
        if (closePending) {
            // Cleared before closing, so that an event raised during Close does not close the
            // window a second time.
            closePending = false;
            window->Close();
        }
    }

    void ReleaseItem()
    {
        item.reset();
        frameViewer->Deinit();
        controller->Reset();
    }

    // Call it after ReleaseItem: with an item still held, SetScaleFactor would start a new preview
    // of the file being dropped.
    void ResetToInitialState()
    {
        // Taken from the window rather than cleared, so the destination the user picked stays in
        // force for the next file.
        outputFolder = window->GetDestinationPath();
        window->SetResolutionWarningVisible(false);
        SetScaleFactor(Entity::ScaleFactor2x);
        previewTime = 0;
        const ioPath addFileFolder = settings->GetAddFileFolder();
        if (!addFileFolder.empty()) {
            window->SetAddFileFolder(addFileFolder);
        }
    }

    // Uses the chosen folder, creating it if needed, and falls back to the folder of the source
    // when it is empty or could not be made. With no folder chosen, "/videos/clip.mov" is written
    // into "/videos".
    void BuildOutputPath()
    {
        ioPath folder = outputFolder;
        if (!folder.empty()) {
            Utils::CreatePath(folder);
        }
        if (!FolderExists(folder)) {
            folder = item->GetSourcePath().parent_path();
        }
        // Never over an existing file: the user's files are not the tool's to replace.
        item->SetDestinationPath(Utils::UniqueOutputPath(folder, item->GetName(), item->GetPresetExtension()));
    }

    // IAIUpscalingControllerObserver
    void OnUpscalingSucceeded() override
    {
        // The path must be copied before ReleaseItem drops the item; it is needed below to show
        // the file and add it to the storage.
        const ioPath destination = item ? item->GetDestinationPath() : ioPath();
        ReleaseItem();
        ResetToInitialState();
        window->SetState(Empty);
        if (!destination.empty()) {
            Utils::ExploreFiles({ destination });
            if (fileStorage) {
                fileStorage->AddFiles({ destination });
            }
        }
        UpdateBusyState();
        CloseIfPending();
    }

    void OnUpscalingStopped() override
    {
        // The item is kept after a stop or a failure, so the user can start again without choosing
        // the file anew.
        window->SetState(Ready);
        UpdateBusyState();
        CloseIfPending();
    }

    void OnUpscalingFailed() override
    {
        // A close the user asked for is not held up by the error box.
        if (!closePending) {
            messages->ShowUpscaleError();
        }
        window->SetState(Ready);
        UpdateBusyState();
        CloseIfPending();
    }

    void OnUpscalingProgress(const Zelmar::Progress& progress) override
    {
        window->SetProgress(UpscalingProgress { progress.percent, progress.remainingSeconds });
    }

    void OnUpscalingStarted() override { window->SetState(Upscaling); }

    // IAIUpscalingMediaInfoControllerObserver
    void OnItemCreated(const std::shared_ptr<Entities::IItem>& created) override
    {
        item = created;
        const ioPath folder = item->GetSourcePath().parent_path();
        // The folder is remembered only if it exists and differs, which spares a needless write of
        // the settings.
        if (FolderExists(folder) && folder != settings->GetAddFileFolder()) {
            settings->SetAddFileFolder(folder);
        }
        controller->SetItem(item);
        controller->AddResizer();
        frameViewer->Init(item);
        frameViewer->SetFrameDonePolicy(Ostrel::UseCases::IFrameViewerController::LatestFrame);
        const Size increased = frameViewer->GetIncreasedSize();
        // The check uses the factor in force at this moment. A file too large for it is released
        // again before any preview is requested.
        if (IsTooBig(increased)) {
            messages->ShowOutputTooBig();
            ReleaseItem();
            ResetToInitialState();
            return;
        }
        window->SetTimeRange(0, item->GetDestinationDuration(false));
        window->SetInputResolution(frameViewer->GetOriginalSize());
        window->SetOutputResolution(increased);
        window->SetState(Ready);
        if (IsAboveRecommended(frameViewer->GetOriginalSize())) {
            window->SetResolutionWarningVisible(true);
        }
        window->SetPosition(0);
        RefreshPreview();
    }

    void OnError(Error code) override
    {
        // A good sound file is no damaged one: the user is told what the tool takes instead.
        if (code == NoUsableVideoStream) {
            messages->ShowNoVideoError();
        } else {
            messages->ShowOpenFileError();
        }
    }

    // IAIUpscalingWindowPresenterObserver
    void OnPositionChanged(std::int64_t time) override
    {
        // A still image or a sound has no other frame to show, and a repeated time would only
        // extract the same frame again.
        if (!item || item->IsImageOrAudio() || time == previewTime) {
            return;
        }
        previewTime = time;
        RefreshPreview();
    }

    void OnFileChosen(const ioPath& path) override
    {
        // Choosing the open file again changes nothing, so its preview and settings are kept.
        if (item && item->GetSourcePath() == path) {
            return;
        }
        // The path must be set before CreateItem; the outcome arrives through OnItemCreated or
        // OnError.
        mediaInfo->SetSourcePath(path);
        mediaInfo->CreateItem();
    }

    void On2xUpscaleClicked() override { SetScaleFactor(Entity::ScaleFactor2x); }
    void On4xUpscaleClicked() override { SetScaleFactor(Entity::ScaleFactor4x); }
    void On8xUpscaleClicked() override { SetScaleFactor(Entity::ScaleFactor8x); }

    void OnUpscaleClicked() override
    {
        if (!item) {
            return;
        }
        BuildOutputPath();
        controller->Start();
        window->SetBusy(true);
        // A run that could not start has already been reported; nothing holds the window then.
        UpdateBusyState();
    }

    void OnStopClicked() override
    {
        // The message stays up until the controller reports the end of the run and UpdateBusyState
        // hides it.
        messages->ShowWaiting();
        controller->Stop();
    }

    void OnDestinationDirectoryChanged(const ioPath& folder) override { outputFolder = folder; }

    void OnDeleteFileClicked() override
    {
        ReleaseItem();
        ResetToInitialState();
        window->SetState(Empty);
    }

    void OnWindowShown() override { }

    void OnCloseRequestedWhileBusy() override
    {
        // Both states are read before anything is cancelled, because Deinit and Stop below may
        // change them.
        const bool extracting = frameViewer->IsProcessing();
        const bool running = controller->IsRunning();
        if (!extracting && !running) {
            // Nothing holds the window any more: it was only left busy.
            UpdateBusyState();
            window->Close();
            return;
        }
        // Set before Stop, so that a stop reported during that call already finds the request and
        // closes the window.
        closePending = true;
        messages->ShowWaiting();
        if (extracting) {
            frameViewer->Deinit();
        }
        if (running) {
            controller->Stop();
        }
        // A dropped frame request reports nothing: without a run to wait for, close now.
        UpdateBusyState();
        if (!frameViewer->IsProcessing() && !controller->IsRunning()) {
            CloseIfPending();
        }
    }

    // Drops the file along with any work on it. Only the standalone tool asks the application to
    // quit; inside the main program, closing this window leaves the rest running.
    void OnWindowClosed() override
    {
        ReleaseItem();
        if (standalone && application) {
            if (auto lifetime = application->GetLifetimeManager()) {
                lifetime->tryToQuit();
            }
        }
    }

    // IFrameViewerControllerObserver
    void OnFrameCreated(const QImage& frame, Ostrel::UseCases::IFrameViewerController::FrameType type) override
    {
        if (type == Ostrel::UseCases::IFrameViewerController::SourceFrame) {
            window->SetInputFrame(frame);
            // The source frame is shown at once, while the slower processed frame is requested for
            // the same time.
            frameViewer->CreateFrame(previewTime, Ostrel::UseCases::IFrameViewerController::ProcessedFrame);
        } else {
            // A processed frame that arrives during a run is dropped, since showing it would set
            // the state to Ready over the progress. The end of the run then updates the busy
            // state.
            if (controller->IsRunning()) {
                return;
            }
            window->SetOutputFrame(frame);
            window->StopFrameProgress();
            window->SetState(Ready);
        }
        UpdateBusyState();
        CloseIfPending();
    }

    // IAIUpscalingButtonPresenterObserver
    void OnButtonClicked() override
    {
        // Everything is cleared before Show, so the window does not open with the previous file in
        // view.
        ReleaseItem();
        ResetToInitialState();
        window->SetState(Empty);
        window->Show();
    }
};

AIUpscalingInteractor::AIUpscalingInteractor(App::IApplicationContext* application,
    std::shared_ptr<Ostrel::UseCases::IFrameViewerController> frameViewerController,
    std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfoController,
    std::shared_ptr<IAIUpscalingController> upscalingController,
    std::shared_ptr<IAIUpscalingWindowPresenter> windowPresenter,
    std::shared_ptr<IAIUpscalingButtonPresenter> buttonPresenter,
    std::shared_ptr<IAIUpscalingMessagePresenter> messagePresenter,
    std::shared_ptr<IAIUpscalingSettingsManager> settingsManager, std::shared_ptr<IFileStorage> fileStorage,
    bool standalone)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->ownObservers = &m_observers;
    m_impl->application = application;
    m_impl->frameViewer = std::move(frameViewerController);
    m_impl->mediaInfo = std::move(mediaInfoController);
    m_impl->controller = std::move(upscalingController);
    m_impl->window = std::move(windowPresenter);
    m_impl->button = std::move(buttonPresenter);
    m_impl->messages = std::move(messagePresenter);
    m_impl->settings = std::move(settingsManager);
    m_impl->fileStorage = std::move(fileStorage);
    m_impl->standalone = standalone;
    // Comes last because it registers with the collaborators and queries them, so they must all be
    // in place. Only the button may be null among those it uses.
    m_impl->Construct();
}

AIUpscalingInteractor::~AIUpscalingInteractor()
{
    m_impl->Destruct();
}

void AIUpscalingInteractor::RegisterEventHandler(IAIUpscalingInteractorObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingInteractor::UnregisterEventHandler(IAIUpscalingInteractorObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// Forgets the file and restores the 2x factor, but does not switch the window to its empty state;
// that is up to the caller.
void AIUpscalingInteractor::Reset()
{
    m_impl->ReleaseItem();
    m_impl->ResetToInitialState();
}

void AIUpscalingInteractor::ShowWindow()
{
    m_impl->window->SetState(Empty);
    m_impl->window->Show();
}

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
