#pragma once

#include <QPushButton>

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// A push button made of a caption label and an icon label, so that the style sheet can place and
// draw both.
class DeleteButton : public QPushButton {
    Q_OBJECT
public:
    explicit DeleteButton(QWidget* parent = nullptr);
    ~DeleteButton() override;

    void SetText(const QString& text);
    QString GetText() const;

private:
    class Ui;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
