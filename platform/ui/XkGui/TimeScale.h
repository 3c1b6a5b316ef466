#pragma once

#include "ui/XkGui/ITimeScale.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace Zelmar::Ostrel::Gui::Details {

// Draws ticks and time labels for the visible window, aligned with a track that keeps the given
// side inset from each edge (the timeline's), so a label sits over the time it names.
class TimeScale : public QWidget, public Adapters::ITimeScale {
    Q_OBJECT
public:
    explicit TimeScale(QWidget* parent = nullptr);
    ~TimeScale() override;

    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    void SetBoundsTimeFormat(const QString& format) override;
    void SetTicksTimeFormat(const QString& format) override;

    void SetSideInset(int inset);
    std::int64_t GetWindowStart() const { return m_windowStart; }
    std::int64_t GetWindowEnd() const { return m_windowEnd; }
    QString GetTicksTimeFormat() const { return m_ticksFormat; }
    QString GetBoundsTimeFormat() const { return m_boundsFormat; }

    // The tick spacing in microseconds that keeps labels at least minimumPixels apart.
    static std::int64_t TickStep(std::int64_t windowLength, int trackWidth, int minimumPixels);

    // The labels as they are drawn: each where its text stands, none over another, all inside the
    // scale; the window's end keeps its label where one at its tick has to give way.
    struct Label {
        std::int64_t time = 0;
        QString text;
        QRect area;
    };
    std::vector<Label> LaidOutLabels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the track starts inside the scale.
    int TrackInset() const;

    std::int64_t m_boundsStart = 0;
    std::int64_t m_boundsEnd = 0;
    std::int64_t m_windowStart = 0;
    std::int64_t m_windowEnd = 0;
    QString m_boundsFormat = QStringLiteral("mm:ss");
    QString m_ticksFormat = QStringLiteral("mm:ss");
    int m_sideInset = 0;
};

} // namespace Zelmar::Ostrel::Gui::Details
