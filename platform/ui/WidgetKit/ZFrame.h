#pragma once

#include <QFrame>

// A frame that style sheets can paint: its background, border and radius come from the theme,
// selected by object name, as for any widget.
class ZFrame : public QFrame {
    Q_OBJECT
public:
    explicit ZFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};
