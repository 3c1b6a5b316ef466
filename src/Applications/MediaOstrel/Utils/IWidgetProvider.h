#pragma once

#include <QString>

namespace Zelmar {
namespace GUI {
class ButtonWithMenu;
} // namespace GUI
} // namespace Zelmar

// A window that hosts an output folder chooser.
class IWidgetProvider {
public:
    virtual ~IWidgetProvider() = default;
    // The chooser's drop-down button; null for a window without one.
    virtual Zelmar::GUI::ButtonWithMenu* GetDirectoryButton() { return nullptr; }
    virtual void ShowErrorMessage(const QString& title, const QString& text) = 0;
};
