/*
 * Gathers the values passed to AddValue as children of one node, which is made an array at
 * construction so that it is one even before the first value.
 */
#include "media/FormatConfig/FakeConstraintConsumer.h"

namespace Zelmar {
namespace Conf {

boost::intrusive_ptr<FakeConstraintConsumer> FakeConstraintConsumer::Create()
{
    return boost::intrusive_ptr<FakeConstraintConsumer>(new FakeConstraintConsumer());
}

FakeConstraintConsumer::FakeConstraintConsumer()
{
    m_result.SetArrayType(true);
}

void FakeConstraintConsumer::AddValue(const Core::Property& value)
{
    m_result.AddChild(value);
}

} // namespace Conf
} // namespace Zelmar
