#include "media/ProcessingSettings/SettingsEffectTransform.h"

namespace Zelmar {
namespace Proc {

SettingsEffectTransform::~SettingsEffectTransform() = default;

} // namespace Proc
} // namespace Zelmar
