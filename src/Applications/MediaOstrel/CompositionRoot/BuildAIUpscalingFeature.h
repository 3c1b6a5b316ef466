#pragma once

#include "base/FilePath/ioPath.h"

#include <memory>

class QObject;

namespace Zelmar {
namespace App {
class IApplicationContext;
}
namespace Ostrel {
class IFileStorage;
namespace AIUpscaling {
namespace UseCases {
class AIUpscalingInteractor;
}
} // namespace AIUpscaling

// Makes every object of the AI upscaling tool once and connects them; the caller holds the
// returned use case until shutdown. button is the main window's AI upscaling button, null when
// the tool runs alone (upscalingLaunch), in which case the window opens at once and closing it
// ends the program. A file given there (from the command line) is opened in the tool as if it had
// been dropped on it.
std::shared_ptr<AIUpscaling::UseCases::AIUpscalingInteractor> BuildAIUpscalingFeature(
    App::IApplicationContext* application, std::shared_ptr<IFileStorage> fileStorage, QObject* button,
    bool upscalingLaunch, const ioPath& fileToOpen = ioPath());

} // namespace Ostrel
} // namespace Zelmar
