#pragma once

#include "app/AppFramework/ISplash.h"

#include <QSize>

#include <memory>

namespace Zelmar { namespace App {

// The start-up splash: a frameless window in the middle of the primary screen showing the first
// animation found under ":/Splash/" (or a drawn one when there is none), with an optional line
// of text. Frames are decoded and composed on a thread of the splash's own; the window shows the
// latest composed frame.
class AnimatedSplash : public ISplash {
public:
    AnimatedSplash(int left, int top, int right, int bottom);
    ~AnimatedSplash() override;

    void Show() override;
    void Hide() override;
    void SetText(const std::string& text) override;
    void SetTextColor(const QColor& color) override;
    void SetFont(const QFont& font) override;

    // For tests and the window: the window's size and whether an animation thread runs.
    QSize WindowSize() const;
    bool IsWindowVisible() const;
    bool IsAnimating() const;
    int ThreadsStarted() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}} // namespace Zelmar::App
