#pragma once

#include "Features/Cut/Adapters/IFrameViewer.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// The floating frame over the trim timeline (the host): a window of its own, 142 × 85, placed
// above the point of the timeline under the cursor.
class FrameViewer : public ZFrame, public Adapters::IFrameViewer {
    Q_OBJECT
public:
    static constexpr int Width = 142;
    static constexpr int Height = 85;

    FrameViewer(QWidget* host, QWidget* parent = nullptr);
    ~FrameViewer() override;

    void ShowFrame(const QImage& frame) override;
    void SetPosition(double ratio) override;
    void Show() override;
    void Hide() override;
    void Clear() override;

    bool HasPicture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
