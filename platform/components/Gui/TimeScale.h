#pragma once

#include "components/Gui/ITimeScale.h"

#include <QString>
#include <QWidget>

#include <cstdint>

namespace Zelmar::Ostrel::Gui::Details {

// Draws the times of the zoom window under a timeline: the start at the left, the end at the
// right and evenly spaced ticks between them, as far as their labels fit.
class TimeScale : public QWidget, public Adapters::ITimeScale {
    Q_OBJECT
public:
    explicit TimeScale(QWidget* parent = nullptr);

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    void SetBoundsTimeFormat(const QString& format) override;
    void SetTicksTimeFormat(const QString& format) override;

    QString BoundsTimeFormat() const { return m_boundsFormat; }
    QString TicksTimeFormat() const { return m_ticksFormat; }
    // The text of a time in a format; hours beyond a day keep counting.
    static QString FormatTime(std::int64_t timeUs, const QString& format);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_boundsStart = 0;
    std::int64_t m_boundsEnd = 0;
    std::int64_t m_zoomStart = 0;
    std::int64_t m_zoomEnd = 0;
    QString m_boundsFormat = QStringLiteral("mm:ss");
    QString m_ticksFormat = QStringLiteral("mm:ss");
};

} // namespace Zelmar::Ostrel::Gui::Details
