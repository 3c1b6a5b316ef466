#pragma once

#include "media/ProcessingSettings/Settings.h"

#include <memory>

namespace Zelmar {
namespace Proc {

// Gives a concrete settings class its class id, copy and comparison. Derived provides a static
// CLASS_ID and Values(), a tuple of its parameters, so that a new field cannot be forgotten in
// the comparison without also being left out of Values().
template <class Derived, class Base = Settings>
class SettingsBase : public Base {
public:
    const std::string& GetClassId() const override { return Derived::CLASS_ID; }

    std::shared_ptr<Settings> Clone() const override
    {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }

    bool IsEqual(const Settings& other) const override
    {
        const auto* same = dynamic_cast<const Derived*>(&other);
        return same && this->GetInstanceName() == other.GetInstanceName()
            && static_cast<const Derived&>(*this).Values() == same->Values();
    }

protected:
    using Base::Base;
};

} // namespace Proc
} // namespace Zelmar
