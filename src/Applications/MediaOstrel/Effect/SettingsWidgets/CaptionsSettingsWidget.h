#pragma once

#include "Effect/AbstractItemEditor.h"
#include "Utils/IEffectParameterChangeHandler.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QToolButton>

#include <memory>
#include <string>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QTimeEdit;

namespace Zelmar {

class CaptionsGenerator;

namespace Core {
class Property;
}

// A button that shows a colour and lets the person choose another.
class ColorPickerButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);
    QColor GetColor() const { return m_color; }
    // Without ColorChanged.
    void SetColor(const QColor& color);

signals:
    void ColorChanged(QColor color);

private:
    void Choose();
    QColor m_color;
};

// The "Captions" page of the watermark tool: a text burnt into the picture, with its font,
// fill and outline colours and transparency; the person places and sizes it on the preview.
// The caption is rendered to a picture in the user's private temporary folder and written into
// the working copy as a watermark mixer of each video stream.
class CaptionsSettingsWidget : public Ostrel::AbstractItemEditor, public Ostrel::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit CaptionsSettingsWidget(QWidget* parent = nullptr);
    ~CaptionsSettingsWidget() override;

    // The product whose private temporary folder holds the caption pictures; set once at start.
    static void SetProductId(const std::string& productId);
    // Where the picture of the item is written.
    static QString PicturePathOf(std::uint32_t itemId);
    // The font dialog's style sheet that shows its sample line in the font.
    static QString FontSampleStyle(const QFont& font);

    void SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler) { m_handler = handler; }

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;
    bool IsDefaultState() const override;
    std::string GetEffectId() const override;
    void OnSelectionFrameChanged(const CropFrameSettings& settings) override;

    // The parameters the preview overlay and the caption renderer are given.
    Core::Property BuildParameters() const;
    // What the panel says under the text when some of it is left out: past the longest caption,
    // or past what fits the frame at a readable size; hidden when nothing is.
    QLabel* GetNoteLabel() const { return m_note; }
    QRectF GetFrameRect() const { return m_frame; }
    QFont GetCaptionFont() const { return m_font; }
    void SetCaptionFont(const QFont& font);
    QPlainTextEdit* GetTextEdit() const { return m_text; }
    QSlider* GetTransparencySlider() const { return m_slider; }
    QSpinBox* GetTransparencyCounter() const { return m_counter; }
    ColorPickerButton* GetFillPicker() const { return m_fill; }
    ColorPickerButton* GetOutlinePicker() const { return m_outline; }
    // When the caption is shown, on the source's timeline; the whole clip until changed.
    QTimeEdit* GetShowFromEdit() const { return m_showFrom; }
    QTimeEdit* GetShowUntilEdit() const { return m_showUntil; }

public slots:
    void Apply() override;
    void OnResendActiveEffectSettings();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnTextChanged();
    void TransparencyChanged(int transparency);
    void SelectFontClicked();

private:
    void Retranslate();
    void UpdateEnabledState();
    void EditStep();
    void UpdateEffectInController();
    void ApplyEffectLocal();
    void SpanChanged();
    void UpdateNote();
    // The span's edits cover the edited item's clip.
    void SetSpanRange(std::int64_t startUs, std::int64_t endUs);
    void SetSpan(std::int64_t fromUs, std::int64_t untilUs);
    // The chosen span in microseconds, [from, until); an until of 0 is the clip's end.
    std::pair<std::int64_t, std::int64_t> SpanUs() const;

    QPlainTextEdit* m_text;
    QLabel* m_note;
    QToolButton* m_selectFont;
    ColorPickerButton* m_fill;
    ColorPickerButton* m_outline;
    QLabel* m_transparencyLabel;
    QSlider* m_slider;
    QSpinBox* m_counter;
    QLabel* m_showFromLabel;
    QTimeEdit* m_showFrom;
    QLabel* m_showUntilLabel;
    QTimeEdit* m_showUntil;
    // The span a caption can take on the source's timeline: what the trim keeps.
    std::int64_t m_startUs = 0;
    std::int64_t m_durationUs = 0;
    std::unique_ptr<CaptionsGenerator> m_generator;
    IEffectParameterChangeHandler* m_handler = nullptr;
    QFont m_font;
    QRectF m_frame;
    bool m_captionPresent = false;
    // The last text typed, pasted or loaded was longer than a caption holds.
    bool m_textCut = false;
    // The caption's layout leaves the end of the text out.
    bool m_layoutCut = false;
};

} // namespace Zelmar
