#pragma once

#include <QComboBox>

// A combo box that ignores the mouse wheel unless it has the focus, so scrolling a panel does not
// change its value by accident.
class ZComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ZComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
