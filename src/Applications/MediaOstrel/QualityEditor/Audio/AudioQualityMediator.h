#pragma once

#include "QualityEditor/IQualityEditorMediator.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace Zelmar {
namespace Ostrel {

class AudioQualityController;
class AudioQualityEditorWidget;

// Joins an audio controller with its editor and a size predictor, and passes the controller's
// requests (preview clip, apply to all, rate type) to the window, and the window's preview
// progress back.
class AudioQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT

public:
    AudioQualityMediator(std::shared_ptr<AudioQualityController> controller,
        QSharedPointer<AudioQualityEditorWidget> editor, QObject* receiver);
    ~AudioQualityMediator() override;

private:
    std::shared_ptr<AudioQualityController> m_controller;
    QSharedPointer<AudioQualityEditorWidget> m_editor;
};

} // namespace Ostrel
} // namespace Zelmar
