#pragma once

#include "QualityEditor/QualityEditorFrame.h"

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace Ostrel {

// What the user sees of a still picture's quality: a quality percent on a slider and in a spin
// box, the level it stands for, the predicted size of the picture (with a loading animation when
// the prediction takes a while), apply-to-all, Apply and Reset.
class ImageQualityEditorWidget : public QualityEditorFrame {
    Q_OBJECT
    Q_PROPERTY(QString loadingAnimation READ GetLoadingAnimation WRITE SetLoadingAnimation)

public:
    struct Ui;

    explicit ImageQualityEditorWidget(QWidget* parent = nullptr);
    ~ImageQualityEditorWidget() override;

    void SetQuality(int quality);
    void SetQualityMinimum(int minimum);
    void SetQualityMaximum(int maximum);
    void SetQualityLevelText(const QString& text);
    void SetSizeState(int state);
    void SetSize(std::uint64_t bytes);

    QString GetLoadingAnimation() const;
    void SetLoadingAnimation(const QString& fileName);

    const Ui& GetUi() const { return *m_ui; }

signals:
    void QualityChanged(int quality);
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();

    std::unique_ptr<Ui> m_ui;
};

} // namespace Ostrel
} // namespace Zelmar
