#pragma once

#include "Features/Cut/Adapters/IPlayerToolbar.h"
#include "Features/Cut/Details/GUIControlsImpl.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// The player's row of controls: full screen, snapshot, volume | playback bar | cut bar, view
// mode, Edit.
class PlayerToolbar : public ZFrame, public GUIControlsImpl<Adapters::IPlayerToolbar> {
    Q_OBJECT
public:
    explicit PlayerToolbar(QWidget* parent = nullptr);
    ~PlayerToolbar() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
