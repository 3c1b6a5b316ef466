#include "media/OstrelCore/Transcoder/ImageSizePredictor.h"

#include "base/Exception/Exception.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TranscodeSession.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Zelmar {
namespace Ostrel {

struct ImageSizePredictor::Shared {
    std::mutex mutex;
    std::vector<IItemSizePredictorObserver*> observers;
    std::shared_ptr<DataItem> item;
    int status = StatusIdle;
    std::uint64_t size = 0;
    // Raised by every Start and Stop: a run whose number is no longer current is forgotten.
    std::uint64_t generation = 0;
    std::shared_ptr<Proc::RunControl> control;
    // The newest request not yet taken by the worker, and whether a worker runs.
    std::shared_ptr<DataItem> pending;
    bool hasPending = false;
    bool working = false;
    // Held while observers hear an answer, and by RemoveObserver: an observer that has left is
    // never called after.
    std::recursive_mutex callbackMutex;
};

ImageSizePredictor::ImageSizePredictor()
    : m_shared(std::make_shared<Shared>())
{
}

ImageSizePredictor::~ImageSizePredictor()
{
    Stop();
    std::lock_guard<std::recursive_mutex> calling(m_shared->callbackMutex);
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->observers.clear();
}

void ImageSizePredictor::AddObserver(IItemSizePredictorObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    auto& observers = m_shared->observers;
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end()) {
        observers.push_back(observer);
    }
}

void ImageSizePredictor::RemoveObserver(IItemSizePredictorObserver* observer)
{
    std::lock_guard<std::recursive_mutex> calling(m_shared->callbackMutex);
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    auto& observers = m_shared->observers;
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void ImageSizePredictor::Stop()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    ++m_shared->generation;
    m_shared->pending.reset();
    m_shared->hasPending = false;
    if (m_shared->control) {
        m_shared->control->RequestEnd(Proc::RunControl::Request::Abort);
        m_shared->control.reset();
    }
    if (m_shared->status == StatusPredicting) {
        m_shared->status = StatusIdle;
    }
}

int ImageSizePredictor::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->status;
}

void ImageSizePredictor::SetItem(const std::shared_ptr<DataItem>& item)
{
    Stop();
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->item = item;
    m_shared->status = StatusIdle;
}

std::uint64_t ImageSizePredictor::Predict(const DataItem& item, Proc::RunControl& control)
{
    QTemporaryDir folder(QDir::tempPath() + "/mediaostrel-prediction-XXXXXX");
    if (!folder.isValid()) {
        throw AddCallStack<std::runtime_error>("No temporary folder for the prediction");
    }
    const std::string extension = item.GetDestinationPath().ToUtf8().empty()
        ? std::string()
        : QFileInfo(QString::fromStdString(item.GetDestinationPath().ToUtf8())).suffix().toStdString();
    OstrelCore::TranscodeJobBuilder::Options options;
    options.overwrite = true;
    options.workFolder = ioPath::FromUtf8(folder.filePath("work").toStdString());
    QDir().mkpath(folder.filePath("work"));
    OstrelCore::TranscodeJobBuilder::Built built
        = OstrelCore::TranscodeJobBuilder::Build({ item.Clone(true) }, item, options);
    // A picture put into a video format is one frame too, and as quick to make.
    const bool stillSource = item.IsImage() && item.GetSourceMetadata().duration <= 0;
    if (!built.job.singleFrame && !stillSource) {
        throw AddCallStack<std::invalid_argument>("The item's output is no still picture");
    }
    // Beside the work folder, not around it: temporary parts never live where the output goes.
    QDir().mkpath(folder.filePath("out"));
    const ioPath output = ioPath::FromUtf8(
        folder.filePath(QString::fromStdString("out/prediction." + (extension.empty() ? "img" : extension)))
            .toStdString());
    built.job.outputPaths = { output };
    built.job.overwrite = true;
    Proc::TranscodeSession session(built.job, options.workFolder, control, [](int, int) {});
    const PathList made = session.Run();
    if (made.empty()) {
        throw AddCallStack<std::runtime_error>("The prediction made no file");
    }
    return std::uint64_t(QFileInfo(QString::fromStdString(made.front().ToUtf8())).size());
}

void ImageSizePredictor::Start()
{
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->control) {
            m_shared->control->RequestEnd(Proc::RunControl::Request::Abort);
        }
        ++m_shared->generation;
        m_shared->status = StatusPredicting;
        m_shared->pending = m_shared->item ? m_shared->item->Clone(true) : nullptr;
        m_shared->hasPending = true;
        spawn = !m_shared->working;
        m_shared->working = true;
    }
    if (!spawn) {
        // The running worker takes the newest request when its picture is done.
        return;
    }
    // Detached, and one at a time: a slider dragged over many values makes the last of them, not
    // all. The run holds what it needs, and the predictor's end only makes it forget its answer;
    // a picture takes a moment, never a wait at the window's close.
    std::thread([shared = m_shared] {
        for (;;) {
            std::shared_ptr<DataItem> item;
            std::uint64_t generation = 0;
            auto control = std::make_shared<Proc::RunControl>();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (!shared->hasPending) {
                    shared->working = false;
                    return;
                }
                item = shared->pending;
                shared->pending.reset();
                shared->hasPending = false;
                generation = shared->generation;
                shared->control = control;
            }
            bool success = false;
            std::uint64_t size = 0;
            if (item) {
                try {
                    size = Predict(*item, *control);
                    success = size > 0;
                } catch (const std::exception&) {
                    success = false;
                }
            }
            std::lock_guard<std::recursive_mutex> calling(shared->callbackMutex);
            std::vector<IItemSizePredictorObserver*> observers;
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->control == control) {
                    shared->control.reset();
                }
                if (shared->generation != generation) {
                    continue;
                }
                shared->status = success ? StatusReady : StatusIdle;
                shared->size = success ? size : 0;
                observers = shared->observers;
            }
            for (IItemSizePredictorObserver* observer : observers) {
                observer->OnPredictionFinished(success, size);
            }
        }
    }).detach();
}

std::uint64_t ImageSizePredictor::GetPredictedSize() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->size;
}

} // namespace Ostrel
} // namespace Zelmar
