#pragma once

#include "QualityEditor/IQualityController.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictor.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictorObserver.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace Zelmar {

class DataItem;

namespace Ostrel {

// The logic behind a still picture's quality editor: a working copy of the item's output preset
// whose quality percent the user sets, and the predicted size of the picture it makes. The item is
// written by Apply and Reset only.
class ImageQualityController : public QObject, public IQualityController, public IItemSizePredictorObserver {
    Q_OBJECT

public:
    ImageQualityController(
        IDataItemSourceChangeable* source, std::shared_ptr<DataItem> item, QObject* parent = nullptr);
    ~ImageQualityController() override;

    int GetQualityLevel() override;
    void Apply() override;
    // May be called on the predictor's thread: the answer is carried over to this object's.
    void OnPredictionFinished(bool success, std::uint64_t predictedSize) override;

    void SetQuality(int quality);
    void UpdatePrediction();
    void Reset();
    void SetPredictor(std::shared_ptr<IItemSizePredictor> predictor);
    void SetApplyToAll(bool applyToAll);

    bool IsValid() const { return m_valid; }
    int GetQuality() const { return m_quality; }
    bool IsModified() const { return m_preset.modified; }
    bool IsPredictionPending() const { return m_predictionPending; }
    int GetSizeStatus() const;
    std::uint64_t GetPredictedSize() const;
    const TrimmedPreset& GetWorkingPreset() const { return m_preset; }

signals:
    void OutputSizeStatusChanged();
    void ApplyQualityToAll(uint32_t itemUid);

private:
    void Load();
    void StartPrediction();
    void OnPredictionArrived(bool success);
    bool IsItemStillListed() const;

    IDataItemSourceChangeable* m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_valid = true;
    int m_quality = 80;
    std::shared_ptr<IItemSizePredictor> m_predictor;
    bool m_predictionPending = false;
    bool m_applyToAll = false;
};

} // namespace Ostrel
} // namespace Zelmar
