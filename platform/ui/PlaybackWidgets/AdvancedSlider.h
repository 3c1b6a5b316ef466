#pragma once

#include <QList>
#include <QSlider>
#include <QString>

#include <optional>
#include <vector>

namespace Zelmar::Gui {

class AdvancedSliderThumb;

// A horizontal slider that carries any number of named thumbs and coloured value ranges. The
// thumb named "default" follows the slider's own value both ways. A press on the track moves the
// value there and drags it.
class AdvancedSlider : public QSlider {
    Q_OBJECT
public:
    struct Range {
        int start = 0;
        int end = 0;
        bool selected = false;
        // Set for ranges that are cut out: 1 selected, 0 not.
        std::optional<int> tag;
    };

    explicit AdvancedSlider(QWidget* parent = nullptr);
    ~AdvancedSlider() override;

    AdvancedSliderThumb* addThumb(const QString& name);
    void removeThumb(const QString& name);
    AdvancedSliderThumb* thumb(const QString& name) const;
    void setRanges(const QList<Range>& ranges);
    QList<Range> ranges() const { return m_ranges; }

    int SideInset() const { return m_sideInset; }
    // Pixel of a value on the track and back; the track runs from the inset to width − inset.
    int ValueToPixel(int value) const;
    int PixelToValue(int x) const;
    // The track lies near the bottom; above it the thumbs' heads, and above those free room
    // (for a time scale laid over the slider, say).
    int TrackTop() const;
    int ThumbTop() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    int m_sideInset = 12;
    // Whether a press on the track jumps there (true) or steps by a page as QSlider does.
    bool m_jumpToClick = true;

private:
    friend class AdvancedSliderThumb;
    void PlaceThumb(AdvancedSliderThumb* thumb);
    void OnOwnValueChanged(int value);

    std::vector<AdvancedSliderThumb*> m_thumbs;
    QList<Range> m_ranges;
    bool m_trackDragging = false;
};

} // namespace Zelmar::Gui
