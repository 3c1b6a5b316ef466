/*
 * Turns the bracketed word of an installer name into a preset identifier in two steps: a regular
 * expression takes the word out, then the records of a JSON file are searched for it. Both steps
 * answer with an empty string when they find nothing, and GetDefaultPresetId turns that into the
 * fallback identifier. The names and the folder are set in the constructor and only read
 * afterwards.
 */
#include "Presets/DefaultPresetInitializer.h"

#include "base/DataIo/DataStreams.h"
#include "base/FilePath/FileHelpers.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"

#include <QDir>
#include <QFileInfo>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <regex>

namespace Zelmar {
namespace Ostrel {

namespace {
const char* const MappingFileName = "DefaultPresetMapping.json";
const char* const RootName = "presets";
} // namespace

struct DefaultPresetInitializer::Impl {
    std::string installerName;
    std::string fallbackPresetId;
    ioPath folder;
};

DefaultPresetInitializer::DefaultPresetInitializer(
    const std::string& installerName, const std::string& fallbackPresetId, const ioPath& folder)
    : m_impl(new Impl { installerName, fallbackPresetId, folder })
{
}

DefaultPresetInitializer::~DefaultPresetInitializer() = default;

std::string DefaultPresetInitializer::GetDefaultPresetId() const
{
    const std::string id = FindPresetIdForTag(GetFormatTag());
    // An entry whose value is an empty string counts as no entry, so the fallback answers for it
    // too.
    return id.empty() ? m_impl->fallbackPresetId : id;
}

std::string DefaultPresetInitializer::GetFormatTag() const
{
    // An empty name is an ordinary case and leaves before the log line below.
    if (m_impl->installerName.empty()) {
        return std::string();
    }
    // The greedy lead makes the last bracketed word the tag.
    static const std::regex pattern(R"(^.*\[([\w]+)\].*$)", std::regex::ECMAScript);
    std::smatch match;
    // The whole name must match: "setup_[mp4]_x64" gives "mp4" and "a[mp4][mov]" gives "mov",
    // while "[mp4-hd]" gives nothing because a hyphen is not a word character.
    if (std::regex_match(m_impl->installerName, match, pattern)) {
        return match[1].str();
    }
    LOG(INFO) << "The installer naming does not contain a format or does not match the pattern: "
              << m_impl->installerName;
    return std::string();
}

ioPath DefaultPresetInitializer::GetMappingFilePath() const
{
    // The path crosses between ioPath and Qt as UTF-8 both ways, so names outside ASCII survive. A
    // relative folder is resolved against the current directory.
    const QString folder = QString::fromStdString(m_impl->folder.ToUtf8());
    const QString path = QDir::toNativeSeparators(QFileInfo(QDir(folder), QString::fromLatin1(MappingFileName)).absoluteFilePath());
    return ioPath(path.toUtf8().toStdString());
}

std::string DefaultPresetInitializer::FindPresetIdForTag(const std::string& tag) const
{
    if (tag.empty()) {
        return std::string();
    }
    const ioPath path = GetMappingFilePath();
    if (!Core::FileExists(path)) {
        LOG(ERROR) << "Can not read standard presets from file " << path.ToUtf8() << ": file not found";
        return std::string();
    }
    // Reading the values stays inside the try as well, so a record of an unexpected shape is
    // logged like a parse error and ends in the empty answer.
    try {
        Core::Property tree(RootName);
        Core::PropertySerializer::Deserialize(tree, Core::DataInputFile(path), true);
        // The records sit under the "presets" node, whether the reader kept the file's outer object
        // or made that node the root.
        const Core::Property& records = tree.ChildExists(RootName) ? tree.Child(RootName) : tree;
        // The first record that has the tag wins; later ones with the same tag are not looked at.
        for (const Core::Property& record : records) {
            if (record.ChildExists(tag)) {
                return record.Child(tag).GetString();
            }
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception was found while reading the file: " << path.ToUtf8()
                   << " Details: " << boost::diagnostic_information(e);
    }
    return std::string();
}

} // namespace Ostrel
} // namespace Zelmar
