/*
 * Serves the upscaling tool with its work around files: finding and reading the neural models,
 * creating and showing folders, choosing an input file and naming a result. Two function-local
 * statics hold what can be exchanged at run time, the model folder and the folder explorer; their
 * setters change what later calls of ModelResourcePath, LoadModelData and ExploreFiles do. A model
 * that cannot be read and a folder that cannot be created are only logged, so callers have to look
 * at the outcome themselves.
 */
#include "Features/AIUpscaling/Utils/Utils.h"

#include "base/FilePath/FileHelpers.h"
#include "base/OsUtil/ProcessInfo.h"
#include "ui/QtUtil/SystemActions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

#include <boost/filesystem.hpp>
#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Utils {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("AIUpscalingUtils", text);
}

// Puts a space after each mask: mp4 and avi give "*.mp4 *.avi ". A group without extensions adds
// nothing.
QString Masks(const std::string& group, const ExtensionListFunctor& extensions)
{
    QString masks;
    for (const std::string& extension : extensions(group)) {
        masks += QStringLiteral("*.") + QString::fromStdString(extension) + QLatin1Char(' ');
    }
    return masks;
}

const QString ResourceModelFolder = QStringLiteral(":/AI/Upscaling");

// Hands out a reference so that SetModelFolder can assign through it; the static starts with the
// resource folder on the first call.
QString& ModelFolder()
{
    static QString folder = ResourceModelFolder;
    return folder;
}

// Starts as an empty function, which ExploreFiles takes to mean the system file manager.
FolderExplorer& Explorer()
{
    static FolderExplorer explorer;
    return explorer;
}

} // namespace

QString ModelResourcePath(Entity::ScaleFactor factor)
{
    return ModelFolder() + QStringLiteral("/ecbsr_x%1.onnx").arg(Entity::ScaleFactorToInt(factor), 0, 10);
}

void SetModelFolder(const QString& folder)
{
    ModelFolder() = folder.isEmpty() ? ResourceModelFolder : folder;
}

std::vector<std::uint8_t> LoadModelData(Entity::ScaleFactor factor)
{
    QFile file(ModelResourcePath(factor));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Can't open file:" << file.fileName().toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

AppBitness GetAppBitness()
{
    const std::string bits = Core::AppBits();
    if (bits == "64") {
        return Bits64;
    }
    if (bits == "32") {
        return Bits32;
    }
    return Other;
}

void CreatePath(const ioPath& folder)
{
    // The overloads with an error code report a failure without throwing, so it ends in the log
    // line below.
    boost::system::error_code error;
    if (boost::filesystem::exists(folder.native(), error)) {
        return;
    }
    if (boost::filesystem::create_directories(folder.native(), error) && !error) {
        return;
    }
    VLOG(10) << "Can't create path: " << folder.string();
}

void ExploreFiles(const std::vector<ioPath>& files)
{
    for (const auto& entry : Core::MakeDirectoryToFileListMap(files)) {
        if (Explorer()) {
            Explorer()(entry.first, entry.second);
        } else {
            Util::ExploreFile(entry.first, entry.second);
        }
    }
}

void SetFolderExplorer(FolderExplorer explorer)
{
    Explorer() = std::move(explorer);
}

// The first entry joins the masks of all the groups, then each group gets its own, and all files
// come last. A group "Video" with the tip "T" and the extension mp4 reads "Video (T) (*.mp4 )":
// the tip goes first so that the masks stand in the last parentheses.
QString BuildOpenFileFilter(const std::vector<std::string>& groups, const ExtensionListFunctor& extensions,
    const ExtensionTipFunctor& tip, const TranslateFunctor& translate)
{
    QString filter = Tr(QT_TRANSLATE_NOOP("AIUpscalingUtils", "All Media Files (*.mp4;*.avi;*.mp3;...)")) + QStringLiteral(" (");
    for (const std::string& group : groups) {
        filter += Masks(group, extensions);
    }
    filter += QStringLiteral(");;");
    for (const std::string& group : groups) {
        filter += QString::fromUtf8(translate(group).c_str()) + QStringLiteral(" (");
        const QString groupTip = QString::fromLatin1(tip(group).c_str());
        if (!groupTip.isEmpty()) {
            filter += groupTip + QStringLiteral(") (");
        }
        filter += Masks(group, extensions) + QStringLiteral(")") + QStringLiteral(";;");
    }
    filter += Tr(QT_TRANSLATE_NOOP("AIUpscalingUtils", "All Files")) + QStringLiteral(" (*.*);;");
    // Each entry above ends in ";;"; the last one must not, as no entry follows it.
    filter.chop(2);
    return filter;
}

QString ShowOpenFileDialog(const std::vector<std::string>& groups, const QString& startFolder,
    const ExtensionListFunctor& extensions, const ExtensionTipFunctor& tip, const TranslateFunctor& translate)
{
    return QFileDialog::getOpenFileName(nullptr, Tr(QT_TRANSLATE_NOOP("AIUpscalingUtils", "Open File")), startFolder,
        BuildOpenFileFilter(groups, extensions, tip, translate), nullptr, QFileDialog::HideNameFilterDetails);
}

ioPath UniqueOutputPath(const ioPath& folder, const std::string& name, const std::string& extension)
{
    // The plain name is tried first: with Upscale_clip.mp4 present the next candidate is
    // "Upscale_clip (1).mp4". An empty extension drops the dot too.
    const std::string base = "Upscale_" + name;
    const std::string suffix = extension.empty() ? std::string() : "." + extension;
    ioPath candidate = folder / ioPath(base + suffix);
    for (int number = 1; Core::FileExists(candidate) && number < 100000; ++number) {
        candidate = folder / ioPath(base + " (" + std::to_string(number) + ")" + suffix);
    }
    return candidate;
}

} // namespace Utils
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
