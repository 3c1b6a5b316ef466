#pragma once

#include <QPushButton>

class QLabel;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// A push button made of a caption label and an icon label, so that the style sheet can place and
// draw both; each kind of button lays the two out in its own way.
class CaptionIconButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionIconButton(QWidget* parent = nullptr);
    ~CaptionIconButton() override;

    // The caption is the button's accessible name too: the button has no text of its own.
    void SetText(const QString& text);
    QString GetText() const;

protected:
    QLabel* Caption() const { return m_caption; }
    QLabel* Icon() const { return m_icon; }

private:
    QLabel* m_caption;
    QLabel* m_icon;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
