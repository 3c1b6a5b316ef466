#pragma once

#include "Effect/SettingsWidgets/StyleSheetMargins.h"

#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;

namespace Zelmar {

// The picture button of an effect tile: over the button's own face it draws a frame with a
// checkmark while checked, and a hover frame while the mouse is over it unchecked. Both images
// come from the style sheets.
class VisualEffectPreset : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString pathToFrameAndCheckmark READ GetPathToFrameAndCheckmark WRITE SetPathToFrameAndCheckmark)
    Q_PROPERTY(QString pathToFrameHover READ GetPathToFrameHover WRITE SetPathToFrameHover)
public:
    explicit VisualEffectPreset(QWidget* parent = nullptr);

    QString GetPathToFrameAndCheckmark() const { return m_checkedPath; }
    void SetPathToFrameAndCheckmark(const QString& path);
    QString GetPathToFrameHover() const { return m_hoverPath; }
    void SetPathToFrameHover(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_checkedImage;
    QImage m_hoverImage;
    QString m_checkedPath;
    QString m_hoverPath;
};

namespace Ostrel {

// One tile of the effects tool: the look's picture above its caption, standing for one
// one-click effect key.
class VisualEffectPreview : public QWidget, public StyleSheetMargins {
    Q_OBJECT
    ZELMAR_STYLE_SHEET_MARGINS
public:
    VisualEffectPreview(QWidget* parent, const std::string& effectId);
    ~VisualEffectPreview() override;

    std::string GetEffectId() const;
    bool IsChecked() const;
    void SetChecked(bool checked);
    void SetText(const QString& text);
    QString GetText() const;
    VisualEffectPreset* GetButton() const;

signals:
    void PresetClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The sample picture of the tiles, and the same picture with a look drawn the way a conversion
// draws it; the picture itself for a key that is no look.
QImage EffectSamplePicture(const QSize& size);
QImage RenderLookPreview(const std::string& effectId, const QImage& picture);

} // namespace Ostrel
} // namespace Zelmar
