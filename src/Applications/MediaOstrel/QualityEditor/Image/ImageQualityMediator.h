#pragma once

#include "QualityEditor/IQualityEditorMediator.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace Zelmar {
namespace Ostrel {

class ImageQualityController;
class ImageQualityEditorWidget;

// Joins a picture's quality controller with its editor and a size predictor, keeps the editor in
// step with the controller and passes apply-to-all on to the window.
class ImageQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT

public:
    ImageQualityMediator(std::shared_ptr<ImageQualityController> controller,
        QSharedPointer<ImageQualityEditorWidget> editor, QObject* receiver);
    ~ImageQualityMediator() override;

private:
    void Refresh();

    std::shared_ptr<ImageQualityController> m_controller;
    QSharedPointer<ImageQualityEditorWidget> m_editor;
};

} // namespace Ostrel
} // namespace Zelmar
