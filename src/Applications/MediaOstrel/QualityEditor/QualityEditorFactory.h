#pragma once

#include "media/OstrelCore/IDataItemSourceChangeable.h"

#include <QObject>
#include <QSharedPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace Zelmar {
namespace Ostrel {

class IQualityController;
class IQualityEditorMediator;
class VideoQualityController;
class VideoQualityEditorWidget;

// Builds the controller, editor and mediator of one item's quality editor and keeps them for as
// long as the editor is open. Every item with a video or an audio stream gets the rate editor;
// an unknown uid gets nothing.
class QualityEditorFactory : public QObject {
    Q_OBJECT

public:
    // receiver: the object whose signals and slots of the same names the editor's requests reach.
    QualityEditorFactory(IDataItemSourceChangeable* source, std::uint32_t itemUid, QObject* receiver,
        QObject* parent = nullptr);
    ~QualityEditorFactory() override;

    bool IsValid() const;
    std::uint32_t GetItemUid() const { return m_itemUid; }
    QWidget* GetEditor() const;
    IQualityController* GetController() const;
    VideoQualityController* GetVideoController() const { return m_controller.get(); }

private:
    std::uint32_t m_itemUid;
    std::shared_ptr<VideoQualityController> m_controller;
    QSharedPointer<VideoQualityEditorWidget> m_editor;
    std::unique_ptr<IQualityEditorMediator> m_mediator;
};

// Gives every other item that takes a rate the main stream's rate settings (constant rate, or
// variable quality) of the item that was edited; each changed item is announced to the source.
// Returns the uids changed.
std::vector<std::uint32_t> ApplyBitrateToItems(
    IDataItemSourceChangeable& source, std::uint32_t fromUid, const std::vector<std::uint32_t>& uids);

} // namespace Ostrel
} // namespace Zelmar
