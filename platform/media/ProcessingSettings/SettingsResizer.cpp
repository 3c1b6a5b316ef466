#include "media/ProcessingSettings/SettingsResizer.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsResizer::CLASS_ID = "$$RESIZE$$";

} // namespace Proc
} // namespace Zelmar
