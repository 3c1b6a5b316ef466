#pragma once

#include "ui/GuiToolkit/ButtonWithMenu.h"

namespace Zelmar {
namespace GUI {

// The output folder button: its arrow opens the menu of recent folders (filled by the output
// folder chooser), its body asks for a new folder. The chosen folder is shown beside the
// button's own text, elided in the middle, and in full in the tooltip.
class AddDestinationButton : public ButtonWithMenu {
    Q_OBJECT
public:
    explicit AddDestinationButton(QWidget* parent = nullptr);

    // The button's own text ("Save to..."); the chosen folder follows it.
    void SetCaption(const QString& caption);
    void SetBaseToolTip(const QString& toolTip);
    QString GetShownFolder() const;
    // Shows the folder whose entry is checked now.
    void Refresh() { UpdateText(); }

signals:
    void AddDirectoryRequested();

private:
    void UpdateText();

    QString m_caption;
    QString m_baseToolTip;
};

} // namespace GUI
} // namespace Zelmar
