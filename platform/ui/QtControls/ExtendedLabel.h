#pragma once

#include <QLabel>

namespace Zelmar::Gui {

// A label that keeps its full text and shows it elided to the room it gets; the full text is its
// tool tip while it does not fit. A click on it emits clicked().
class ExtendedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ExtendedLabel(QWidget* parent = nullptr);

    void SetOriginalText(const QString& text);
    void setOriginalText(const QString& text) { SetOriginalText(text); }
    const QString& GetOriginalText() const { return m_originalText; }

    void SetElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode GetElideMode() const { return m_elideMode; }

    // Small hints: the label takes the room its layout gives and elides within it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateShownText();

    QString m_originalText;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

} // namespace Zelmar::Gui
