#include "QualityEditor/ItemQualityLevel.h"

#include "QualityEditor/IQualityController.h"
#include "QualityEditor/QualityEditorFactory.h"
#include "QualityEditor/QualityLevel.h"

#include <exception>

namespace Zelmar {
namespace Ostrel {

int GetItemQualityLevel(IDataItemSourceChangeable& source, std::uint32_t itemUid)
{
    // The very controller the editor would use: the row names the level the editor then shows.
    try {
        const std::shared_ptr<IQualityController> controller = QualityEditorFactory::CreateController(source, itemUid);
        return controller ? controller->GetQualityLevel() : int(QualityLevelUndefined);
    } catch (const std::exception&) {
        return QualityLevelUndefined;
    }
}

} // namespace Ostrel
} // namespace Zelmar
