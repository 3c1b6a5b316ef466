/*
 * Makes a new cut controller bound to the given item on each call and returns it behind the
 * use-case interface.
 */
#include "Features/Cut/UseCases/CutControllerFactory.h"

#include "Features/Cut/Adapters/CutController.h"

namespace Zelmar::Ostrel::UseCases {

std::shared_ptr<ICutController> CutControllerFactory::Create(const std::shared_ptr<Entities::IItem>& item)
{
    return std::make_shared<Adapters::CutController>(item);
}

} // namespace Zelmar::Ostrel::UseCases
