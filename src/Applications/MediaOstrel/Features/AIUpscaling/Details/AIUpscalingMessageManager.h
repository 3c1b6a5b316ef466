#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingMessagePresenter.h"

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace Zelmar {
namespace App {
class IApplicationContext;
}
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// The tool's error boxes and its "Waiting..." label over the window.
class AIUpscalingMessageManager : public UseCases::IAIUpscalingMessagePresenter {
public:
    // The box itself, so that tests can answer it: title, text.
    using ErrorBox = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

    AIUpscalingMessageManager(App::IApplicationContext* context, QWidget* parent);
    ~AIUpscalingMessageManager() override;

    void ShowOpenFileError() override;
    void ShowNoVideoError() override;
    void ShowUpscaleError() override;
    void ShowOutputTooBig() override;
    void ShowWaiting() override;
    void HideWaiting() override;

    QLabel* GetHoldingLabel() const { return m_holdingLabel; }
    void SetErrorBox(ErrorBox box) { m_errorBox = std::move(box); }
    // The text of the open-file error with its two links.
    QString OpenFileErrorText() const;

private:
    void ShowError(const QString& text);

    App::IApplicationContext* m_context;
    QWidget* m_parent;
    QLabel* m_holdingLabel;
    ErrorBox m_errorBox;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
