#pragma once

#include <QPointer>
#include <QToolButton>

namespace Zelmar {

// Folds the preset panel away and brings it back. It floats over the window, outside any layout,
// at the right end of the line above the panel: just below the line while the panel is open, just
// above it while the panel is folded. The style sheet draws the two states through the
// isMinimized property.
class MinimizePanelButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool isMinimized READ isMinimized WRITE setIsMinimized NOTIFY isMinimizedChanged)
public:
    MinimizePanelButton(QWidget* parent, QWidget* watched, QWidget* panel);

    bool isMinimized() const { return m_minimized; }
    void setIsMinimized(bool minimized);
    // The panel was opened once (by the user or for the first files); never cleared.
    void SetExpandedOnce() { m_expandedOnce = true; }
    bool IsExpandedOnce() const { return m_expandedOnce; }
    void UpdatePosition();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void isMinimizedChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Toggle();
    void Apply();
    void Retranslate();

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_watched;
    bool m_minimized = false;
    bool m_expandedOnce = false;
};

} // namespace Zelmar
