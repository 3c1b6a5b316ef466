#pragma once

#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "base/Core/EventHandlerList.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// The trim tool's side panel: tips until the file is cut, then the segment rows and the choice
// between one file and separate files.
class CutItemCollectionPanel : public ZFrame, public Adapters::ICutItemCollectionPanel {
    Q_OBJECT
public:
    explicit CutItemCollectionPanel(QWidget* parent = nullptr);
    ~CutItemCollectionPanel() override;

    void RegisterEventHandler(Adapters::ICutItemCollectionPanelObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICutItemCollectionPanelObserver* observer) override;

    Adapters::ICutItemCollectionDelegate* AddItem(
        const unsigned& number, const std::int64_t& start, const std::int64_t& end) override;
    int GetSavingOption() const override;
    void SetSavingOption(int option) override;
    void ClearItems() override;
    void SetPanelMode(int mode) override;
    void SetControlsEnabled(bool enabled) override;
    void EnsureItemVisible(Adapters::ICutItemCollectionDelegate* item) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    Core::EventHandlerList<Adapters::ICutItemCollectionPanelObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
