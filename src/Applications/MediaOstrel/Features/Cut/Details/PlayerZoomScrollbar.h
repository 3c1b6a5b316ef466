/*
 * Declares a scroll bar that shows a time window within time bounds. Callers supply bounds, window
 * and playback position; the user's movements go back to registered observers as requests, and the
 * caller answers by calling SetWindow. The range is derived from the stored times, so callers
 * should not set it through the QScrollBar methods.
 */
#pragma once

#include "Features/Cut/Adapters/IPlayerZoomScrollbar.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"

#include <QScrollBar>

#include <memory>

namespace Zelmar::Ostrel::Details {

// The scroll bar under the timeline. Not drawn while the whole file is visible; draws the
// playback position as a thin indicator styled by the properties below.
class PlayerZoomScrollbar : public QScrollBar, public Adapters::IPlayerZoomScrollbar {
    Q_OBJECT
    Q_INTERFACES(Zelmar::Ostrel::Adapters::IPlayerZoomScrollbar)
    Q_PROPERTY(int indicatorWidth READ GetIndicatorWidth WRITE SetIndicatorWidth)
    Q_PROPERTY(int indicatorPaddingTop READ GetIndicatorPaddingTop WRITE SetIndicatorPaddingTop)
    Q_PROPERTY(int indicatorPaddingBottom READ GetIndicatorPaddingBottom WRITE SetIndicatorPaddingBottom)
    Q_PROPERTY(int indicatorPaddingLeft READ GetIndicatorPaddingLeft WRITE SetIndicatorPaddingLeft)
    Q_PROPERTY(int indicatorPaddingRight READ GetIndicatorPaddingRight WRITE SetIndicatorPaddingRight)
    Q_PROPERTY(QString indicatorColor READ GetIndicatorColor WRITE SetIndicatorColor)
public:
    explicit PlayerZoomScrollbar(QWidget* parent = nullptr);
    // Defined in the source file, where Impl is complete, as m_impl needs it to be.
    ~PlayerZoomScrollbar() override;

    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* observer) override;
    void SetTimeBounds(std::int64_t start, std::int64_t end) override;
    // Takes the same time unit as SetTimeBounds. A window that is empty or reaches outside the
    // bounds is stored, but the scroll range is not updated for it.
    void SetWindow(std::int64_t start, std::int64_t end) override;
    void SetIndicatorPosition(std::int64_t position) override;

    int GetIndicatorWidth() const;
    void SetIndicatorWidth(int value);
    int GetIndicatorPaddingTop() const;
    void SetIndicatorPaddingTop(int value);
    int GetIndicatorPaddingBottom() const;
    void SetIndicatorPaddingBottom(int value);
    int GetIndicatorPaddingLeft() const;
    void SetIndicatorPaddingLeft(int value);
    int GetIndicatorPaddingRight() const;
    void SetIndicatorPaddingRight(int value);
    QString GetIndicatorColor() const;
    void SetIndicatorColor(const QString& value);

    // Where the indicator is drawn, in widget pixels; empty while none is drawn.
    QRect IndicatorRect() const;
    // False while the window equals the bounds; paintEvent then draws nothing.
    bool IsPainted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Recomputes the scroll range, which is measured in pixels of the widget's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    class Impl;
    Core::EventHandlerList<Adapters::IZoomWindowControlObserver, Core::SyncExecutePolicy> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
