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

class AudioQualityController;
class IQualityController;
class IQualityEditorMediator;
class ImageQualityController;
class VideoQualityController;

// Builds the controller, editor and mediator of one item's quality editor and keeps them for as
// long as the editor is open: a still picture's preset gets the picture editor, a sound-only
// preset the audio editor, everything else the video editor. An unknown uid gets nothing.
class QualityEditorFactory : public QObject {
    Q_OBJECT

public:
    enum class ItemKind : std::uint8_t { Video = 0, Image = 1, Audio = 2 };

    // The kind of editor the item gets; Video for an unknown uid.
    static ItemKind GetItemKind(IDataItemSourceChangeable& source, std::uint32_t itemUid);
    // The controller of the item's kind without an editor (what the row's quality level comes
    // from); empty for an unknown uid.
    static std::shared_ptr<IQualityController> CreateController(
        IDataItemSourceChangeable& source, std::uint32_t itemUid);

    // receiver: the object whose signals and slots of the same names the editor's requests reach.
    QualityEditorFactory(
        IDataItemSourceChangeable* source, std::uint32_t itemUid, QObject* receiver, QObject* parent = nullptr);
    ~QualityEditorFactory() override;

    bool IsValid() const;
    std::uint32_t GetItemUid() const { return m_itemUid; }
    QWidget* GetEditor() const;
    IQualityController* GetController() const;
    ItemKind GetKind() const { return m_kind; }
    // The controller as its kind's class; null when the item is of another kind.
    VideoQualityController* GetVideoController() const;
    AudioQualityController* GetAudioController() const;
    ImageQualityController* GetImageController() const;

private:
    std::uint32_t m_itemUid;
    ItemKind m_kind = ItemKind::Video;
    QSharedPointer<QWidget> m_editor;
    std::shared_ptr<IQualityController> m_controller;
    std::unique_ptr<IQualityEditorMediator> m_mediator;
};

// Gives every other item that takes a rate the main stream's rate settings (constant rate, or
// variable quality) of the item that was edited, and a sound-only output's sample rate and
// channels to the other sound-only outputs; a still picture's quality goes to the other still
// pictures. Each changed item is announced to the source. Returns the uids changed.
std::vector<std::uint32_t> ApplyBitrateToItems(
    IDataItemSourceChangeable& source, std::uint32_t fromUid, const std::vector<std::uint32_t>& uids);

} // namespace Ostrel
} // namespace Zelmar
