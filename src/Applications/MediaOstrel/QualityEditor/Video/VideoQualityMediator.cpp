/*
 * Ties a controller to its editor for this object's lifetime, and links the controller with the
 * receiver in both directions: preview progress and status come in, bitrate requests go out.
 */
#include "QualityEditor/Video/VideoQualityMediator.h"

#include "QualityEditor/MediatorConnections.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"

namespace Zelmar {
namespace Ostrel {

VideoQualityMediator::VideoQualityMediator(std::shared_ptr<VideoQualityController> controller,
    QSharedPointer<VideoQualityEditorWidget> editor, QObject* receiver)
    : m_controller(std::move(controller))
    , m_editor(std::move(editor))
{
    // Both parameters were moved from above, so only the members are usable here.
    m_controller->SetEditor(m_editor);
    VideoQualityController* c = m_controller.get();
    ConnectIfOffered(receiver, "PreviewClipProgressUpdated(Zelmar::Progress)", c, "SetPreviewProgress(Zelmar::Progress)");
    ConnectIfOffered(receiver, "PreviewClipStatusUpdated(bool)", c, "SetPreviewInProgress(bool)");
    ConnectBitrateRequests(c, receiver);
}

VideoQualityMediator::~VideoQualityMediator()
{
    // The controller is shared and may outlive this object, so its editor is cleared.
    m_controller->SetEditor({});
}

} // namespace Ostrel
} // namespace Zelmar
