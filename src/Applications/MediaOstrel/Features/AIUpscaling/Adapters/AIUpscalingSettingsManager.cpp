/*
 * Keeps the add-file folder as a UTF-8 string under one settings key and checks that it exists
 * both when writing and when reading. The second check is needed because a folder can be deleted
 * or unmounted between two runs.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingSettingsManager.h"

#include "Constants/ProgramConstants.h"
#include "app/SettingsStore/ISettingsManager.h"

#include <boost/filesystem.hpp>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

namespace {

bool Exists(const ioPath& folder)
{
    // Takes errors as "does not exist" instead of letting exists throw.
    boost::system::error_code error;
    return boost::filesystem::exists(folder.native(), error);
}

} // namespace

AIUpscalingSettingsManager::AIUpscalingSettingsManager(std::shared_ptr<App::ISettingsManager> settings)
    : m_settings(std::move(settings))
{
}

AIUpscalingSettingsManager::~AIUpscalingSettingsManager() = default;

ioPath AIUpscalingSettingsManager::GetAddFileFolder()
{
    const std::string stored
        = m_settings ? m_settings->GetString(SettingsKeys::AddFileToAIUpscalingPath, std::string()) : std::string();
    if (stored.empty()) {
        return {};
    }
    const ioPath folder = ioPath::FromUtf8(stored);
    return Exists(folder) ? folder : ioPath();
}

void AIUpscalingSettingsManager::SetAddFileFolder(const ioPath& folder)
{
    // An empty or missing folder is ignored, so the last good value stays stored.
    if (m_settings && !folder.empty() && Exists(folder)) {
        m_settings->SetString(SettingsKeys::AddFileToAIUpscalingPath, folder.ToUtf8());
    }
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
