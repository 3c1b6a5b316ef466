#pragma once

#include "media/FormatConfig/IConstraint.h"

#include <string>
#include <vector>

namespace Zelmar {
namespace Conf {

// A constraint that allows a fixed list of values.
class ValueListConstraint : public IConstraint {
public:
    static boost::intrusive_ptr<ValueListConstraint> FromNames(const std::vector<std::string>& names);
    static boost::intrusive_ptr<ValueListConstraint> FromIntegers(const std::vector<int64_t>& values);

    void Export(IConstraintConsumer& consumer) const override;

private:
    ValueListConstraint() = default;

    std::vector<Core::Property> m_values;
};

} // namespace Conf
} // namespace Zelmar
