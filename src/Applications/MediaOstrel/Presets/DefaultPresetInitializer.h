#pragma once

#include "base/FilePath/ioPath.h"

#include <memory>
#include <string>

namespace Zelmar {
namespace Ostrel {

// Which output preset a first start begins with. An installer can carry an output format in its
// file name as a bracketed word ("setup_[mp4]_x64"); "DefaultPresetMapping.json" of the given
// folder maps that word to a preset identifier. Without a word, a mapping file or an entry for
// the word, the fallback identifier is the answer. The answer is not checked against the preset
// storage here: the caller does that.
class DefaultPresetInitializer {
public:
    DefaultPresetInitializer(const std::string& installerName, const std::string& fallbackPresetId, const ioPath& folder);
    virtual ~DefaultPresetInitializer();
    DefaultPresetInitializer(const DefaultPresetInitializer&) = delete;
    DefaultPresetInitializer& operator=(const DefaultPresetInitializer&) = delete;

    // Reads the mapping file afresh at every call; never throws for a missing or broken file.
    std::string GetDefaultPresetId() const;

private:
    std::string GetFormatTag() const;
    std::string FindPresetIdForTag(const std::string& tag) const;
    ioPath GetMappingFilePath() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
