/*
 * A widget that keeps the last values it was given beside the controls that show them. Values
 * arrive through the Set calls of ICropPanel, and registered observers are held in a list for the
 * way back. The text updates take no arguments, so they work from these stored values, and a text
 * can be made again without the presenter sending its value again.
 */
#pragma once

#include "Features/Crop/Adapters/ICropPanel.h"
#include "base/Core/EventHandlerList.h"

#include "ui/WidgetKit/ZFrame.h"

#include <map>

// Only pointers to these widgets are held here, so the full Qt headers are needed just where the
// widgets are used.
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Zelmar::Ostrel::Details {

// The crop's presets, the frame orientation switch, the kept aspect and the output resolution.
// It decides nothing: it shows what its presenter sets and reports the clicks.
class CropPanel : public ZFrame, public Adapters::ICropPanel {
    Q_OBJECT
public:
    explicit CropPanel(QWidget* parent = nullptr);
    ~CropPanel() override;

    void RegisterEventHandler(Adapters::ICropPanelObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICropPanelObserver* observer) override;

    void SetKeepAspectRatio(bool keep) override;
    void SetOutputResolution(const Entities::CropFrameSize& size) override;
    void SetSourceAspectType(AspectType type) override;
    void SetAspectType(AspectType type) override;
    void SetOrientationPage(int page) override;
    void ClearAspectSelection() override;

    // The preset of the button checked now; Unknown for none.
    AspectType GetCheckedAspectType() const;
    int GetOrientationPage() const { return m_page; }

protected:
    // Qt delivers language changes here, among other changes of the widget's state.
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void UpdateResolutionText();
    void UpdateOriginalText();
    void OnAspectClicked(AspectType type);
    void OnOrientationClicked();

    QLabel* m_cropTitleLabel;
    QPushButton* m_aspectSixteenToNineButton;
    QPushButton* m_aspectFourToThreeButton;
    QPushButton* m_aspectThreeToTwoButton;
    QPushButton* m_aspectOneToOneHButton;
    QPushButton* m_aspectNineToSixteenButton;
    QPushButton* m_aspectThreeToFourButton;
    QPushButton* m_aspectTwoToThreeButton;
    QPushButton* m_aspectOneToOneVButton;
    QPushButton* m_aspectAsOriginalButton;
    QLabel* m_frameOrientationLabel;
    QPushButton* m_frameOrientationButton;
    QCheckBox* m_keepAspectRatioCheckBox;
    QLabel* m_outputResalutionLabel;
    QLabel* m_resolutionSizeLabel;
    // Starts as 0 × 0, which IsEmpty() reports as no size.
    Entities::CropFrameSize m_outputResolution;
    std::uint32_t m_originalNumerator = 0;
    std::uint32_t m_originalDenominator = 0;
    // Keyed by button rather than by preset, so two buttons can stand for the same preset.
    std::map<QAbstractButton*, AspectType> m_aspects;
    // GetOrientationPage() answers from this number and not from the stacked widget, so the two
    // have to change together.
    int m_page = 1;
    QButtonGroup* m_group;
    QStackedWidget* m_pages;
    Core::EventHandlerList<Adapters::ICropPanelObserver> m_observers;
};

} // namespace Zelmar::Ostrel::Details
