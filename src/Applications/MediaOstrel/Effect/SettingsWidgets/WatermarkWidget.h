#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace Zelmar {

class CaptionsSettingsWidget;
class WatermarkSettingsWidget;

// The watermark tool's page: the image watermark and the captions panels in a stack, with the
// "Captions" and "Image" buttons that switch between them. Exactly one button is checked.
class WatermarkWidget : public QWidget {
    Q_OBJECT
public:
    explicit WatermarkWidget(QWidget* parent = nullptr);
    ~WatermarkWidget() override;

    CaptionsSettingsWidget* GetCaptionsSettingsWidget() const { return m_captions; }
    WatermarkSettingsWidget* GetWatermarkSettingsWidget() const { return m_image; }
    // Clicks the page's button, so the switch and its signal follow as for the person's click.
    void SelectMode(bool image);
    bool IsImageShown() const;

public slots:
    void UpdateActiveEffect();

signals:
    void ImageWatermarkActivated();
    void CaptionsActivated();
    void AppliedChanged(const std::string& id, bool applied);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_title;
    QToolButton* m_captionsButton;
    QToolButton* m_imageButton;
    QStackedWidget* m_stack;
    WatermarkSettingsWidget* m_image;
    CaptionsSettingsWidget* m_captions;
};

} // namespace Zelmar
