#pragma once

#include <QWidget>

class QFrame;
class QPushButton;
class QSlider;

// A button that opens a small vertical slider (the volume control). Its value is 0 to 100; the
// button's "volumeLevel" property (0 … levels − 1) lets the theme pick an icon for the value.
// The control itself is no button: a press opens the slider rather than doing anything.
class ZSliderButton : public QWidget {
    Q_OBJECT
public:
    explicit ZSliderButton(QWidget* parent = nullptr);
    ~ZSliderButton() override;

    int value() const;
    void setVolumeLevelsNumber(int levels);
    int volumeLevelsNumber() const { return m_levels; }
    QSlider* slider() const { return m_slider; }
    QPushButton* button() const { return m_button; }

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);

private:
    void UpdateLevel();
    void ShowPopup();

    QPushButton* m_button;
    QFrame* m_popup;
    QSlider* m_slider;
    int m_levels = 1;
};
