#pragma once

#include "Utils/Progress.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/CutInterval.h"

#include <map>
#include <memory>
#include <vector>

class DirectoryMediator;

namespace Zelmar::Ostrel {
namespace Entities {
class IItem;
}

namespace UseCases {

class ITranscoderControllerObserver;

// Writes segments of the item in the trim window to files of their own, in one conversion job.
// Observers are told on the GUI thread.
class ITranscoderController : public Core::EventPublisher<ITranscoderControllerObserver> {
public:
    ~ITranscoderController() override = default;

    virtual void SetIntervals(const std::vector<Entities::CutInterval>& intervals) = 0;
    virtual void SetItem(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Checks the output folders; not owned.
    virtual void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator) = 0;
};

class ITranscoderControllerObserver {
public:
    // The job ended without being stopped; outputs maps each folder to the files written there.
    virtual void OnTranscodingFinished(bool success, const std::map<ioPath, std::vector<ioPath>>& outputs) = 0;
    virtual void OnProgressChanged(const Progress& progress) = 0;
    virtual void OnTranscodingStarted() = 0;
    virtual ~ITranscoderControllerObserver() = default;
};

} // namespace UseCases
} // namespace Zelmar::Ostrel
