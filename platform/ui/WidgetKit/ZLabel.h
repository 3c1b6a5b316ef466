#pragma once

#include <QLabel>

// A label whose text is elided at the right when it does not fit, with the whole text as its
// tooltip; long preset and file names stay on one line.
class ZLabel : public QLabel {
    Q_OBJECT
public:
    explicit ZLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void SetFullText(const QString& text);
    const QString& GetFullText() const { return m_fullText; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateElidedText();

    QString m_fullText;
};
