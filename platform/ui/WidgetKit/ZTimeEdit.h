#pragma once

#include <QTimeEdit>

// A time field; the theme styles it by object name.
class ZTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit ZTimeEdit(QWidget* parent = nullptr);
};
