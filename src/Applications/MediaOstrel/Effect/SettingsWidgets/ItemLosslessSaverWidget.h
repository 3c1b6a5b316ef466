#pragma once

#include "Effect/SettingsWidgets/StyleSheetMargins.h"

#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLayout;
class QPushButton;

namespace Zelmar {

class ProgressButton;
class ToolTipWidget;

namespace Util {
class AlertBox;
}

namespace Ostrel {

// Offers to save one item in the format it already has, without converting it: the save button
// shows the save's progress and can cancel it, a second button clears the item's effects (an
// item with effects cannot be saved that way), and a question mark explains the feature. The
// panel holds no item: its host connects the three signals and drives it through the setters.
class ItemLosslessSaverWidget : public QWidget, public StyleSheetMargins {
    Q_OBJECT
    ZELMAR_STYLE_SHEET_MARGINS
public:
    explicit ItemLosslessSaverWidget(QWidget* parent = nullptr);
    ~ItemLosslessSaverWidget() override;

    void SetLosslessSaveEnabled(bool enabled);
    void SetProgress(int percent);
    void SetProgressEnabled(bool enabled);
    void SetClearAllEffectsEnabled(bool enabled);
    void SetClearAllEffectsToolTip(const QString& text);
    void SetHintToolTip(const QString& text);
    void SetTooltipContent(const QString& header, const QString& body, const QString& contentObjectName,
        const QString& settingsKey);
    void ShowTooltip();
    // Asks before the listed effects are reset; Ok means reset.
    QMessageBox::StandardButton AskToResetEffects(const QStringList& appliedEffects);

    ProgressButton* GetSaveButton() const { return m_save; }
    QPushButton* GetClearAllEffectsButton() const { return m_clear; }
    QPushButton* GetHintButton() const { return m_question; }
    ToolTipWidget* GetTooltip() const { return m_tooltip; }
    Util::AlertBox* GetResetQuestion() const { return m_resetQuestion.get(); }

signals:
    void LosslessSaveRequested();
    void LosslessSaveAborted();
    void ClearAllEffectsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    ProgressButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_question = nullptr;
    ToolTipWidget* m_tooltip = nullptr;
    std::unique_ptr<Util::AlertBox> m_resetQuestion;
};

} // namespace Ostrel
} // namespace Zelmar
