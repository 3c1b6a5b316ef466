#pragma once

#include <QSpinBox>

namespace Zelmar::Gui {

// A number box that takes a typed number outside its range and holds it to the nearest end when
// the typing is done (Enter, or the focus leaving), rather than refusing the key that took it out:
// "-45" typed into a box of -30 to 0 becomes -30, not "-4".
class AdvancedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit AdvancedSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    // The number typed, without the prefix and the suffix; false when there is none.
    bool TypedNumber(const QString& text, qlonglong* number) const;
};

} // namespace Zelmar::Gui
