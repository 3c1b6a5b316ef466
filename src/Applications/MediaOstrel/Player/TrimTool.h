#pragma once

#include "media/OstrelCore/IDataItemSource.h"

#include <QObject>

#include <cstdint>
#include <memory>

class DirectoryMediator;

namespace Zelmar {

class IDataItemSourceChangeable;
class PlayerController;
class PlayerWidget;
class TrimToolPanel;

namespace Ostrel::UseCases {
class ICutPresenter;
}

// The trim tool of the player window: the segment list with Apply and Reset in the editor's
// right column, and the cut model over the control strip's timeline. It edits a working copy of
// the list item; what it applies (and what it holds when the tool is left) the list item takes.
class TrimTool : public QObject, public IDataItemSource {
    Q_OBJECT
public:
    TrimTool(PlayerWidget* window, PlayerController* player, IDataItemSourceChangeable& items,
        QObject* parent = nullptr);
    ~TrimTool() override;

    // Output folders of saved segments are checked by it; not owned.
    void SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator);

    // Trim mode is entered for this list item.
    void Open(std::uint32_t itemUid);
    // Trim mode is left: the tool's state stays on the list item.
    void Close();
    bool IsOpen() const;

    // The working copy while the tool is open.
    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override;

    TrimToolPanel* GetPanel() const;
    std::shared_ptr<Ostrel::UseCases::ICutPresenter> GetCutPresenter() const;

signals:
    // The list item was split into one item per kept segment and is gone.
    void ItemSplit(std::uint32_t itemUid);

private:
    void OnApplyClicked();
    void OnResetClicked();
    void OnRequestApply();

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar
