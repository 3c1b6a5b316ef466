/*
 * Builds lists of allowed values and hands them to a consumer one at a time. The constructor is
 * private, so lists come from the two factories, which keep the order and any duplicates of their
 * input.
 */
#include "media/FormatConfig/ValueListConstraint.h"

namespace Zelmar {
namespace Conf {

boost::intrusive_ptr<ValueListConstraint> ValueListConstraint::FromNames(const std::vector<std::string>& names)
{
    boost::intrusive_ptr<ValueListConstraint> constraint(new ValueListConstraint());
    for (const std::string& name : names) {
        // The name serves as both node name and value; FromIntegers leaves its nodes unnamed.
        Core::Property value(name);
        value.SetValue(name);
        constraint->m_values.push_back(value);
    }
    return constraint;
}

boost::intrusive_ptr<ValueListConstraint> ValueListConstraint::FromIntegers(const std::vector<int64_t>& values)
{
    boost::intrusive_ptr<ValueListConstraint> constraint(new ValueListConstraint());
    for (const int64_t number : values) {
        Core::Property value;
        value.SetValue(number);
        constraint->m_values.push_back(value);
    }
    return constraint;
}

// An empty list makes no call to the consumer.
void ValueListConstraint::Export(IConstraintConsumer& consumer) const
{
    for (const Core::Property& value : m_values) {
        consumer.AddValue(value);
    }
}

} // namespace Conf
} // namespace Zelmar
