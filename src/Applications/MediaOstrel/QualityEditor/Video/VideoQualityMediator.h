#pragma once

#include "QualityEditor/IQualityEditorMediator.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace Zelmar {
namespace Ostrel {

class VideoQualityController;
class VideoQualityEditorWidget;

// Joins a video controller with its editor and passes the controller's requests (preview clip,
// apply to all, rate type) to the window, and the window's preview progress back.
class VideoQualityMediator : public QObject, public IQualityEditorMediator {
    Q_OBJECT

public:
    VideoQualityMediator(std::shared_ptr<VideoQualityController> controller,
        QSharedPointer<VideoQualityEditorWidget> editor, QObject* receiver);
    ~VideoQualityMediator() override;

private:
    std::shared_ptr<VideoQualityController> m_controller;
    QSharedPointer<VideoQualityEditorWidget> m_editor;
};

} // namespace Ostrel
} // namespace Zelmar
