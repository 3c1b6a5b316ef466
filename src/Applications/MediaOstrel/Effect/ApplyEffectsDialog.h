#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

// Asked when a tool is left, or the editor closed, with changes that were not applied. Apply
// accepts, Don't Apply rejects; closing it without a button leaves it cancelled.
class ApplyEffectsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApplyEffectsDialog(QWidget* parent = nullptr);
    ~ApplyEffectsDialog() override;

    bool IsRememberChecked() const;
    // True until one of the two buttons is pressed: Escape and the title bar's close leave it set.
    bool cancelled = true;

public slots:
    void OnApply();
    void OnDontApply();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_label;
    QCheckBox* m_remember;
    class QDialogButtonBox* m_buttons;
};
