#pragma once

#include "SingleItemJobs/SingleItemJob.h"

#include <string>

namespace Zelmar {
namespace Ostrel {

// Saves one item after a trim or a rotation without re-encoding it; the effect key says which.
class LosslessSaveJob : public SingleItemJob {
    Q_OBJECT
public:
    explicit LosslessSaveJob(std::string effectKey);

    // 2 for a trim, 3 for a rotation, 0 for any other key.
    int GetJobKind() const override;
    // A clone named "Single <title>" whose rotation is written as the stream's rotation tag.
    std::shared_ptr<DataItem> MakeOutputItem(const std::shared_ptr<DataItem>& item) override;
    // A rotated file is offered to the product's other programs, as a finished batch's are.
    void OnOutputSaved(const ioPath& output) override;

    const std::string& GetEffectKey() const { return m_effectKey; }

private:
    std::string m_effectKey;
};

} // namespace Ostrel
} // namespace Zelmar
