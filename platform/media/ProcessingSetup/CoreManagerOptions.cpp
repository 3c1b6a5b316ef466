/*
 * Defines the key strings for module options; BlackListCodecsToModuleOptions files its parsed
 * names under the last of them.
 */
#include "media/ProcessingSetup/CoreManagerOptions.h"

namespace Zelmar {
namespace Proc {

const std::string CoreManagerOptions::MODULE_PLUGIN_LOADER = "PluginLoader";
const std::string CoreManagerOptions::OPT_DISABLED_PLUGINS = "DisabledPlugins";
const std::string CoreManagerOptions::MODULE_CODEC_FACTORY = "CodecFactory";
const std::string CoreManagerOptions::OPT_BLACK_LISTED_CODECS = "BlackListedCodecs";

} // namespace Proc
} // namespace Zelmar
