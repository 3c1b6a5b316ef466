#pragma once

#include "Features/Cut/Adapters/ICutItemCollectionDelegate.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"
#include "ui/WidgetKit/ZFrame.h"

#include <cstdint>
#include <memory>

namespace Zelmar::Ostrel::Details {

// One segment row: "Segment N", its time range, save and cut (or restore) buttons, or the
// saving progress with a cancel button. The whole row is a checkable button.
class CutItemCollectionDelegate : public ZFrame, public Adapters::ICutItemCollectionDelegate {
    Q_OBJECT
public:
    CutItemCollectionDelegate(
        const unsigned int& number, const std::int64_t& start, const std::int64_t& end, QWidget* parent = nullptr);
    ~CutItemCollectionDelegate() override;

    void RegisterEventHandler(Adapters::ICutItemCollectionDelegateObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICutItemCollectionDelegateObserver* observer) override;

    void SetState(const Adapters::CutItemState& state) override;
    void SetNumber(const unsigned int& number) override;
    void SetStart(const std::int64_t& start) override;
    void SetEnd(const std::int64_t& end) override;
    void SetProgress(int percentage) override;
    void SetChecked(bool checked) override;
    void SetCheckable(bool checkable) override;
    void SetCompletedVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetButtonEnabled(Adapters::CutItemButton button, bool enabled) override;
    void DeleteLater() override;

    // A segment time as the row shows it: hh:mm:ss, wrapping at a day.
    static QString FormatTime(std::int64_t microseconds);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    Core::EventHandlerList<Adapters::ICutItemCollectionDelegateObserver, Core::SyncExecutePolicy> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
