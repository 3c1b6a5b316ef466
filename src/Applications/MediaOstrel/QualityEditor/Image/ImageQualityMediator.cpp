/*
 * Runs the loop between the picture editor and its controller: an edit goes to the controller, and
 * Refresh then writes the controller's state back to the form. Size results take a separate path,
 * through OutputSizeStatusChanged. The first Refresh comes before the predictor is set, so the
 * form already shows the controller's quality when the first prediction starts.
 */
#include "QualityEditor/Image/ImageQualityMediator.h"

#include "QualityEditor/Image/ImageQualityController.h"
#include "QualityEditor/Image/ImageQualityEditorWidget.h"
#include "QualityEditor/MediatorConnections.h"
#include "QualityEditor/QualityLevel.h"
#include "media/OstrelCore/Transcoder/ItemSizePredictorFactory.h"

#include <QSignalBlocker>

namespace Zelmar {
namespace Ostrel {

ImageQualityMediator::ImageQualityMediator(std::shared_ptr<ImageQualityController> controller,
    QSharedPointer<ImageQualityEditorWidget> editor, QObject* receiver)
    : m_controller(std::move(controller))
    , m_editor(std::move(editor))
{
    ImageQualityController* c = m_controller.get();
    ImageQualityEditorWidget* e = m_editor.data();
    connect(e, &ImageQualityEditorWidget::QualityChanged, this, [this](int quality) {
        m_controller->SetQuality(quality);
        // Must follow SetQuality, which marks the prediction as pending; with nothing pending this
        // call returns at once.
        m_controller->UpdatePrediction();
        Refresh();
    });
    connect(e, &ImageQualityEditorWidget::Closed, this, [this] {
        static_cast<IQualityController*>(m_controller.get())->Apply();
        Refresh();
        m_editor->hide();
    });
    connect(e, &ImageQualityEditorWidget::Reset, this, [this] {
        m_controller->Reset();
        Refresh();
    });
    connect(c, &ImageQualityController::OutputSizeStatusChanged, this, [this] {
        const int status = m_controller->GetSizeStatus();
        m_editor->SetSizeState(status);
        // In other states the size text is left as it was, and only the state is passed on.
        if (status == 2) {
            m_editor->SetSize(m_controller->GetPredictedSize());
        }
    });
    connect(e, &ImageQualityEditorWidget::ApplyToAllChanged, c, &ImageQualityController::SetApplyToAll);
    ConnectIfOffered(c, "ApplyQualityToAll(uint32_t)", receiver, "ApplyBitrateToAll(uint32_t)");
    {
        // Raising the minimum to 1 moves the new controls from 0 to 1, which would reach the
        // controller as an edit and replace, say, its 80.
        const QSignalBlocker blocker(e);
        e->SetQualityMinimum(1);
        e->SetQualityMaximum(100);
    }
    Refresh();
    m_controller->SetPredictor(ItemSizePredictorFactory().CreateImageSizePredictor());
    m_controller->UpdatePrediction();
}

ImageQualityMediator::~ImageQualityMediator()
{
    // Detaches the controller from the predictor, as the shared controller may live on.
    m_controller->SetPredictor(nullptr);
}

void ImageQualityMediator::Refresh()
{
    m_editor->SetQuality(m_controller->GetQuality());
    m_editor->SetQualityLevelText(GetQualityLevelName(m_controller->GetQualityLevel()));
    m_editor->SetApplyEnabled(m_controller->IsModified());
    m_editor->SetResetEnabled(m_controller->IsModified());
}

} // namespace Ostrel
} // namespace Zelmar
