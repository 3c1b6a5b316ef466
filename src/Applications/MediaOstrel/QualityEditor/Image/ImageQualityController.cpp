/*
 * Edits a copy of a picture item's output preset and keeps a size prediction in step with it. A
 * quality change only marks the prediction as pending; UpdatePrediction then starts the predictor
 * on a clone of the item, and the answer comes back through OnPredictionFinished to this object's
 * thread. Apply and Reset write the copy to the item only while the source still lists it.
 */
#include "QualityEditor/Image/ImageQualityController.h"

#include "QualityEditor/QualityLevel.h"
#include "base/Exception/Exception.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"

#include <glog/logging.h>

#include <QMetaObject>
#include <QThread>

#include <exception>

namespace Zelmar {
namespace Ostrel {

ImageQualityController::ImageQualityController(
    IDataItemSourceChangeable* source, std::shared_ptr<DataItem> item, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_item(std::move(item))
{
    Load();
}

ImageQualityController::~ImageQualityController()
{
    SetPredictor(nullptr);
}

void ImageQualityController::Load()
{
    if (!m_item) {
        m_valid = false;
        return;
    }
    try {
        m_preset = m_item->GetTrimmedPreset();
        const bool hasVideo = !m_item->GetVideoStreamsInfo().empty() && m_preset.videoStreams.Count() > 0;
        const bool isImage = OstrelCore::IsImageFormat(m_preset.formatId, Conf::ExcludeAnimatedImages);
        if (!hasVideo || !isImage) {
            m_valid = false;
            return;
        }
        m_valid = true;
        const int quality = m_preset.GetVBRQuality().value_or(DefaultVBRQuality);
        // An unmodified preset leaves m_quality alone: it is 80 after construction and
        // DefaultVBRQuality after Reset.
        if (m_preset.modified) {
            SetQuality(quality);
        }
        // During construction there is no predictor yet, so the prediction stays pending until one
        // is set and UpdatePrediction is called.
        m_predictionPending = true;
        if (m_predictor) {
            StartPrediction();
        }
        emit OutputSizeStatusChanged();
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception has been caught while loading image quality information. Details: "
                   << DiagnosticText(e);
    }
}

void ImageQualityController::SetQuality(int quality)
{
    // Both scale values are taken before m_quality is overwritten, since their difference decides
    // whether a new prediction is due.
    const unsigned before = VBRQualityToScale(m_quality);
    const unsigned after = VBRQualityToScale(quality);
    m_quality = quality;
    m_preset.SetVBR(after);
    m_preset.SetVBRQuality(quality);
    // Percents that give the encoder the same value make the same picture.
    if (before != after) {
        m_predictionPending = true;
    }
}

void ImageQualityController::StartPrediction()
{
    // The clone carries the working preset, so the predictor measures the unsaved quality while
    // the real item stays untouched. Callers must have checked m_predictor.
    const std::shared_ptr<DataItem> clone = m_item->Clone(true);
    clone->SetTrimmedPreset(m_preset);
    m_predictor->SetItem(clone);
    m_predictor->Start();
}

void ImageQualityController::UpdatePrediction()
{
    if (!m_predictionPending || !m_valid) {
        return;
    }
    if (m_predictor) {
        StartPrediction();
    }
    emit OutputSizeStatusChanged();
}

void ImageQualityController::OnPredictionFinished(bool success, std::uint64_t)
{
    if (QThread::currentThread() == thread()) {
        OnPredictionArrived(success);
        return;
    }
    // A queued call to an object that is gone is dropped; the predictor waits for this call
    // before it lets this observer go.
    QMetaObject::invokeMethod(
        this, [this, success] { OnPredictionArrived(success); }, Qt::QueuedConnection);
}

void ImageQualityController::OnPredictionArrived(bool success)
{
    if (!success) {
        LOG(WARNING) << "Failed to predict output size";
    }
    // Cleared after a failure too, so the same quality is not tried again by UpdatePrediction.
    // Apply therefore also checks the predictor's status before it uses the size.
    m_predictionPending = false;
    emit OutputSizeStatusChanged();
}

void ImageQualityController::SetPredictor(std::shared_ptr<IItemSizePredictor> predictor)
{
    // The old predictor is detached before it is replaced, because it holds this object as an
    // observer. Passing null only detaches, which is how the destructor uses it.
    if (m_predictor) {
        m_predictor->RemoveObserver(this);
        m_predictor->SetItem(nullptr);
    }
    m_predictor = std::move(predictor);
    if (m_predictor) {
        m_predictor->AddObserver(this);
        m_predictor->SetItem(m_item);
    }
}

void ImageQualityController::SetApplyToAll(bool applyToAll)
{
    m_applyToAll = applyToAll;
}

int ImageQualityController::GetSizeStatus() const
{
    return m_predictor ? m_predictor->GetStatus() : IItemSizePredictor::StatusIdle;
}

std::uint64_t ImageQualityController::GetPredictedSize() const
{
    return m_predictor ? m_predictor->GetPredictedSize() : 0;
}

int ImageQualityController::GetQualityLevel()
{
    return GetVBRQualityLevel(m_quality);
}

bool ImageQualityController::IsItemStillListed() const
{
    // Compares the item itself and not just its uid, so another item now found under that uid is
    // never written.
    return m_item && m_source && m_source->GetItem(m_item->GetUid()) == m_item;
}

void ImageQualityController::Reset()
{
    if (!m_item) {
        return;
    }
    SetQuality(DefaultVBRQuality);
    m_preset.SetVBRQuality(DefaultVBRQuality);
    m_preset.ResetBitrateSettings();
    // For an item no longer listed nothing is written, and Load below simply reads that item's own
    // preset again.
    if (IsItemStillListed()) {
        m_item->SetTrimmedPreset(m_preset);
        m_source->NotifyItemChanged(m_item->GetUid());
    }
    m_predictionPending = false;
    m_preset.modified = false;
    // Reads the preset back from the item and, if it is still a valid picture, marks the
    // prediction as pending and starts it when there is a predictor.
    Load();
}

void ImageQualityController::Apply()
{
    if (!m_valid || !m_preset.modified || !IsItemStillListed()) {
        return;
    }
    m_item->SetTrimmedPreset(m_preset);
    // A size measured for exactly this quality now belongs to the item.
    if (m_predictor && !m_predictionPending && m_predictor->GetStatus() == IItemSizePredictor::StatusReady) {
        m_item->SetOutputSizePredicted(m_predictor->GetPredictedSize());
    }
    m_source->NotifyItemChanged(m_item->GetUid());
    if (m_applyToAll) {
        emit ApplyQualityToAll(m_item->GetUid());
    }
}

} // namespace Ostrel
} // namespace Zelmar
