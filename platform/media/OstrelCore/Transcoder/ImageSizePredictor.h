#pragma once

#include "media/OstrelCore/Transcoder/IItemSizePredictor.h"

#include <memory>

namespace Zelmar {
namespace Proc {
class RunControl;
}
namespace Ostrel {

// Predicts the size of a still picture's output by making it: the picture is converted with the
// item's preset into a private temporary folder on a thread of its own, and the file measured.
// A picture's size follows its content too closely for any reckoning from a rate. Observers hear
// the answer on that thread; a newer Start, Stop or the predictor's end drops an older answer.
class ImageSizePredictor : public IItemSizePredictor {
public:
    ImageSizePredictor();
    ~ImageSizePredictor() override;

    void AddObserver(IItemSizePredictorObserver* observer) override;
    void RemoveObserver(IItemSizePredictorObserver* observer) override;
    void Stop() override;
    int GetStatus() const override;
    void SetItem(const std::shared_ptr<DataItem>& item) override;
    void Start() override;
    std::uint64_t GetPredictedSize() const override;

    // Converts the item's picture and returns the file's size; throws when it cannot be made.
    static std::uint64_t Predict(const DataItem& item, Proc::RunControl& control);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace Ostrel
} // namespace Zelmar
