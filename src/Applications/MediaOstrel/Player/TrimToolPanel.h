#pragma once

#include "Effect/AbstractItemEditor.h"

class QPushButton;

namespace Zelmar {

class TrimSettingsWidget;

// The trim tool's side of the editor window: the trim page with the segment list, and the
// Apply and Reset buttons of the tool, enabled by the tool's signals.
class TrimToolPanel : public Ostrel::AbstractItemEditor {
    Q_OBJECT
public:
    explicit TrimToolPanel(QWidget* parent = nullptr);
    ~TrimToolPanel() override;

    void ResetControls() override { }

    TrimSettingsWidget* GetTrimPage() const { return m_page; }
    QPushButton* GetApplyButton() const { return m_apply; }
    QPushButton* GetResetButton() const { return m_reset; }

signals:
    // The tool applied its changes to the working copy: the list item should take them.
    void RequestApply();
    void ApplyClicked();
    void ResetClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    TrimSettingsWidget* m_page;
    QPushButton* m_apply;
    QPushButton* m_reset;
};

} // namespace Zelmar
