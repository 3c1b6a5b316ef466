#pragma once

#include "Utils/IntervalScaler.h"
#include "Utils/Progress.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QtGlobal>

#include <cstdint>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QMovie;
class QPushButton;
class QSlider;
class QTimer;
class ZComboBox;

namespace Zelmar {

namespace Gui {
class ExtendedLabel;
}

class ProgressButton;

namespace Ostrel {

// What the audio, video and picture quality editors have alike: Apply and Reset with the
// apply-to-all box at the foot of the form, the look of the pop-up, and the controls held disabled
// while a preview clip is made. Each editor adds only its own controls and what Apply means.
class QualityEditorFrame : public ZFrame {
    Q_OBJECT

public:
    explicit QualityEditorFrame(QWidget* parent = nullptr);
    ~QualityEditorFrame() override;

    void SetApplyEnabled(bool enabled);
    void SetResetEnabled(bool enabled);
    void SetApplyToAll(bool applyToAll);

signals:
    void ApplyToAllChanged(bool applyToAll);
    void Reset();

protected:
    // The editors' own translation context.
    static QString Tr(const char* text);
    static QLabel* MakeLabel(const char* name);

    // Apply, Reset and the apply-to-all box with its clickable label; made with the frame so the
    // editors place them where their form wants them.
    struct FormButtons {
        QPushButton* applyButton = nullptr;
        QPushButton* resetButton = nullptr;
        QCheckBox* applyToAllCheckBox = nullptr;
        ::Zelmar::Gui::ExtendedLabel* applyToAllLabel = nullptr;
    };
    const FormButtons& Buttons() const { return m_buttons; }

    // The foot of the form: the apply-to-all row, then Reset and Apply at the right.
    ZFrame* MakeBottomFrame(bool minimumSize);
    // Apply reacts as the editor says; Reset and the apply-to-all box report through the signals.
    void ConnectButtons(std::function<void()> applied);
    // The button texts, and the apply-to-all label, never squeezed below its whole text by the
    // fixed-width pop-up.
    void SetButtonTexts(const QString& applyToAllText);
    // The pop-up's style, size policy and rounded corners, once the layout is set.
    void FinishFrame();

    // Disables the widgets while a preview clip is made and gives each its own state back after.
    void HoldDisabled(bool hold, std::initializer_list<QWidget*> widgets);

private:
    FormButtons m_buttons;
    std::vector<std::pair<QWidget*, bool>> m_savedEnabled;
};

// What the audio and the video editor add alike: a rate with its constant and variable types and
// a quality for the variable one, the quality level and the predicted size in the units that suit
// them, and a preview clip that Apply precedes. The signals are what their controllers take.
class RateQualityEditorFrame : public QualityEditorFrame {
    Q_OBJECT

public:
    explicit RateQualityEditorFrame(QWidget* parent = nullptr);
    ~RateQualityEditorFrame() override;

    void SetPreviewProgress(Progress progress);

signals:
    void BitrateTypeChanged(int type);
    void BitrateEdited(std::uint64_t bitrate);
    void VBRQualityEdited(int quality);
    void PreviewClipDurationChanged(qint64 duration);
    void PreviewClipRequested();
    void PreviewClipAborted();
    void Accepted();

protected:
    // The combo box's own role for the bitrate type of an entry.
    static constexpr int BitrateTypeRole = 257;
    static constexpr double MicrosecondsPerMinute = 60000000.0;

    static QSlider* MakeVBRSlider(int minimumWidth);
    // CBR and VBR, in the order of the type's values.
    static ZComboBox* MakeBitrateTypeBox();
    static QPushButton* MakeHelpButton(const char* name);

    // The labels both forms have, made and named with the frame; the editors place them.
    struct RateLabels {
        QLabel* warningLabel = nullptr;
        QLabel* fileSizeLabel = nullptr;
        QLabel* bitrateLabel = nullptr;
        QLabel* qualityLabel = nullptr;
        QLabel* currentQualityLabel = nullptr;
        QLabel* sizeSuffix = nullptr;
        QLabel* bitrateSuffix = nullptr;
        QLabel* timeSuffix = nullptr;
    };
    const RateLabels& Labels() const { return m_labels; }
    // The preview button and its help, made with the frame; the editors place them in their row.
    ProgressButton* PreviewButton() const { return m_previewButton; }
    QPushButton* PreviewInfo() const { return m_previewInfo; }
    // Preview and Apply both apply first; Apply then closes the editor. The help buttons show
    // their tips at once.
    void ConnectForm(std::initializer_list<QPushButton*> helpButtons);
    // The texts of the shared labels, of the preview and of the rate types' help.
    void SetRateTexts(QPushButton* bitrateTypeHelp, const QString& bitrateTypeHelpText);
    // The warning for a format whose output cannot change, or an output without streams.
    void ShowEditable(QLabel* warning, bool editable, bool hasStreams);
    // The level's name on the label and, with the quality in percent, on the VBR slider.
    QString ShowQualityLevel(QLabel* levelLabel, QSlider* vbrSlider) const;
    void ReportPreviewTime(double minutes);
    // The units follow the language; the values shown stay.
    void RenewScalers();

    int m_qualityLevel = 0;
    IntervalScaler m_bitrateScaler;
    IntervalScaler m_sizeScaler;

private:
    RateLabels m_labels;
    ProgressButton* m_previewButton;
    QPushButton* m_previewInfo;
};

// The predicted size of an editor: "Undefined" until known and, when the prediction takes longer
// than half a second, an animation (a still "working" icon until a style names one) in place of
// the size.
class SizePredictionIndicator : public QObject {
    Q_OBJECT

public:
    // hiddenWhileLoading: the size and whatever stands beside it that the animation replaces.
    SizePredictionIndicator(QWidget* owner, QLabel* sizeLabel, std::vector<QWidget*> hiddenWhileLoading);

    QLabel* Indicator() const { return m_indicator; }
    // The predictor's status: idle, predicting or ready.
    void SetState(int state);
    QString GetAnimation() const;
    void SetAnimation(const QString& fileName);

private:
    QLabel* m_sizeLabel;
    std::vector<QWidget*> m_hiddenWhileLoading;
    QLabel* m_indicator;
    QMovie* m_animation;
    QTimer* m_timer;
    int m_state = 0;
};

} // namespace Ostrel
} // namespace Zelmar
