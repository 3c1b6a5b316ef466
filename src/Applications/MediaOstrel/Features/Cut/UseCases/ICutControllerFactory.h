/*
 * Interface that makes a cut controller bound to one item. CutItemSplitter asks for a separate
 * controller for each clone it builds.
 */
#pragma once

#include "Features/Cut/UseCases/ICutController.h"

#include <memory>

namespace Zelmar::Ostrel {
namespace Entities {
class IItem;
}

namespace UseCases {

class ICutControllerFactory {
public:
    virtual std::shared_ptr<ICutController> Create(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual ~ICutControllerFactory() = default;
};

} // namespace UseCases
} // namespace Zelmar::Ostrel
