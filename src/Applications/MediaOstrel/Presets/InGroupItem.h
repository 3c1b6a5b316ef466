#pragma once

#include <QWidget>

#include <memory>

class QIcon;
class QListWidgetItem;

namespace Ui {
class InGroupItem;
}

namespace Zelmar {

// One row of a group's or a search's preset pop-up, and the chosen preset in the watch-folder
// settings: the preset's icon, name, format, resolution and codecs, and a help button that tells
// which fast conversion the preset can use here. It reads the roles of a preset item.
class InGroupItem : public QWidget {
    Q_OBJECT
public:
    explicit InGroupItem(QWidget* parent = nullptr);
    ~InGroupItem() override;

    // Fills the row from a preset item; an item of no preset changes nothing.
    void SetPresetItem(QListWidgetItem* item);
    void SetIcon(const QIcon& icon);
    void SetTooltipButtonVisible(bool visible);

    // The help text of an acceleration kind (269 to 272); empty for any other.
    static QString TooltipText(int kind);

public slots:
    void OnTooltipButtonClicked();
    void ShowTooltip();

private:
    std::unique_ptr<Ui::InGroupItem> m_ui;
    int m_accelerationKind = -1;
    bool m_tooltipButtonWanted = true;
};

} // namespace Zelmar
