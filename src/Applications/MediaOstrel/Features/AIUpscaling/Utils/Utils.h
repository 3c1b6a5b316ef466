#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/FrameViewer/ScaleFactor.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Utils {

enum AppBitness { Bits64 = 0, Bits32 = 1, Other = 2 };

using TranslateFunctor = std::function<std::string(const std::string&)>;
using ExtensionListFunctor = std::function<std::vector<std::string>(const std::string&)>;
using ExtensionTipFunctor = std::function<std::string(const std::string&)>;

// The path of the neural model of a factor: "ecbsr_x<multiplier>.onnx" in the model folder.
QString ModelResourcePath(Entity::ScaleFactor factor);
// The folder the models are read from, ":/AI/Upscaling" (the resources) unless set otherwise; an
// empty folder restores the resources.
void SetModelFolder(const QString& folder);
// The ONNX model of the factor from the resources; empty when it cannot be read.
std::vector<std::uint8_t> LoadModelData(Entity::ScaleFactor factor);
AppBitness GetAppBitness();
// Creates the folder when it is missing; the caller checks afterwards whether it exists.
void CreatePath(const ioPath& folder);
// Opens each folder of the files in the file manager with its files selected.
void ExploreFiles(const std::vector<ioPath>& files);
// What ExploreFiles calls for each folder; the system file manager unless set otherwise (tests
// record the calls instead). An empty function restores the file manager.
using FolderExplorer = std::function<void(const ioPath& folder, const std::vector<ioPath>& files)>;
void SetFolderExplorer(FolderExplorer explorer);
// The modal open-file dialog; empty when cancelled.
QString ShowOpenFileDialog(const std::vector<std::string>& groups, const QString& startFolder,
    const ExtensionListFunctor& extensions, const ExtensionTipFunctor& tip, const TranslateFunctor& translate);
QString BuildOpenFileFilter(const std::vector<std::string>& groups, const ExtensionListFunctor& extensions,
    const ExtensionTipFunctor& tip, const TranslateFunctor& translate);
// "Upscale_" + name + "." + extension in folder; when that file exists, a number is added before
// the extension so that no file is ever written over.
ioPath UniqueOutputPath(const ioPath& folder, const std::string& name, const std::string& extension);

} // namespace Utils
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
