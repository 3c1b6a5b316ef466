/*
 * Keeps the value in a slider inside a popup and shows it on a button as a level and an icon. A
 * change by the user or through setValue takes the same path: the slider's valueChanged refreshes
 * the button through UpdateLevel, then the control emits its own signal.
 */
#include "ui/WidgetKit/ZSliderButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

ZSliderButton::ZSliderButton(QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_slider(new QSlider(Qt::Vertical, m_popup))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setObjectName(QStringLiteral("sliderButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_popup->setObjectName(QStringLiteral("sliderButtonPopup"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(4, 6, 4, 6);
    popupLayout->addWidget(m_slider);
    m_slider->setObjectName(QStringLiteral("sliderButtonSlider"));
    m_slider->setRange(0, 100);
    m_slider->setValue(100);
    m_slider->setFixedHeight(100);
    // Connected after the initial value is set, so construction emits nothing; the UpdateLevel
    // call below gives the button its first icon. The level is refreshed before the signal, so a
    // receiver finds the button up to date.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        UpdateLevel();
        emit valueChanged(value);
    });
    connect(m_button, &QPushButton::clicked, this, &ZSliderButton::ShowPopup);
    UpdateLevel();
}

ZSliderButton::~ZSliderButton() = default;

int ZSliderButton::value() const
{
    return m_slider->value();
}

// The slider clamps the value to its range and signals only a real change.
void ZSliderButton::setValue(int value)
{
    m_slider->setValue(value);
}

void ZSliderButton::setVolumeLevelsNumber(int levels)
{
    m_levels = std::max(1, levels);
    UpdateLevel();
}

void ZSliderButton::UpdateLevel()
{
    // 0 is silence; the other values share the remaining levels evenly.
    const int range = m_slider->maximum() - m_slider->minimum();
    const int value = m_slider->value() - m_slider->minimum();
    int level = 0;
    if (m_levels > 1 && range > 0 && value > 0) {
        // Rounds up, so the smallest value above 0 already leaves level 0. With 4 levels and a
        // range of 100, 1 to 33 give level 1, 34 to 66 level 2 and 67 to 100 level 3.
        level = 1 + (value * (m_levels - 1) - 1) / range;
    }
    // A missing property reads as 0, so without the isValid check a first level of 0 would never
    // set the icon.
    if (!m_button->property("volumeLevel").isValid() || m_button->property("volumeLevel").toInt() != level) {
        m_button->setProperty("volumeLevel", level);
        static const char* const icons[]
            = { "audio-volume-muted", "audio-volume-low", "audio-volume-medium", "audio-volume-high" };
        const int last = static_cast<int>(sizeof(icons) / sizeof(icons[0])) - 1;
        // Spreads the levels over the four icons: with 3 levels, level 1 gives 1 * 3 / 2 = 1 and
        // level 2 gives 3. A single level takes the last icon and avoids dividing by zero.
        const int icon = m_levels > 1 ? std::min(last, level * last / (m_levels - 1)) : last;
        m_button->setIcon(QIcon::fromTheme(QString::fromLatin1(icons[icon])));
        // Style sheet rules that select on the property are matched again only when the button is
        // polished anew.
        m_button->style()->unpolish(m_button);
        m_button->style()->polish(m_button);
    }
}

void ZSliderButton::ShowPopup()
{
    // The size has to be settled first, since the position depends on it: the popup is centred
    // over the control with its bottom at the control's top edge.
    m_popup->adjustSize();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_popup->move(origin.x() + (width() - m_popup->width()) / 2, origin.y() - m_popup->height());
    m_popup->show();
    m_slider->setFocus();
}
