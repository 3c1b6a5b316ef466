/*
 * Decides when the main window shows its tutorial panel and the hint under the help button, and
 * puts the tutorial video into an empty list. Impl holds the state and hears the model through a
 * GUI adapter, while the outer QObject serves as connection context and event filter.
 * AddTutorialVideo raises m_videoBeingAdded, the next OnItemAdded takes the uid, and the user's
 * own files then trigger RemoveItemRequested. m_hintPending is cleared once the hint has been
 * shown or the help button clicked.
 */
#include "Mediators/IntroTutorialMediator.h"

#include "Statistics/ProgramSettingWrite.h"
#include "Statistics/StatisticsHandler.h"

#include "MainWindow/MainForm.h"
#include "Tutorials/HelpSystem/HelpComponents.h"
#include "Tutorials/HelpSystem/HintPlacement.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Tutorials/MainFormHelpTooltip.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {
namespace Ostrel {

namespace {
const char* const HelpHintShownKey = "helpButtonTooltipShown";
const char* const TutorialVideoKey = "TUTORIAL_VIDEO_NAME";
// Adding files shows the hint only to someone who has come back a few times.
constexpr std::int64_t LaunchesBeforeHintOnAdd = 3;
// The comparison is strict: on day 7 the panel still has no close button, on day 8 it has one.
constexpr int DaysWithoutCloseButton = 7;

IntroTutorialPanel* FindTutorialPanel(QWidget* mainForm)
{
    auto* panel = mainForm ? mainForm->findChild<IntroTutorialPanel*>(QStringLiteral("tutorialPanel")) : nullptr;
    if (!panel) {
        // Thrown out of Impl's initialisers, so a mediator cannot be created for a null form or
        // one without this panel. FindHelpButton does the same for its button.
        throw std::logic_error("Tutorial panel is missing!");
    }
    return panel;
}

QAbstractButton* FindHelpButton(QWidget* mainForm)
{
    auto* button = mainForm ? mainForm->findChild<QAbstractButton*>(QStringLiteral("helpButton")) : nullptr;
    if (!button) {
        throw std::logic_error("Help button is missing!");
    }
    return button;
}
} // namespace

PreferencesTutorialOption::PreferencesTutorialOption(Dialog built, Dialog build, const App::ISettingsManager* settings)
    : m_built(std::move(built))
    , m_build(std::move(build))
    , m_settings(settings)
{
}

bool PreferencesTutorialOption::IsShowTutorialChecked() const
{
    // Reading uses only m_built, so asking for the state does not call m_build. Without a dialog
    // the stored setting answers, and without settings the answer is false.
    if (IShowTutorialOption* dialog = m_built ? m_built() : nullptr) {
        return dialog->IsShowTutorialChecked();
    }
    return m_settings && m_settings->GetBool(Settings::showIntroTutorial, Settings::showIntroTutorialDefault);
}

void PreferencesTutorialOption::SetShowTutorialChecked(bool checked)
{
    // Writing calls m_build, unlike the getter, so that there is a dialog to take the value.
    if (IShowTutorialOption* dialog = m_build ? m_build() : nullptr) {
        dialog->SetShowTutorialChecked(checked);
    }
}

void PreferencesTutorialOption::SetShowTutorialVisible(bool visible)
{
    if (IShowTutorialOption* dialog = m_build ? m_build() : nullptr) {
        dialog->SetShowTutorialVisible(visible);
    }
}

void IntroTutorialMediator::CarryOverEarlierGuide(App::ISettingsManager& settings)
{
    const char* const earlierStepKey = "onboarding_step";
    constexpr int earlierGuideDone = 3;
    // A stored showIntroTutorial wins over the earlier guide's step, so this changes nothing once
    // that setting exists.
    if (!settings.Contains(earlierStepKey) || settings.Contains(Settings::showIntroTutorial)) {
        return;
    }
    // Step 3 or higher switches the tutorial off; at step 2 nothing is written and the default
    // stays in force.
    if (settings.GetInt(earlierStepKey, 0) >= earlierGuideDone) {
        // A named object, so that it lives until SetBool has returned; a temporary would be gone
        // before the write.
        const Ostrel::ProgramSettingWrite carriedOver;
        settings.SetBool(Settings::showIntroTutorial, false);
    }
}

class IntroTutorialMediator::Impl : public ITranscoderModelEvent {
public:
    // The initialisers run in the order of the member declarations. The two Find functions throw
    // on a null form, so the hint's initialiser, which uses mainForm unchecked, is reached only
    // with a real one.
    Impl(IntroTutorialMediator& owner, MainForm* mainForm, TranscoderModel* model, IShowTutorialOption* preferences,
        App::ICustomizationManager* customization, App::ISettingsManager* settings,
        std::shared_ptr<HelpSystem::TutorialComponent> helpWindow, IntroTutorialFacts facts)
        : m_owner(owner)
        , m_mainForm(mainForm)
        , m_model(model)
        , m_preferences(preferences)
        , m_customization(customization)
        , m_settings(settings)
        , m_panel(FindTutorialPanel(mainForm))
        , m_helpWindow(std::move(helpWindow))
        , m_helpButton(FindHelpButton(mainForm))
        , m_hint(new MainFormHelpTooltip(mainForm->centralWidget() ? mainForm->centralWidget() : mainForm))
        , m_adapter(this)
        , m_facts(std::move(facts))
    {
        m_hint->setObjectName(QStringLiteral("mainFormHelpHint"));
        // Without settings the hint could not keep its promise to show once: it stays away.
        m_hintPending = m_settings && !m_settings->GetBool(HelpHintShownKey, false);
        m_hint->hide();
        m_panel->SetCloseButtonVisible(m_facts.daysPassed > DaysWithoutCloseButton);
        UpdatePanelVisibility();
        if (m_model) {
            // Registered last, when the panel and the hint are already set up for events from the
            // model.
            m_model->RegisterEventHandler(&m_adapter);
        }
    }

    ~Impl() override
    {
        if (m_model) {
            // Must happen before the members are destroyed, or the model would keep a pointer to a
            // dead adapter.
            m_model->UnregisterEventHandler(&m_adapter);
        }
    }

    // Kept apart from the constructor because the event filter runs through the owner's m_impl,
    // which is set only after Impl has been built.
    void Connect()
    {
        QObject::connect(m_panel, &IntroTutorialPanel::StartTutorial, &m_owner, [this] { OnStart(); });
        QObject::connect(m_panel, &IntroTutorialPanel::Close, &m_owner, [this] { OnClose(); });
        QObject::connect(m_mainForm, &MainForm::SettingsChanged, &m_owner, [this] { UpdatePanelVisibility(); });
        if (m_helpWindow) {
            QObject::connect(m_helpWindow.get(), &HelpSystem::TutorialComponent::ExpandedChanged, &m_owner,
                [this](bool expanded) { OnExpandedChanged(expanded); });
        }
        // Clears the flag in memory only; the stored key is written by ShowHint, so after a click
        // alone the hint is pending again at the next start.
        QObject::connect(m_helpButton, &QAbstractButton::clicked, &m_owner, [this] { m_hintPending = false; });
        m_mainForm->installEventFilter(&m_owner);
        // The list's figures the hint keeps clear of change their size as files come and go.
        for (const char* name :
            { "textOutputSizeNormalModeLabel", "textOutputSizeJoinModeLabel", "textDurationLabel" }) {
            // findChildren is used because it returns all widgets of that name, not just the
            // first.
            for (QWidget* figure : m_mainForm->findChildren<QWidget*>(QLatin1String(name))) {
                figure->installEventFilter(&m_owner);
            }
        }
    }

    void OnStatusChanged(unsigned int) override { }
    void OnItemAdded(unsigned int uid) override
    {
        // The video is recognised by the raised flag and not by its path: the first single item
        // reported after the request is taken for it. Items that arrive through OnItemsAdded count
        // as the user's.
        if (m_videoBeingAdded) {
            m_tutorialItemUid = uid;
            m_videoBeingAdded = false;
            return;
        }
        OnUserItemsAdded();
    }
    void OnItemsAdded(const std::vector<unsigned int>&) override { OnUserItemsAdded(); }
    void OnItemChanged(unsigned int) override { }
    void OnItemRemoved(unsigned int) override { }
    void OnAllTranscodingCompleted(bool, const PathList&) override { OnBatchEnded(); }
    void OnAllTranscodingAborted(const PathList&) override { OnBatchEnded(); }

    void PlaceHint()
    {
        // The event filter calls this on each resize, move or show of the watched widgets, so a
        // hidden hint has to end it early.
        if (!m_hint->isVisible() || !m_helpButton) {
            return;
        }
        // Directly under the help button, right edges aligned; where that would hide the list's
        // output size (or another hint), narrower, its text in more lines, as far as it can be.
        const QPoint buttonCorner = m_helpButton->mapToGlobal(QPoint(m_helpButton->width(), m_helpButton->height()));
        const QList<QRect> keepClear = HelpSystem::MainWindowFiguresRects(m_mainForm, m_hint);
        // Lifts the fixed width left by the previous placement; otherwise adjustSize would measure
        // that width and not the natural one.
        m_hint->setMinimumWidth(0);
        m_hint->setMaximumWidth(QWIDGETSIZE_MAX);
        m_hint->adjustSize();
        const int natural = m_hint->width();
        // Capped at the natural width, so the loop below runs at least once and placed is set.
        const int narrowest = std::min(natural, m_hint->minimumSizeHint().width());
        QRect placed;
        // With a natural width of 300 and a narrowest of 265 it tries 300, 290, 280 and 270. If
        // none is clear of the figures, the hint stays at 270.
        for (int width = natural; width >= narrowest; width -= 10) {
            m_hint->setFixedWidth(width);
            m_hint->adjustSize();
            // The left edge moves as the width shrinks: with the button's corner at x 900, width
            // 300 starts at 600 and width 270 at 630.
            placed = QRect(QPoint(buttonCorner.x() - width, buttonCorner.y()), m_hint->size());
            const bool clear = std::none_of(
                keepClear.begin(), keepClear.end(), [&](const QRect& kept) { return kept.intersects(placed); });
            if (clear) {
                break;
            }
        }
        // The rectangle was computed in global coordinates, but move expects those of the parent.
        m_hint->move(m_hint->parentWidget()->mapFromGlobal(placed.topLeft()));
    }

    bool HasTutorialItem() const { return m_tutorialItemUid != 0; }
    void SetStatisticsHandler(std::shared_ptr<StatisticsHandler> statistics) { m_statistics = std::move(statistics); }
    QWidget* GetHint() const { return m_hint; }

private:
    // Without a model the list counts as empty.
    bool ModelEmpty() const { return !m_model || m_model->GetItemCount() == 0; }

    void OnStart()
    {
        // SetExpanded below may lead to OnExpandedChanged, which sees the list still empty and
        // asks for the video again; m_videoBeingAdded stops that second request.
        if (ModelEmpty()) {
            AddTutorialVideo();
        }
        m_hint->hide();
        if (m_helpWindow) {
            m_helpWindow->SetExpanded(true);
        }
        if (m_statistics) {
            m_statistics->OnHelpWindowOpened(1);
        }
    }

    void OnClose()
    {
        // Settings and preferences are written before UpdatePanelVisibility, which reads the
        // choice back through m_preferences.
        if (m_settings) {
            m_settings->SetBool(Settings::showIntroTutorial, false);
            m_settings->SetBool(Settings::showSettingsIntroTutorialCheckbox, false);
        }
        if (m_preferences) {
            m_preferences->SetShowTutorialChecked(false);
            m_preferences->SetShowTutorialVisible(false);
        }
        UpdatePanelVisibility();
    }

    // Without a preferences object the panel stays hidden.
    void UpdatePanelVisibility() { m_panel->setVisible(m_preferences && m_preferences->IsShowTutorialChecked()); }

    void OnExpandedChanged(bool expanded)
    {
        if (expanded) {
            m_hint->hide();
            if (ModelEmpty()) {
                AddTutorialVideo();
            }
        } else if (m_hintPending) {
            ShowHint();
        }
    }

    void AddTutorialVideo()
    {
        // The list learns of the video a moment later; one request is enough.
        if (m_videoBeingAdded) {
            return;
        }
        const std::string name = m_customization ? m_customization->GetValue(TutorialVideoKey) : std::string();
        ioPath path = ioPath(m_facts.applicationFolder) / ioPath(name);
        path = path.absolute().make_preferred();
        // The name is tested as well as the path, because with an empty name the path is just the
        // application folder, which does exist.
        if (name.empty() || !path.exists()) {
            LOG(WARNING) << "Couldn't find tutorial video! " << name;
            return;
        }
        // Raised before the signal, since a directly connected slot could report the new item
        // before emit returns.
        m_videoBeingAdded = true;
        emit m_mainForm->AddItem(path);
    }

    void ShowHint()
    {
        // Shown first, because PlaceHint does nothing while the hint is invisible.
        m_hint->show();
        m_hint->raise();
        m_hint->adjustSize();
        m_hint->setFocus(Qt::PopupFocusReason);
        PlaceHint();
        m_hintPending = false;
        if (m_settings) {
            m_settings->SetBool(HelpHintShownKey, true);
        }
    }

    void OnUserItemsAdded()
    {
        // The count must exceed 3, so adding files brings up the hint from the fourth launch on.
        if (m_hintPending && m_mainForm->isVisible() && m_facts.launchCount > LaunchesBeforeHintOnAdd) {
            ShowHint();
        }
        if (m_tutorialItemUid != 0) {
            // The uid is copied and the member cleared before the signal, so a slot that leads
            // back here finds 0, which means no tutorial item, and asks for no second removal.
            const uint32_t uid = m_tutorialItemUid;
            m_tutorialItemUid = 0;
            emit m_owner.RemoveItemRequested(uid);
        }
    }

    void OnBatchEnded()
    {
        // Reached after a completed and an aborted batch alike; the launch count plays no part
        // here.
        if (m_hintPending && m_mainForm->isVisible()) {
            ShowHint();
        }
        // The stored flag lets the panel come back only once. Without settings that could not be
        // remembered, so nothing is offered.
        if (!m_settings
            || m_settings->GetBool(Settings::isTutorialPanelShowed, Settings::isTutorialPanelShowedDefault)) {
            return;
        }
        if (m_preferences) {
            m_preferences->SetShowTutorialVisible(true);
            m_preferences->SetShowTutorialChecked(true);
        }
        {
            // The panel comes back after the first batch by itself, not by the user's choice.
            const Ostrel::ProgramSettingWrite offeredAgain;
            m_settings->SetBool(Settings::showIntroTutorial, true);
        }
        // Comes after the preferences and the setting have changed, because the panel's visibility
        // is read from them.
        UpdatePanelVisibility();
        m_settings->SetBool(Settings::isTutorialPanelShowed, true);
    }

    IntroTutorialMediator& m_owner;
    MainForm* m_mainForm;
    TranscoderModel* m_model;
    IShowTutorialOption* m_preferences;
    App::ICustomizationManager* m_customization;
    App::ISettingsManager* m_settings;
    IntroTutorialPanel* m_panel;
    std::shared_ptr<HelpSystem::TutorialComponent> m_helpWindow;
    std::shared_ptr<StatisticsHandler> m_statistics;
    QPointer<QAbstractButton> m_helpButton;
    QPointer<MainFormHelpTooltip> m_hint;
    TranscoderModelEventGUIAdapter m_adapter;
    IntroTutorialFacts m_facts;
    bool m_hintPending = true;
    bool m_videoBeingAdded = false;
    uint32_t m_tutorialItemUid = 0;
};

IntroTutorialMediator::IntroTutorialMediator(MainForm* mainForm, TranscoderModel* model,
    IShowTutorialOption* preferences, App::ICustomizationManager* customization, App::ISettingsManager* settings,
    std::shared_ptr<HelpSystem::TutorialComponent> helpWindow, IntroTutorialFacts facts)
    : QObject(nullptr)
    , m_impl(std::make_unique<Impl>(
          *this, mainForm, model, preferences, customization, settings, std::move(helpWindow), std::move(facts)))
{
    // By now m_impl is set, so events that arrive through the new filters find it.
    m_impl->Connect();
}

IntroTutorialMediator::~IntroTutorialMediator() = default;

bool IntroTutorialMediator::HasTutorialItem() const
{
    return m_impl->HasTutorialItem();
}

void IntroTutorialMediator::SetStatisticsHandler(std::shared_ptr<StatisticsHandler> statistics)
{
    m_impl->SetStatisticsHandler(std::move(statistics));
}

QWidget* IntroTutorialMediator::GetHelpHint() const
{
    return m_impl->GetHint();
}

ITranscoderModelEvent& IntroTutorialMediator::GetModelEventTarget() const
{
    // This is Impl itself and not the adapter, so calls on it take effect at once in the caller's
    // thread.
    return *m_impl;
}

bool IntroTutorialMediator::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The hint itself is not among the watched widgets, so moving it in PlaceHint does not call
    // this filter again.
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show) && object->isWidgetType()) {
        m_impl->PlaceHint();
    }
    // Returning false lets the event go on to its widget; the filter only watches.
    return false;
}

} // namespace Ostrel
} // namespace Zelmar
