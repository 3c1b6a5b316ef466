#pragma once

#include <QPointer>
#include <QPushButton>
#include <QSize>

namespace Zelmar::GUI {

// A button that opens a pop-up widget under itself. A click asks for the drop-down
// (DropDownRequested); the owner answers with ShowDropDown. The button stays pressed while the
// pop-up is open and lets go when the pop-up reports its hiding through OnHideDropDown.
class DropDownButton : public QPushButton {
    Q_OBJECT

public:
    explicit DropDownButton(QWidget* parent = nullptr);

    void SetButtonText(const QString& text);
    QString GetButtonText() const { return text(); }

    // Where the pop-up goes relative to the button's bottom-left corner (or bottom-right corner
    // when aligned to the right).
    void SetDropDownDefaultOffset(const QSize& offset) { m_offset = offset; }
    QSize GetDropDownDefaultOffset() const { return m_offset; }

    // Moves the pop-up under the button, kept on the button's screen, and shows it.
    void ShowDropDown(QWidget* popup, bool alignRight = false);
    bool IsDropDownShown() const;

public slots:
    void OnHideDropDown();

signals:
    void DropDownRequested();

private:
    QSize m_offset;
    QPointer<QWidget> m_popup;
};

} // namespace Zelmar::GUI
