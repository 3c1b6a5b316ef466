#include "FileList/EffectListController.h"

#include "media/OstrelCore/DataItem.h"

namespace Zelmar {

EffectListController::EffectListController(QObject* parent)
    : QObject(parent)
{
}

EffectListController::~EffectListController() = default;

void EffectListController::ShowEffectsList(QWidget* /*requester*/)
{
}

} // namespace Zelmar
