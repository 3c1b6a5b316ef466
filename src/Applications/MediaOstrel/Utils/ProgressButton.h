#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

class QLabel;
class QStackedWidget;

namespace Zelmar {

// A push button that can turn into a cancellable progress bar: in progress mode its whole face
// fills from the left with the percentage in the middle, clicks on the face are ignored, and a
// small cancel button at its right end emits Canceled(). Colours and font of the progress face
// are properties for the style sheet.
class ProgressButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ GetBackgroundColor WRITE SetBackgroundColor NOTIFY BackgroundColorChanged)
    Q_PROPERTY(
        QColor progressLineColor READ GetProgressLineColor WRITE SetProgressLineColor NOTIFY ProgressLineColorChanged)
    Q_PROPERTY(QColor textColor READ GetTextColor WRITE SetTextColor NOTIFY TextColorChanged)
    Q_PROPERTY(QString progressFont READ GetProgressFont WRITE SetProgressFont NOTIFY ProgressFontChanged)
    Q_PROPERTY(bool isEnabledSaveIcon READ IsEnabledSaveIcon WRITE SetEnabledSaveIcon NOTIFY EnableSaveIconChanged)

public:
    explicit ProgressButton(QWidget* parent = nullptr);
    ~ProgressButton() override;

    void SetText(const QString& text);
    QString GetText() const;
    bool IsProgressEnabled() const { return m_progressMode; }
    int GetProgress() const { return m_progress; }
    // The width the done part of the face gets at the current progress.
    int FilledWidth() const;

    QColor GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor& color);
    QColor GetProgressLineColor() const { return m_progressLineColor; }
    void SetProgressLineColor(const QColor& color);
    QColor GetTextColor() const { return m_textColor; }
    void SetTextColor(const QColor& color);
    QString GetProgressFont() const { return m_progressFont; }
    void SetProgressFont(const QString& font);
    bool IsEnabledSaveIcon() const { return m_enabledSaveIcon; }
    void SetEnabledSaveIcon(bool enabled);

signals:
    void BackgroundColorChanged(QColor color);
    void ProgressLineColorChanged(QColor color);
    void TextColorChanged(QColor color);
    void ProgressFontChanged(QString font);
    void CancelIconChanged(QIcon icon);
    void EnableSaveIconChanged(bool enabled);
    void Canceled();

public slots:
    void SetProgressEnabled(bool enabled);
    // A percentage of a single-item job, kept within 0 to 100.
    void SetProgress(int progress);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_progressMode = false;
    int m_progress = 0;
    QColor m_backgroundColor;
    QColor m_progressLineColor;
    QColor m_textColor;
    QString m_progressFont;
    bool m_enabledSaveIcon = false;
    QLabel* m_textLabel;
    QLabel* m_imageLabel;
    QPushButton* m_cancelButton;
    QWidget* m_progressFrame;
    QStackedWidget* m_stack;
};

} // namespace Zelmar
