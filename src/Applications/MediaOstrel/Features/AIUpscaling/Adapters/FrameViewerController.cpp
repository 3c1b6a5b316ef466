/*
 * Extracts video frames on a worker thread and reports them on the GUI thread. CreateFrame queues
 * a request with a copy of the settings, Work takes it and extracts the picture, and Deliver
 * notifies the observers through the forwarder. Each request carries a session number, by which
 * results for an earlier file are recognised and dropped. The queue, the extractor and the session
 * are guarded by the mutex; the count of open requests and the current settings belong to the GUI
 * thread and need no lock.
 */
#include "Features/AIUpscaling/Adapters/FrameViewerController.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "base/Core/EventHandlerList.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/FrameViewer/FrameExtractor.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettingsAI.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerControllerObserver.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

namespace {

using Observer = UseCases::IFrameViewerControllerObserver;
using FrameType = UseCases::IFrameViewerController::FrameType;

// The settings as they were when the frame was asked for: the caller may change its settings
// object in place while the worker reads it.
std::shared_ptr<Entity::FrameExtractorSettings> Snapshot(
    const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    if (!settings) {
        return nullptr;
    }
    // Copied as its real type, since a copy through the base would lose the AI fields. Another
    // derived settings type needs its own branch here.
    if (const auto* ai = dynamic_cast<const Entity::FrameExtractorSettingsAI*>(settings.get())) {
        return std::make_shared<Entity::FrameExtractorSettingsAI>(*ai);
    }
    return std::make_shared<Entity::FrameExtractorSettings>(*settings);
}

// A default QSize is -1 x -1, so an unknown size comes out as 0 x 0.
std::pair<unsigned, unsigned> ToPair(QSize size)
{
    return { unsigned(std::max(0, size.width())), unsigned(std::max(0, size.height())) };
}

} // namespace

// Holds everything both threads touch, and joins the worker before any of it is destroyed.
class FrameViewerController::Impl {
public:
    struct Request {
        std::int64_t timeUs = 0;
        FrameType type = FrameType::SourceFrame;
        std::shared_ptr<Entity::FrameExtractorSettings> settings;
        // Set under the mutex when the request is queued.
        std::uint64_t session = 0;
    };

    explicit Impl(std::shared_ptr<FrameExtractorFactory> factory)
        : factory(std::move(factory))
        , forwarder(std::make_unique<Util::FunctorExecutionForwarder>())
        , worker([this]() { Work(); })
    {
    }

    ~Impl()
    {
        {
            // Set under the mutex so that the worker cannot miss it between testing the condition
            // and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
            queue.clear();
        }
        wake.notify_all();
        // At most the frame in the making is waited for.
        worker.join();
        // Drops what the worker handed over and was not delivered yet.
        forwarder.reset();
    }

    // Every Init and Deinit opens a new session; frames of an older one are never delivered.
    void NewSession(std::unique_ptr<Details::FrameExtractor> newExtractor)
    {
        // Carries the old extractor out of the locked block, so that its destruction does not hold
        // up the worker.
        std::shared_ptr<Details::FrameExtractor> old;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++session;
            queue.clear();
            old = std::move(extractor);
            extractor = std::move(newExtractor);
            // A copy for the GUI thread, which lets Deliver compare sessions without the lock.
            guiSession = session;
        }
        // Queued requests are gone and late results are dropped before they are counted, so the
        // count starts again from zero.
        outstanding = 0;
        // The worker may still hold the old one for the frame it is making; the last owner frees it.
        old.reset();
    }

    void Work()
    {
        for (;;) {
            Request request;
            std::shared_ptr<Details::FrameExtractor> current;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested before sleeping and after each wake, so work queued
                // earlier and spurious wakes are both handled.
                wake.wait(lock, [this]() { return quit || !queue.empty(); });
                if (quit) {
                    return;
                }
                request = std::move(queue.front());
                queue.pop_front();
                if (request.session != session) {
                    continue;
                }
                // The shared copy keeps the extractor alive once the lock is released, even if a
                // new session replaces it during extraction.
                current = extractor;
            }
            // Stays null if there is no extractor, and is still delivered so that the request is
            // counted as answered.
            QImage image;
            if (current) {
                // Set before each extraction because source and processed frames share one
                // extractor; null settings ask for the plain source frame.
                current->SetFrameExtractorSettings(
                    request.type == FrameType::ProcessedFrame ? request.settings : nullptr);
                image = current->ExtractFrame(request.timeUs);
            }
            const std::uint64_t requestSession = request.session;
            const FrameType type = request.type;
            // Captured by value, as the locals are gone by the time the GUI thread runs this.
            forwarder->Forward([this, requestSession, image, type]() { Deliver(requestSession, image, type); });
        }
    }

    void Deliver(std::uint64_t requestSession, const QImage& image, FrameType type)
    {
        if (requestSession != guiSession) {
            return;
        }
        // Not processing any more while the observers hear of it, so that they may ask again.
        --outstanding;
        observers.Notify(&Observer::OnFrameCreated, image, type);
    }

    std::shared_ptr<FrameExtractorFactory> factory;
    Core::EventHandlerList<Observer> observers;

    // GUI thread only.
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    int policy = EveryFrame;
    // Requests accepted but not yet delivered: waiting, being made or on their way to the GUI
    // thread.
    int outstanding = 0;
    std::uint64_t guiSession = 0;
    QSize originalSize;

    // Shared with the worker under the mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    std::shared_ptr<Details::FrameExtractor> extractor;
    std::uint64_t session = 0;
    bool quit = false;

    std::unique_ptr<Util::FunctorExecutionForwarder> forwarder;
    // Declared last so that the thread starts only when all the members it uses are built.
    std::thread worker;
};

FrameViewerController::FrameViewerController(std::shared_ptr<FrameExtractorFactory> frameExtractorFactory)
    : m_impl(std::make_unique<Impl>(std::move(frameExtractorFactory)))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it.
FrameViewerController::~FrameViewerController() = default;

void FrameViewerController::RegisterEventHandler(UseCases::IFrameViewerControllerObserver* observer)
{
    m_impl->observers.RegisterEventHandler(observer);
}

void FrameViewerController::UnregisterEventHandler(UseCases::IFrameViewerControllerObserver* observer)
{
    m_impl->observers.UnregisterEventHandler(observer);
}

void FrameViewerController::Init(const std::shared_ptr<Entities::IItem>& item)
{
    std::unique_ptr<Details::FrameExtractor> extractor;
    // Cleared first, so a failed Init reports 0 x 0 and not the size of the previous file.
    m_impl->originalSize = QSize();
    const std::shared_ptr<DataItem> dataItem = item && item->IsValid() ? item->GetDataItem() : nullptr;
    if (dataItem && m_impl->factory) {
        extractor = m_impl->factory->CreateFrameExtractor();
        // Opened on the calling thread while the worker cannot see it yet, so no lock is needed.
        if (extractor && extractor->Init(dataItem->GetSourcePath())) {
            m_impl->originalSize = extractor->GetOriginalSize();
        } else {
            extractor.reset();
        }
    }
    // Reached on failure too: the previous file's session ends and CreateFrame then takes no
    // requests.
    m_impl->NewSession(std::move(extractor));
}

void FrameViewerController::Deinit()
{
    m_impl->originalSize = QSize();
    m_impl->NewSession(nullptr);
}

void FrameViewerController::CreateFrame(std::int64_t timeUs, FrameType type)
{
    Impl::Request request;
    request.timeUs = timeUs;
    request.type = type;
    request.settings = type == ProcessedFrame ? Snapshot(m_impl->settings) : nullptr;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Without a file nothing would ever answer: the request is not taken.
        if (!m_impl->extractor) {
            return;
        }
        request.session = m_impl->session;
        // Drops the requests still waiting, but not the one being made. With one in the making and
        // one waiting, the count goes from 2 to 1, and the new request brings it back to 2.
        if (m_impl->policy == LatestFrame) {
            m_impl->outstanding -= int(m_impl->queue.size());
            m_impl->queue.clear();
        }
        m_impl->queue.push_back(std::move(request));
    }
    // Deliver runs on this same thread, so it cannot lower the count before this line raises it.
    ++m_impl->outstanding;
    m_impl->wake.notify_one();
}

void FrameViewerController::SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    // Kept by pointer: later changes to the object affect the next CreateFrame and
    // GetIncreasedSize, but not requests already queued.
    m_impl->settings = settings;
}

void FrameViewerController::SetFrameDonePolicy(int policy)
{
    // Any value other than LatestFrame counts as EveryFrame.
    m_impl->policy = policy == LatestFrame ? LatestFrame : EveryFrame;
}

std::pair<unsigned, unsigned> FrameViewerController::GetOriginalSize() const
{
    return ToPair(m_impl->originalSize);
}

std::pair<unsigned, unsigned> FrameViewerController::GetIncreasedSize() const
{
    // Without settings the size is unchanged. With a factor of 2, 1920 x 1080 becomes 3840 x 2160.
    const int factor = m_impl->settings ? Entity::ScaleFactorToInt(m_impl->settings->scaleFactor) : 1;
    return ToPair(m_impl->originalSize * factor);
}

bool FrameViewerController::IsProcessing() const
{
    return m_impl->outstanding > 0;
}

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
