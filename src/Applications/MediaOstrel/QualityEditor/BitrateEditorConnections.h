#pragma once

#include "QualityEditor/IQualityController.h"

#include <QObject>

namespace Zelmar {

enum class BitrateType : int;

namespace Ostrel {

// The audio and the video editor report rate, quality, apply-to-all, Apply, Reset and the preview
// clip through signals of the same names, and their controllers take them through slots of the
// same names. The connections end with either side.
class BitrateEditorConnections {
public:
    template <typename Controller, typename Editor> static void Connect(Controller* controller, Editor* editor)
    {
        QObject::connect(editor, &Editor::BitrateTypeChanged, controller,
            [controller](int type) { controller->SetBitrateType(BitrateType(type)); });
        QObject::connect(editor, &Editor::BitrateEdited, controller, &Controller::SetBitrate);
        QObject::connect(editor, &Editor::VBRQualityEdited, controller, &Controller::SetVBRQuality);
        QObject::connect(editor, &Editor::ApplyToAllChanged, controller, &Controller::SetApplyToAll);
        QObject::connect(editor, &Editor::Accepted, controller,
            [controller] { static_cast<IQualityController*>(controller)->Apply(); });
        QObject::connect(editor, &Editor::Reset, controller, &Controller::Reset);
        QObject::connect(editor, &Editor::PreviewClipDurationChanged, controller, &Controller::SetPreviewClipDuration);
        QObject::connect(editor, &Editor::PreviewClipRequested, controller, &Controller::RequestPreviewClip);
        QObject::connect(editor, &Editor::PreviewClipAborted, controller, &Controller::PreviewClipAborted);
    }
};

} // namespace Ostrel
} // namespace Zelmar
