#pragma once

#include <QToolButton>

namespace Zelmar {
namespace GUI {

// A tool button of the window's top bar: an icon with its caption under it. The caption is the
// "buttonText" property, which translated forms set; it is also the button's accessible name,
// so screen readers find an icon-only button by what it does.
class IconButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString buttonText READ GetButtonText WRITE SetButtonText)
public:
    explicit IconButton(QWidget* parent = nullptr);

    QString GetButtonText() const { return m_buttonText; }
    void SetButtonText(const QString& text);

private:
    QString m_buttonText;
};

} // namespace GUI
} // namespace Zelmar
