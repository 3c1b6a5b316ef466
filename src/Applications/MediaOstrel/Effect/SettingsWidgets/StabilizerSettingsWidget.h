#pragma once

#include "Effect/AbstractItemEditor.h"

#include <memory>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace Zelmar::Proc {
class SettingsEffectStabilizer;
}

namespace Zelmar::Ostrel {

// The stabilisation tool: accuracy and shakiness, and behind "Advanced" the step size, the
// smoothing and the edge handling. Every change writes the stabiliser settings onto all video
// streams of the working copy at once; the motion is measured only when the item is converted
// (a first pass of its own), so nothing here waits on the media.
class StabilizerSettingsWidget : public AbstractItemEditor {
    Q_OBJECT
public:
    explicit StabilizerSettingsWidget(QWidget* parent = nullptr);
    ~StabilizerSettingsWidget() override;

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;
    bool IsDefaultState() const override;
    bool IsExpanded() const { return m_expanded; }
    // Whether the advanced controls differ from their defaults (shown on the expander).
    bool HasAdvancedIndication() const { return m_advancedIndication; }

public slots:
    void Apply() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QSpinBox* spinBox = nullptr;
        QWidget* frame = nullptr;
    };

    Row MakeRow(const char* name, int minimum, int maximum, int pageStep);
    void Retranslate();
    void FillZoomModes();
    void ApplyEffectLocal();
    void UpdateAdvancedIndication();
    void ToggleAdvanced();

    Row m_accuracy;
    Row m_shakiness;
    Row m_stepSize;
    Row m_smoothing;
    QWidget* m_zoomFrame = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_clarification = nullptr;
    QToolButton* m_advanced = nullptr;
    std::shared_ptr<Proc::SettingsEffectStabilizer> m_reference;
    bool m_expanded = false;
    bool m_advancedIndication = false;
};

} // namespace Zelmar::Ostrel
