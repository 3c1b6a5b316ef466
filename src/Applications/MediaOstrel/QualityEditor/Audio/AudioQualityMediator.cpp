/*
 * Ties the audio controller to its editor, the receiver and a newly made stream size predictor for
 * the mediator's lifetime. Setup hands over the editor first and asks for a prediction only when
 * everything else is joined; teardown takes the predictor away before the editor.
 */
#include "QualityEditor/Audio/AudioQualityMediator.h"

#include "QualityEditor/Audio/AudioQualityController.h"
#include "QualityEditor/Audio/AudioQualityEditorWidget.h"
#include "QualityEditor/MediatorConnections.h"
#include "media/OstrelCore/Transcoder/ItemSizePredictorFactory.h"

namespace Zelmar {
namespace Ostrel {

AudioQualityMediator::AudioQualityMediator(std::shared_ptr<AudioQualityController> controller,
    QSharedPointer<AudioQualityEditorWidget> editor, QObject* receiver)
    : m_controller(std::move(controller))
    , m_editor(std::move(editor))
{
    m_controller->SetEditor(m_editor);
    AudioQualityController* c = m_controller.get();
    ConnectIfOffered(
        receiver, "PreviewClipProgressUpdated(Zelmar::Progress)", c, "SetPreviewClipProgress(Zelmar::Progress)");
    ConnectIfOffered(receiver, "PreviewClipStatusUpdated(bool)", c, "SetPreviewClipInProgress(bool)");
    ConnectBitrateRequests(c, receiver);
    m_controller->SetPredictor(ItemSizePredictorFactory().CreateStreamSizePredictor());
    m_controller->UpdatePrediction();
}

AudioQualityMediator::~AudioQualityMediator()
{
    // The controller is shared and may outlive this object, so it must not keep the predictor or
    // editor.
    m_controller->SetPredictor(nullptr);
    m_controller->SetEditor({});
}

} // namespace Ostrel
} // namespace Zelmar
