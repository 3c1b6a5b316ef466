/*
 * Runs AIUpscalingInteractor against hand-written fakes and checks the window state, the messages
 * and the calls that reach its collaborators. Tool wires the fakes together and shows the window.
 * A test acts as the user through FakeWindow::User, the interactor answers by calling the fakes,
 * and the test then decides when a preview frame arrives (FakeFrameViewer::Deliver) or a run ends
 * (FakeController::End). Nothing is queued: each step has taken effect when its call returns, so
 * no event loop is needed and the moments between a request and its answer can be examined.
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
#include "base/Core/EventHandlerList.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerControllerObserver.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using namespace Zelmar::Ostrel::AIUpscaling::UseCases;
using FrameType = Ostrel::UseCases::IFrameViewerController::FrameType;

namespace {

using Size = std::pair<unsigned, unsigned>;

// Carries the few values the interactor's decisions depend on. The remaining getters give fixed or
// empty answers, and the model and data item are null, so code under test that begins to use those
// needs a fuller fake.
class FakeItem : public Entities::IItem {
public:
    ioPath source = "/videos/clip.mp4";
    ioPath destination;
    std::string extension = "mp4";
    bool imageOrAudio = false;

    bool IsValid() const override { return true; }
    boost::intrusive_ptr<Proc::ModelItemWithStreams> GetModelItemWithStreams() override { return nullptr; }
    std::shared_ptr<DataItem> GetDataItem() override { return nullptr; }
    std::shared_ptr<IItem> Clone() override { return nullptr; }
    ioPath GetSourcePath() override { return source; }
    // The output name is built from this stem: "/videos/clip.mp4" gives "clip", and the output
    // becomes "Upscale_clip.mp4".
    std::string GetName() override { return source.stem().ToUtf8(); }
    std::int64_t GetSourceDuration() override { return 4000000; }
    std::int64_t ResultToSourceTime(std::int64_t time) override { return time; }
    ioPath GetDestinationPath() override { return destination; }
    std::int64_t GetDestinationDuration(bool) override { return 4000000; }
    std::string GetPresetExtension() override { return extension; }
    FrameSize GetFrameSize() override { return {}; }
    void SetDestinationFileName(const std::string&) override { }
    // Kept so that a test can read where the interactor wants the output to go.
    void SetDestinationPath(const ioPath& path) override { destination = path; }
    void SetCutIntervals(const std::vector<Entities::CutInterval>&) override { }
    void SetMode(int) override { }
    void ResetCutIntervals() override { }
    std::vector<Entities::CutInterval> GetCutIntervals() override { return {}; }
    bool IsImageOrAudio() override { return imageOrAudio; }
};

// Answers sizes from the source size and the factor of the settings it was given, and keeps the
// frame requests until the test delivers them.
class FakeFrameViewer : public Ostrel::UseCases::IFrameViewerController {
public:
    Core::EventHandlerList<Ostrel::UseCases::IFrameViewerControllerObserver> observers;
    Size source { 640, 360 };
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    // A log of all requests, which Deinit does not clear. Tests compare its length before and
    // after a step.
    std::vector<std::pair<std::int64_t, FrameType>> requests;
    // Requests not answered yet. IsProcessing is derived from this count.
    int outstanding = 0;
    // Sizes are 0x0 until Init and again after Deinit, so the interactor gets usable sizes just
    // while a file is open.
    bool initialised = false;

    void RegisterEventHandler(Ostrel::UseCases::IFrameViewerControllerObserver* o) override
    {
        observers.RegisterEventHandler(o);
    }
    void UnregisterEventHandler(Ostrel::UseCases::IFrameViewerControllerObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void Init(const std::shared_ptr<Entities::IItem>&) override { initialised = true; }
    // Forgets the outstanding requests without reporting them. Whoever waits for such a frame
    // would wait forever, which the test for closing during a preview is about.
    void Deinit() override
    {
        initialised = false;
        outstanding = 0;
    }
    void CreateFrame(std::int64_t time, FrameType type) override
    {
        requests.push_back({ time, type });
        ++outstanding;
    }
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& s) override { settings = s; }
    void SetFrameDonePolicy(int) override { }
    Size GetOriginalSize() const override { return initialised ? source : Size(); }
    Size GetIncreasedSize() const override
    {
        // Without settings the factor is 1. With 2x settings a 640x360 source gives 1280x720.
        const unsigned m = settings ? Entity::ScaleFactorToInt(settings->scaleFactor) : 1;
        return initialised ? Size(source.first * m, source.second * m) : Size();
    }
    bool IsProcessing() const override { return outstanding > 0; }

    // Answers one request by hand. The image is just 8x8, since the tests look at whether a frame
    // arrived and not at its content.
    void Deliver(FrameType type)
    {
        // Lowered before the observers are told, so that one asking IsProcessing in the callback
        // finds this frame done. A frame delivered without a request takes the count below 0,
        // which still reads as idle.
        --outstanding;
        observers.Notify(&Ostrel::UseCases::IFrameViewerControllerObserver::OnFrameCreated,
            QImage(8, 8, QImage::Format_RGB32), type);
    }
};

class FakeController : public IAIUpscalingController {
public:
    Core::EventHandlerList<IAIUpscalingControllerObserver> observers;
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    bool running = false;
    // Makes Start report a failure from within the call, without a "started" before it.
    bool failToStart = false;
    int starts = 0;
    int stops = 0;

    void RegisterEventHandler(IAIUpscalingControllerObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(IAIUpscalingControllerObserver* o) override { observers.UnregisterEventHandler(o); }
    void SetItem(const std::shared_ptr<Entities::IItem>& i) override { item = i; }
    void Reset() override { item.reset(); }
    // Each attempt is counted, the failing ones too. `running` is set before the notification, so
    // an observer that asks in the callback gets true.
    void Start() override
    {
        ++starts;
        if (failToStart) {
            observers.Notify(&IAIUpscalingControllerObserver::OnUpscalingFailed);
            return;
        }
        running = true;
        observers.Notify(&IAIUpscalingControllerObserver::OnUpscalingStarted);
    }
    // Counts the request and nothing more: the run goes on until the test calls End. This opens up
    // the time between the stop request and the stopped event.
    void Stop() override { ++stops; }
    bool IsRunning() override { return running; }
    void AddResizer() override { }
    void RemoveResizer() override { }
    bool HasResizer() override { return true; }
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& s) override { settings = s; }

    // Ends the run with the outcome whose member function is passed. `running` is cleared first,
    // in the same order that the controller's own tests demand of the real one.
    void End(void (IAIUpscalingControllerObserver::*event)())
    {
        running = false;
        observers.Notify(event);
    }
};

class FakeMediaInfo : public IAIUpscalingMediaInfoController {
public:
    Core::EventHandlerList<IAIUpscalingMediaInfoControllerObserver> observers;
    ioPath path;
    // The item that CreateItem hands out. It exists beforehand, so a test can prepare it before
    // opening a file and read its destination afterwards.
    std::shared_ptr<FakeItem> next = std::make_shared<FakeItem>();
    bool fail = false;
    IAIUpscalingMediaInfoControllerObserver::Error failure = IAIUpscalingMediaInfoControllerObserver::FormatInfoFailed;
    // Counts the items handed out. A failed attempt is not included.
    int created = 0;

    void RegisterEventHandler(IAIUpscalingMediaInfoControllerObserver* o) override
    {
        observers.RegisterEventHandler(o);
    }
    void UnregisterEventHandler(IAIUpscalingMediaInfoControllerObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void SetSourcePath(const ioPath& p) override { path = p; }
    // Reports from within the call, so opening a file is finished, well or badly, when the user's
    // event returns.
    void CreateItem() override
    {
        if (fail) {
            observers.Notify(&IAIUpscalingMediaInfoControllerObserver::OnError, failure);
            return;
        }
        ++created;
        // The item takes the path chosen by the user, and with it the name the output is derived
        // from.
        next->source = path;
        observers.Notify(
            &IAIUpscalingMediaInfoControllerObserver::OnItemCreated, std::shared_ptr<Entities::IItem>(next));
    }
    std::vector<std::string> GetFileGroups() override { return { "video" }; }
    std::function<std::string(const std::string&)> GetTranslateFunctor() override
    {
        return [](const std::string& s) { return s; };
    }
    std::function<std::vector<std::string>(const std::string&)> GetFormatExtensionListFunctor() override
    {
        return [](const std::string&) { return std::vector<std::string> { "mp4" }; };
    }
    std::function<std::string(const std::string&)> GetFormatExtensionTipFunctor() override
    {
        return [](const std::string&) { return ""; };
    }
};

// Remembers what the interactor last showed and passes the user's actions on to it. Setters with
// an empty body belong to parts of the window that no test here looks at.
class FakeWindow : public IAIUpscalingWindowPresenter {
public:
    Core::EventHandlerList<IAIUpscalingWindowPresenterObserver> observers;
    // The whole history of states. State gives the newest one.
    std::vector<int> states;
    bool busy = false;
    bool warning = false;
    bool shown = false;
    int closes = 0;
    bool inputFrame = false;
    bool outputFrame = false;
    // Starts at a factor other than 2x, so a test that finds 2x knows the interactor has set it.
    Entity::ScaleFactor scale = Entity::ScaleFactor8x;
    ioPath destination;
    ioPath addFileFolder;
    Size outputResolution;

    void RegisterEventHandler(IAIUpscalingWindowPresenterObserver* o) override { observers.RegisterEventHandler(o); }
    void UnregisterEventHandler(IAIUpscalingWindowPresenterObserver* o) override
    {
        observers.UnregisterEventHandler(o);
    }
    void SetState(int state) override { states.push_back(state); }
    void SetTimeRange(std::int64_t, std::int64_t) override { }
    void SetPosition(std::int64_t) override { }
    void SetScaleFactor(Entity::ScaleFactor s) override { scale = s; }
    void SetResolutionWarningVisible(bool visible) override { warning = visible; }
    void SetAddFileFolder(const ioPath& folder) override { addFileFolder = folder; }
    void SetInputFrame(const QImage&) override { inputFrame = true; }
    void SetOutputFrame(const QImage&) override { outputFrame = true; }
    void ClearOutputFrame() override { outputFrame = false; }
    void SetInputResolution(Size) override { }
    void SetOutputResolution(Size size) override { outputResolution = size; }
    void StartFrameProgress() override { }
    void StopFrameProgress() override { }
    ioPath GetDestinationPath() override { return destination; }
    void SetProgress(const UpscalingProgress&) override { }
    void SetFileGroups(const std::vector<std::string>&) override { }
    void SetTranslateFunctor(std::function<std::string(const std::string&)>) override { }
    void SetFormatExtensionListFunctor(std::function<std::vector<std::string>(const std::string&)>) override { }
    void SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)>) override { }
    void Show() override { shown = true; }
    // Like the real window: busy refuses and reports, otherwise it closes.
    bool Close() override
    {
        if (busy) {
            // The handler may clear busy and call Close again from in here. The inner call then
            // closes the window while this outer one still returns false, so `closes` and not the
            // return value tells whether the window is gone.
            observers.Notify(&IAIUpscalingWindowPresenterObserver::OnCloseRequestedWhileBusy);
            return false;
        }
        ++closes;
        observers.Notify(&IAIUpscalingWindowPresenterObserver::OnWindowClosed);
        return true;
    }
    void SetBusy(bool b) override { busy = b; }
    bool IsBusy() override { return busy; }

    // Returns -1 while no state has been set, so that a missing SetState does not pass for a real
    // state.
    int State() const { return states.empty() ? -1 : states.back(); }
    // Plays a user action by notifying the given observer method. The parameter types of the event
    // and the arguments are two separate packs, so an argument may differ from the parameter in
    // constness or reference and still be accepted.
    template <class... Params, class... Args>
    void User(void (IAIUpscalingWindowPresenterObserver::*event)(Params...), Args&&... args)
    {
        observers.Notify(event, std::forward<Args>(args)...);
    }
};

// The errors are counted, so a message shown twice is noticed. The waiting notice is shown and
// hidden again and is therefore a flag.
class FakeMessages : public IAIUpscalingMessagePresenter {
public:
    int openErrors = 0;
    int noVideoErrors = 0;
    int upscaleErrors = 0;
    int tooBig = 0;
    bool waiting = false;
    void ShowOpenFileError() override { ++openErrors; }
    void ShowNoVideoError() override { ++noVideoErrors; }
    void ShowUpscaleError() override { ++upscaleErrors; }
    void ShowOutputTooBig() override { ++tooBig; }
    void ShowWaiting() override { waiting = true; }
    void HideWaiting() override { waiting = false; }
};

class FakeSettings : public IAIUpscalingSettingsManager {
public:
    ioPath folder;
    ioPath GetAddFileFolder() override { return folder; }
    void SetAddFileFolder(const ioPath& f) override { folder = f; }
};

class FakeStorage : public IFileStorage {
public:
    std::vector<ioPath> added;
    void RegisterEventHandler(IFileStorageObserver*) override { }
    void UnregisterEventHandler(IFileStorageObserver*) override { }
    // Appends, so a file handed over twice would appear twice and fail the comparison in the
    // success test.
    void AddFiles(const std::vector<ioPath>& paths) override { added.insert(added.end(), paths.begin(), paths.end()); }
    void RequestImport() override { }
    bool HasFiles() const override { return !added.empty(); }
};

// Puts model files (any bytes: the use case only hands them on) where the tool reads them.
class ModelFolder {
public:
    // The list {2} puts down ecbsr_x2.onnx alone, and an empty list leaves an empty folder, as if
    // no model were installed. The folder setting is global, so two of these must not be alive at
    // the same time.
    explicit ModelFolder(const std::vector<int>& multipliers)
    {
        for (int multiplier : multipliers) {
            QFile file(m_dir.filePath(QStringLiteral("ecbsr_x%1.onnx").arg(multiplier)));
            file.open(QIODevice::WriteOnly);
            file.write("model");
        }
        AIUpscaling::Utils::SetModelFolder(m_dir.path());
    }
    // The setting is taken back before m_dir is destroyed and deletes the directory, so it does
    // not go on naming a folder that is gone.
    ~ModelFolder() { AIUpscaling::Utils::SetModelFolder(QString()); }

private:
    QTemporaryDir m_dir;
};

// Counts the requests to quit in place of ending the test program.
class CountingLifetime : public App::ILifetimeManager {
public:
    void start() override { }
    bool isStarted() const override { return true; }
    bool tryToRestart(App::WorkingMode, const std::string&, std::string) override { return false; }
    bool tryToQuit() override
    {
        ++quits;
        return true;
    }
    bool isQuitting() const override { return quits > 0; }
    void addOnStartCallback(const std::function<void()>&) override { }
    void RegisterEventHandler(App::ILifetimeObserver*) override { }
    void UnregisterEventHandler(App::ILifetimeObserver*) override { }
    int quits = 0;
};

// The interactor with all its fakes, at the point where the user has just opened the window. Both
// the model folder and the folder explorer are global settings, changed for the lifetime of this
// object.
class Tool {
public:
    explicit Tool(const std::vector<int>& models = { 2, 4 }, bool standalone = false)
        : models(models)
    {
        context.SetLifetimeManager(lifetime);
        // Stands in for the file manager: what would be opened is noted in `explored`.
        AIUpscaling::Utils::SetFolderExplorer([this](const ioPath& folder, const std::vector<ioPath>& files) {
            explored.push_back({ folder, files });
        });
        interactor = std::make_unique<AIUpscalingInteractor>(
            &context, frames, media, controller, window, nullptr, messages, settings, storage, standalone);
        // The tests start from the state these two calls leave, which is Empty, as the first row
        // of the state table checks.
        interactor->Reset();
        interactor->ShowWindow();
    }
    ~Tool()
    {
        // The interactor goes first, while the fakes and the explorer function are still in place.
        // The function holds `this` and has to be taken back before the object ends.
        interactor.reset();
        AIUpscaling::Utils::SetFolderExplorer({});
    }

    // Acts as the user choosing a file. With the fakes' default answers this leaves the tool in
    // PreviewLoading, waiting for frames.
    void Open(const std::string& path = "/videos/clip.mp4")
    {
        window->User(&IAIUpscalingWindowPresenterObserver::OnFileChosen, ioPath(path));
    }
    // A preview takes two frames, the source one first. The tool stays in PreviewLoading after the
    // first and reaches Ready with the second.
    void Preview()
    {
        frames->Deliver(FrameType::SourceFrame);
        frames->Deliver(FrameType::ProcessedFrame);
    }
    void OpenAndPreview()
    {
        Open();
        Preview();
    }
    // Gives an empty name for null settings, so a test fails on the comparison and does not crash.
    std::string Implementation(const std::shared_ptr<Entity::FrameExtractorSettings>& s) const
    {
        return s ? s->implName : "";
    }

    // Declared first, so the model files are there before the interactor is made, and they outlive
    // it.
    ModelFolder models;
    App::IApplicationContext context;
    std::shared_ptr<CountingLifetime> lifetime = std::make_shared<CountingLifetime>();
    std::shared_ptr<FakeFrameViewer> frames = std::make_shared<FakeFrameViewer>();
    std::shared_ptr<FakeMediaInfo> media = std::make_shared<FakeMediaInfo>();
    std::shared_ptr<FakeController> controller = std::make_shared<FakeController>();
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::shared_ptr<FakeMessages> messages = std::make_shared<FakeMessages>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
    std::vector<std::pair<ioPath, std::vector<ioPath>>> explored;
    std::unique_ptr<AIUpscalingInteractor> interactor;
};

// One row of the state table: what the user and the collaborators do, then where the tool is.
struct StateCase {
    const char* name;
    // Runs on a fresh Tool whose window is already shown.
    std::function<void(Tool&)> steps;
    // The state after the last step. The ones passed on the way are not compared.
    int state;
    bool busy;
    // Whether the upscale error was shown at least once. The other messages are not looked at.
    bool upscaleErrorShown;
};

class UpscalingStates : public ::testing::TestWithParam<StateCase> { };

TEST_P(UpscalingStates, EventsLeadToTheState)
{
    Tool tool;
    GetParam().steps(tool);
    EXPECT_EQ(tool.window->State(), GetParam().state);
    EXPECT_EQ(tool.window->busy, GetParam().busy);
    EXPECT_EQ(tool.messages->upscaleErrors > 0, GetParam().upscaleErrorShown);
}

using O = IAIUpscalingWindowPresenterObserver;
using C = IAIUpscalingControllerObserver;

// In these rows the window is busy in PreviewLoading and Upscaling and not busy in Empty, Ready
// and OutputTooLarge. A new state needs a row that settles this, because busy decides whether the
// window may close.
INSTANTIATE_TEST_SUITE_P(Table, UpscalingStates,
    ::testing::Values(StateCase { "shown", [](Tool&) {}, Empty, false, false },
        StateCase { "fileOpened", [](Tool& t) { t.Open(); }, PreviewLoading, true, false },
        StateCase { "sourceFrameOnly",
            [](Tool& t) {
                t.Open();
                t.frames->Deliver(FrameType::SourceFrame);
            },
            PreviewLoading, true, false },
        StateCase { "previewShown", [](Tool& t) { t.OpenAndPreview(); }, Ready, false, false },
        StateCase { "upscaling",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnUpscaleClicked);
            },
            Upscaling, true, false },
        StateCase { "stopped",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnUpscaleClicked);
                // The click just asks for the end. The tool stays in Upscaling until the
                // controller reports that it stopped, which the next step does.
                t.window->User(&O::OnStopClicked);
                t.controller->End(&C::OnUpscalingStopped);
            },
            Ready, false, false },
        StateCase { "failed",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnUpscaleClicked);
                // Back to Ready and not to Empty: the file stays open after a failure, so the user
                // can try again.
                t.controller->End(&C::OnUpscalingFailed);
            },
            Ready, false, true },
        StateCase { "failedToStart",
            [](Tool& t) {
                t.OpenAndPreview();
                // Here the failure arrives while the interactor is still inside its call to Start,
                // and must lead to the same place as a failure during the run.
                t.controller->failToStart = true;
                t.window->User(&O::OnUpscaleClicked);
            },
            Ready, false, true },
        StateCase { "succeeded",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnUpscaleClicked);
                // Unlike a stop or a failure, a success closes the file, which is why this row
                // ends in Empty.
                t.controller->End(&C::OnUpscalingSucceeded);
            },
            Empty, false, false },
        StateCase { "fileDeleted",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnDeleteFileClicked);
            },
            Empty, false, false },
        StateCase { "eightTimesTooBig",
            [](Tool& t) {
                // 8x makes 10240x5760 of this, beyond the limit of 8192x5120. At the 2x used on
                // opening it is 2560x1440, so the preview itself is allowed.
                t.frames->source = { 1280, 720 };
                t.OpenAndPreview();
                t.window->User(&O::On8xUpscaleClicked);
            },
            OutputTooLarge, false, false },
        StateCase { "previewDuringRunDropped",
            [](Tool& t) {
                t.OpenAndPreview();
                t.window->User(&O::OnUpscaleClicked);
                // Moving the position during a run, and even frames that arrive then, must not
                // take the window from Upscaling to Ready.
                t.window->User(&O::OnPositionChanged, std::int64_t(1000000));
                t.Preview();
            },
            Upscaling, true, false }),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(AIUpscalingInteractor, ModelsServeTheFactorsThatHaveOne)
{
    struct Case {
        std::vector<int> models;
        std::string x2, x4, x8;
    };
    const std::string neural = Proc::ImplNames::ONNXRT;
    const std::string plain = Proc::ImplNames::FFMPEG;
    // The third row is the surprising one: a 4x model without the 2x one serves no factor, so 4x
    // falls back to plain enlarging. 8x is plain in every row.
    for (const Case& c : std::vector<Case> { { { 2, 4 }, neural, neural, plain }, { { 2 }, neural, plain, plain },
             { { 4 }, plain, plain, plain }, { {}, plain, plain, plain } }) {
        Tool tool(c.models);
        tool.OpenAndPreview();
        // The tool starts at 2x, so that factor is pressed last. Each press is then a real change
        // and not a repeat of the current factor.
        const std::vector<std::pair<void (O::*)(), std::string>> presses
            = { { &O::On4xUpscaleClicked, c.x4 }, { &O::On8xUpscaleClicked, c.x8 }, { &O::On2xUpscaleClicked, c.x2 } };
        for (const auto& press : presses) {
            tool.window->User(press.first);
            SCOPED_TRACE(::testing::Message() << c.models.size() << " models, factor " << tool.window->scale);
            EXPECT_EQ(tool.Implementation(tool.frames->settings), press.second);
            // The run converts with the same enlarging as the preview shows.
            EXPECT_EQ(tool.controller->settings, tool.frames->settings);
            EXPECT_EQ(Entity::ScaleFactorToInt(tool.frames->settings->scaleFactor),
                Entity::ScaleFactorToInt(tool.window->scale));
        }
    }
}

// With the 640x360 source the output size goes from 1280x720 to 2560x1440 as soon as the button is
// pressed, before a new frame has arrived.
TEST(AIUpscalingInteractor, FactorSwitchRefreshesThePreviewAndTheOutputSize)
{
    Tool tool;
    tool.OpenAndPreview();
    EXPECT_EQ(tool.window->outputResolution, Size(1280, 720));
    const std::size_t before = tool.frames->requests.size();
    tool.window->User(&O::On4xUpscaleClicked);
    EXPECT_EQ(tool.window->outputResolution, Size(2560, 1440));
    // The switch makes one request, for the source frame. The processed frame is not asked for in
    // the same step.
    ASSERT_EQ(tool.frames->requests.size(), before + 1);
    EXPECT_EQ(tool.frames->requests.back().second, FrameType::SourceFrame);
    EXPECT_EQ(tool.window->State(), PreviewLoading);
}

TEST(AIUpscalingInteractor, OutputSizeLimitsAreInclusive)
{
    struct Case {
        Size source;
        bool tooBig;
    };
    // At 2x: 4096x2560 gives exactly 8192x5120.
    for (const Case& c :
        { Case { { 4096, 2560 }, false }, Case { { 4097, 100 }, true }, Case { { 100, 2561 }, true } }) {
        Tool tool;
        tool.frames->source = c.source;
        tool.Open();
        SCOPED_TRACE(::testing::Message() << c.source.first << "x" << c.source.second);
        EXPECT_EQ(tool.messages->tooBig, c.tooBig ? 1 : 0);
        // A file too big at opening is dropped and the window stays on the drop page.
        EXPECT_EQ(tool.controller->item == nullptr, c.tooBig);
        EXPECT_EQ(tool.window->State(), c.tooBig ? Empty : PreviewLoading);
    }
}

TEST(AIUpscalingInteractor, ResolutionWarningFollowsTheRecommendedSize)
{
    struct Case {
        Size source;
        bool warning;
    };
    // The rows rule out a plain count of pixels: 1080x1920 has as many as 1920x1080 and gives no
    // warning, while the much smaller 1921x200 does. At a width of 1920 the height decides, with
    // 1080 already included.
    for (const Case& c : { Case { { 1920, 1080 }, true }, Case { { 1920, 1079 }, false },
             Case { { 1080, 1920 }, false }, Case { { 1921, 200 }, true } }) {
        Tool tool;
        tool.frames->source = c.source;
        tool.Open();
        EXPECT_EQ(tool.window->warning, c.warning) << c.source.first << "x" << c.source.second;
        // The warning belongs to the open file and has to go away with it.
        tool.window->User(&O::OnDeleteFileClicked);
        EXPECT_FALSE(tool.window->warning);
    }
}

// The same path as the open file is ignored before an item is created, so the finished preview
// stays and no frame is made again.
TEST(AIUpscalingInteractor, ChoosingTheOpenFileAgainDoesNothing)
{
    Tool tool;
    tool.OpenAndPreview();
    const std::size_t requests = tool.frames->requests.size();
    tool.Open();
    EXPECT_EQ(tool.media->created, 1);
    EXPECT_EQ(tool.frames->requests.size(), requests);
}

// The failure comes while the file is being opened. The tool must be back in Empty and not busy,
// or the window could not be closed.
TEST(AIUpscalingInteractor, AFileThatCannotBeOpenedShowsTheMessageOnly)
{
    Tool tool;
    tool.media->fail = true;
    tool.Open();
    EXPECT_EQ(tool.messages->openErrors, 1);
    EXPECT_EQ(tool.messages->noVideoErrors, 0);
    EXPECT_EQ(tool.window->State(), Empty);
    EXPECT_FALSE(tool.window->busy);
}

TEST(AIUpscalingInteractor, AFileWithoutVideoIsNotCalledDamaged)
{
    Tool tool;
    tool.media->fail = true;
    // The reason decides the message: this one means that the file could be read but has no video
    // to enlarge, so the open error must stay silent.
    tool.media->failure = IAIUpscalingMediaInfoControllerObserver::NoUsableVideoStream;
    tool.Open();
    EXPECT_EQ(tool.messages->noVideoErrors, 1);
    EXPECT_EQ(tool.messages->openErrors, 0);
    EXPECT_EQ(tool.window->State(), Empty);
}

// A still picture has the same frame at every position, so moving the position asks for nothing.
// For a video one source frame is requested, at exactly the new position.
TEST(AIUpscalingInteractor, PositionOfAStillPictureRequestsNoPreview)
{
    for (bool still : { false, true }) {
        Tool tool;
        // Set before the file is opened, since the same item object is then handed to the
        // interactor.
        tool.media->next->imageOrAudio = still;
        tool.OpenAndPreview();
        const std::size_t requests = tool.frames->requests.size();
        tool.window->User(&O::OnPositionChanged, std::int64_t(2000000));
        EXPECT_EQ(tool.frames->requests.size(), requests + (still ? 0 : 1));
        if (!still) {
            EXPECT_EQ(tool.frames->requests.back(), std::make_pair(std::int64_t(2000000), FrameType::SourceFrame));
        }
    }
}

TEST(AIUpscalingInteractor, OutputIsNamedAfterTheSourceAndNeverOverAnExistingFile)
{
    QTemporaryDir source;
    QTemporaryDir target;
    const std::string clip = QDir(source.path()).filePath("clip.mp4").toStdString();
    // The temporary QFile is closed at the end of the statement and leaves an empty file, so the
    // source really exists in its folder.
    QFile(QString::fromStdString(clip)).open(QIODevice::WriteOnly);
    struct Case {
        std::string folder; // "" next to the source
        std::string expectedFolder;
    };
    // Each case writes into a folder of its own, so "Upscale_clip.mp4" is free again every time.
    // The last folder does not exist yet and has to be created by the run, or the file put there
    // below could not be.
    for (const Case& c :
        { Case { "", source.path().toStdString() }, Case { target.path().toStdString(), target.path().toStdString() },
            Case { target.path().toStdString() + "/new/sub", target.path().toStdString() + "/new/sub" } }) {
        Tool tool;
        tool.window->User(&O::OnDestinationDirectoryChanged, ioPath(c.folder));
        tool.Open(clip);
        tool.Preview();
        tool.window->User(&O::OnUpscaleClicked);
        EXPECT_EQ(tool.media->next->destination, ioPath(c.expectedFolder) / ioPath("Upscale_clip.mp4"));
        // The earlier output is there now: the next run takes another name.
        QFile(QString::fromStdString(tool.media->next->destination.ToUtf8())).open(QIODevice::WriteOnly);
        // Ended as stopped, because a success would close the file and the second run could not
        // start.
        tool.controller->End(&C::OnUpscalingStopped);
        tool.window->User(&O::OnUpscaleClicked);
        EXPECT_EQ(tool.media->next->destination, ioPath(c.expectedFolder) / ioPath("Upscale_clip (1).mp4"));
    }
}

// The factor is changed to 4x first, otherwise a missing return to 2x would go unnoticed.
TEST(AIUpscalingInteractor, SuccessOpensTheFolderHandsTheFileOnAndResetsTo2x)
{
    Tool tool;
    tool.OpenAndPreview();
    tool.window->User(&O::On4xUpscaleClicked);
    tool.Preview();
    tool.window->User(&O::OnUpscaleClicked);
    // Copied before the run ends, so the expected path does not depend on what the interactor does
    // with the item afterwards.
    const ioPath output = tool.media->next->destination;
    tool.controller->End(&C::OnUpscalingSucceeded);
    ASSERT_EQ(tool.explored.size(), 1u);
    EXPECT_EQ(tool.explored[0].first, output.parent_path());
    EXPECT_EQ(tool.explored[0].second, std::vector<ioPath> { output });
    EXPECT_EQ(tool.storage->added, std::vector<ioPath> { output });
    EXPECT_EQ(tool.window->scale, Entity::ScaleFactor2x);
    EXPECT_EQ(tool.window->State(), Empty);
}

TEST(AIUpscalingInteractor, ClosingDuringARunWaitsForItsEnd)
{
    Tool tool;
    tool.OpenAndPreview();
    tool.window->User(&O::OnUpscaleClicked);
    // The refusal leads to one stop request and the waiting notice. The window closes when the
    // controller reports the end, and not at the click.
    EXPECT_FALSE(tool.window->Close());
    EXPECT_TRUE(tool.messages->waiting);
    EXPECT_EQ(tool.controller->stops, 1);
    EXPECT_EQ(tool.window->closes, 0);
    // The end of the run completes the close that was asked for earlier: the user does not have to
    // click again.
    tool.controller->End(&C::OnUpscalingStopped);
    EXPECT_EQ(tool.window->closes, 1);
    EXPECT_FALSE(tool.messages->waiting);
}

TEST(AIUpscalingInteractor, ClosingWhileAPreviewIsMadeDoesNotWaitForTheDroppedFrame)
{
    Tool tool;
    tool.Open();
    ASSERT_TRUE(tool.window->busy);
    // Returns false although the window does close: busy refuses the outer call, and its handler
    // drops the preview and closes the window from within.
    EXPECT_FALSE(tool.window->Close());
    // The frame request was dropped with the viewer's Deinit and will never be reported.
    EXPECT_EQ(tool.window->closes, 1);
    EXPECT_FALSE(tool.messages->waiting);
}

TEST(AIUpscalingInteractor, ClosingTheToolEndsTheProgramOnlyWhenItRunsAlone)
{
    // Both kinds go through the same close during a run. Quitting must wait for the end of the run
    // as well, hence the check for 0 before End.
    for (bool standalone : { false, true }) {
        Tool tool({ 2, 4 }, standalone);
        tool.OpenAndPreview();
        tool.window->User(&O::OnUpscaleClicked);
        EXPECT_FALSE(tool.window->Close());
        EXPECT_EQ(tool.lifetime->quits, 0);
        tool.controller->End(&C::OnUpscalingStopped);
        EXPECT_EQ(tool.window->closes, 1);
        EXPECT_EQ(tool.lifetime->quits, standalone ? 1 : 0);
        // A later opening of the tool must begin without a file, so the controller's item is
        // cleared on close.
        EXPECT_FALSE(tool.controller->item) << "the file is let go with the window";
    }
}

// The folder of a chosen file goes into the settings at once. The window's own start folder is
// checked after the file is deleted, when the page for adding a file is back.
TEST(AIUpscalingInteractor, AddedFileFolderIsRemembered)
{
    QTemporaryDir folder;
    const std::string clip = QDir(folder.path()).filePath("a.mp4").toStdString();
    Tool tool;
    tool.Open(clip);
    EXPECT_EQ(tool.settings->folder, ioPath(folder.path().toStdString()));
    tool.window->User(&O::OnDeleteFileClicked);
    EXPECT_EQ(tool.window->addFileFolder, ioPath(folder.path().toStdString()));
}

} // namespace
