#pragma once

#include <QAbstractButton>
#include <QString>

namespace Zelmar::Gui {

class AdvancedSlider;

// A handle of an AdvancedSlider, placed by the slider at its value. Dragging it moves the value
// (dragStarted, valueChanged and stepped on every move, dragFinished); a press and release without
// a move is a click.
class AdvancedSliderThumb : public QAbstractButton {
    Q_OBJECT
public:
    AdvancedSliderThumb(const QString& name, AdvancedSlider* slider);
    ~AdvancedSliderThumb() override;

    QString GetName() const { return m_name; }
    int value() const { return m_value; }
    void setValue(int value);
    QString thumbType() const { return m_thumbType; }
    void setThumbType(const QString& type);
    bool IsDragging() const { return m_dragging; }
    // A thumb that is not movable stays where the program puts it; the mouse does not move it.
    bool IsMovable() const { return m_movable; }
    void SetMovable(bool movable);

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);
    void stepped(int value);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Ends a drag under way (the slider's own thumb lets the slider go); false when there was none.
    bool FinishDrag();

    AdvancedSlider* m_slider;
    QString m_name;
    QString m_thumbType = QStringLiteral("default");
    int m_value = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_movable = true;
    int m_pressX = 0;
};

} // namespace Zelmar::Gui
