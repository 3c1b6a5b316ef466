#pragma once

#include "Tutorials/IShowTutorialOption.h"
#include "base/FilePath/ioPath.h"

#include <QObject>

class ITranscoderModelEvent;

#include <cstdint>
#include <functional>
#include <memory>

namespace Zelmar {
class MainForm;
class StatisticsHandler;
class TranscoderModel;
namespace App {
class ICustomizationManager;
class ISettingsManager;
} // namespace App
namespace HelpSystem {
class TutorialComponent;
}

namespace Ostrel {

// The preferences dialog's show-intro-tutorial option, for the intro tutorial. The dialog is
// built when it is first opened: until then the option reads as the settings hold it (which is
// what the dialog shows when it is built), and a change builds the dialog so that it holds it.
class PreferencesTutorialOption : public IShowTutorialOption {
public:
    using Dialog = std::function<IShowTutorialOption*()>;
    // built gives the dialog once it exists (else null); build makes it when needed. Without
    // settings the option reads off: the panel could not keep its promise to stay closed.
    PreferencesTutorialOption(Dialog built, Dialog build, const App::ISettingsManager* settings);
    bool IsShowTutorialChecked() const override;
    void SetShowTutorialChecked(bool checked) override;
    void SetShowTutorialVisible(bool visible) override;

private:
    Dialog m_built;
    Dialog m_build;
    const App::ISettingsManager* m_settings;
};

// What the intro tutorial learns of the installation when it starts.
struct IntroTutorialFacts {
    // Days since the first start; the panel gets its close button after a week.
    int daysPassed = 0;
    // Starts of the program on this computer, this one included.
    std::int64_t launchCount = 0;
    // Where the sample video lies.
    ioPath applicationFolder;
};

// Decides when the intro panel, the sample video and the help-button hint show: the panel
// while the show-tutorial option is on (closing it turns the option off for good), the sample
// video while the tour needs a row to point at, and the hint once in the installation's life.
class IntroTutorialMediator : public QObject {
    Q_OBJECT
public:
    IntroTutorialMediator(MainForm* mainForm, TranscoderModel* model, IShowTutorialOption* preferences,
        App::ICustomizationManager* customization, App::ISettingsManager* settings,
        std::shared_ptr<HelpSystem::TutorialComponent> helpWindow, IntroTutorialFacts facts);
    ~IntroTutorialMediator() override;

    bool HasTutorialItem() const;
    // Opening the help window from the panel's start button is reported to it.
    void SetStatisticsHandler(std::shared_ptr<StatisticsHandler> statistics);

    // An earlier version kept the first-run guide's progress under "onboarding_step"; whoever
    // finished that guide is not invited again.
    static void CarryOverEarlierGuide(App::ISettingsManager& settings);
    bool eventFilter(QObject* object, QEvent* event) override;

    // The hint under the help button.
    QWidget* GetHelpHint() const;
    // The reactions to the model's events, as the GUI thread receives them.
    ITranscoderModelEvent& GetModelEventTarget() const;

signals:
    void RemoveItemRequested(uint32_t itemUid);

public:
    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
