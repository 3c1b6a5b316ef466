/*
 * Declares the factory through which use cases get a cut controller without including the adapter
 * that implements it.
 */
#pragma once

#include "Features/Cut/UseCases/ICutControllerFactory.h"

namespace Zelmar::Ostrel::UseCases {

class CutControllerFactory : public ICutControllerFactory {
public:
    std::shared_ptr<ICutController> Create(const std::shared_ptr<Entities::IItem>& item) override;
};

} // namespace Zelmar::Ostrel::UseCases
