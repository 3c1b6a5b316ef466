#pragma once

#include "media/FormatConfig/IConstraintConsumer.h"

namespace Zelmar {
namespace Conf {

// Collects the exported values into an array node, in the order they come.
class FakeConstraintConsumer : public IConstraintConsumer {
public:
    static boost::intrusive_ptr<FakeConstraintConsumer> Create();

    void AddValue(const Core::Property& value) override;
    const Core::Property& GetResult() const { return m_result; }

private:
    FakeConstraintConsumer();

    Core::Property m_result;
};

} // namespace Conf
} // namespace Zelmar
