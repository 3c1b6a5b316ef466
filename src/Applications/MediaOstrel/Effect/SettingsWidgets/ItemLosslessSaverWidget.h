#pragma once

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
class ItemLosslessSaverWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)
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

    int GetLeftContentMargin() const { return m_left; }
    void SetLeftContentMargin(int value);
    int GetRightContentMargin() const { return m_right; }
    void SetRightContentMargin(int value);
    int GetTopContentMargin() const { return m_top; }
    void SetTopContentMargin(int value);
    int GetBottomContentMargin() const { return m_bottom; }
    void SetBottomContentMargin(int value);
    int GetMargin() const { return m_margin; }
    void SetMargin(int value);

signals:
    void LosslessSaveRequested();
    void LosslessSaveAborted();
    void ClearAllEffectsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ApplyMargins();

    std::vector<QLayout*> m_layouts;
    ProgressButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_question = nullptr;
    ToolTipWidget* m_tooltip = nullptr;
    std::unique_ptr<Util::AlertBox> m_resetQuestion;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_margin = 0;
};

} // namespace Ostrel
} // namespace Zelmar
