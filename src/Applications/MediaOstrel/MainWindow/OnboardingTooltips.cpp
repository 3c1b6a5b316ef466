/*
 * Leads a new user through three bubbles, with the progress kept as one number in the settings.
 * The window reports its moments; Show displays a bubble only if its step is the stored one, and
 * Finish hides bubbles and moves the number forward. Targets have to be bound before their bubbles
 * can appear.
 */
#include "MainWindow/OnboardingTooltips.h"

#include "FileList/ToolTipWidget.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace Zelmar {

namespace {
// How far the user got through the guide, 0 to 3.
const char* const StepKey = "onboarding_step";
} // namespace

OnboardingTooltips::OnboardingTooltips(QWidget* window, std::shared_ptr<App::ISettingsManager> settings)
    : QObject(window)
    , m_window(window)
    , m_settings(std::move(settings))
{
    // The bubbles are created with the window as parent and kept as plain pointers, one for each
    // step, at the index equal to the step's value.
    for (int step = AddFiles; step < Done; ++step) {
        auto* bubble = new ToolTipWidget(window, false);
        bubble->hide();
        bubble->SetShowOnce(false);
        bubble->setObjectName(QStringLiteral("onboardingTooltip%1").arg(step));
        // The texts break their own lines.
        if (auto* body = bubble->findChild<QLabel*>(QStringLiteral("bodyTextLabel"))) {
            body->setWordWrap(false);
        }
        // Closing a bubble by its button is the user's answer: that step is learnt.
        if (auto* close = bubble->findChild<QPushButton*>(QStringLiteral("closeButton"))) {
            connect(close, &QPushButton::clicked, this, [this, step] { Finish(Step(step)); });
        }
        m_bubbles[std::size_t(step)] = bubble;
    }
    Retranslate();
}

OnboardingTooltips::~OnboardingTooltips() = default;

void OnboardingTooltips::SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings)
{
    m_settings = std::move(settings);
}

// Done has no bubble and so no slot; binding to it is ignored. Targets are guarded pointers, so a
// destroyed widget reads as null in Show.
void OnboardingTooltips::BindTarget(Step step, QWidget* target)
{
    if (step < Done) {
        m_targets[std::size_t(step)] = target;
    }
}

// The three arrays are indexed by step, so their order has to follow the enum.
void OnboardingTooltips::Retranslate()
{
    const QString headers[] = { tr("<b>Add files</b>"), tr("<b>Choose a format</b>"), tr("<b>Convert</b>") };
    const QString bodies[] = { tr("Drag video, audio or image files here,<br>or click to choose them."),
        tr("Pick the format or the device<br>to convert the files to."),
        tr("Click Convert to start.<br>The files are saved to the folder beside the button.") };
    const char* const names[]
        = { "addFilesOnboardingTooltip", "chooseFormatOnboardingTooltip", "convertOnboardingTooltip" };
    for (int step = AddFiles; step < Done; ++step) {
        ToolTipWidget* bubble = m_bubbles[std::size_t(step)];
        bubble->SetContentObjectName(QLatin1String(names[step]));
        bubble->SetHeaderText(headers[step]);
        bubble->SetBodyText(bodies[step]);
    }
}

OnboardingTooltips::Step OnboardingTooltips::GetStep() const
{
    // Settings given to this object come first. The application's are looked up anew on each call,
    // so they are found even if they appear after construction.
    std::shared_ptr<App::ISettingsManager> settings = m_settings;
    if (!settings) {
        App::Application* application = App::Application::Instance();
        settings = application ? application->GetSettingsManager() : nullptr;
    }
    // Without settings the guide cannot keep its promise not to come back: it stays away.
    if (!settings) {
        return Done;
    }
    // A stored number outside the range is pulled into it: 7 becomes Done, -1 becomes AddFiles.
    return Step(std::clamp(settings->GetInt(StepKey, 0), int(AddFiles), int(Done)));
}

ToolTipWidget* OnboardingTooltips::GetBubble(Step step) const
{
    return step < Done ? m_bubbles[std::size_t(step)] : nullptr;
}

void OnboardingTooltips::ShowAddFilesOnboardingTooltip()
{
    Show(AddFiles);
}

void OnboardingTooltips::ShowChooseFormatOnboardingTooltip()
{
    Show(ChooseFormat);
}

void OnboardingTooltips::ShowConvertOnboardingTooltip()
{
    // Choosing a format is what brings this step.
    if (GetStep() == ChooseFormat && m_bubbles[ChooseFormat]->isVisible()) {
        Finish(ChooseFormat);
    }
    Show(Convert);
}

void OnboardingTooltips::OnItemAdded()
{
    if (GetStep() == AddFiles) {
        Finish(AddFiles);
    }
}

// Starting a batch ends the guide from any step: at step 0 the stored number goes straight to 3.
void OnboardingTooltips::OnConvertStarted()
{
    if (GetStep() != Done) {
        Finish(Convert);
    }
}

void OnboardingTooltips::HideAll()
{
    for (ToolTipWidget* bubble : m_bubbles) {
        bubble->hide();
    }
}

void OnboardingTooltips::Show(Step step)
{
    // The null test has to come before isVisible, as the target may be unbound or destroyed.
    if (GetStep() != step || !m_window->isVisible() || !m_targets[std::size_t(step)]
        || !m_targets[std::size_t(step)]->isVisible()) {
        return;
    }
    HideAll();
    // Shown before it is placed, because Place computes the corner from the bubble's actual size.
    m_bubbles[std::size_t(step)]->Show();
    Place(step);
}

// Counts the earlier steps as done too: Finish(Convert) hides all three bubbles and stores 3.
void OnboardingTooltips::Finish(Step step)
{
    for (int done = AddFiles; done <= step && done < Done; ++done) {
        m_bubbles[std::size_t(done)]->hide();
    }
    std::shared_ptr<App::ISettingsManager> settings = m_settings;
    if (!settings) {
        App::Application* application = App::Application::Instance();
        settings = application ? application->GetSettingsManager() : nullptr;
    }
    // The number never goes back: with 2 stored, Finish(AddFiles) fails the test 2 <= 0 and
    // changes nothing.
    if (settings && settings->GetInt(StepKey, 0) <= int(step)) {
        settings->SetInt(StepKey, int(step) + 1);
    }
}

void OnboardingTooltips::Place(Step step)
{
    ToolTipWidget* bubble = m_bubbles[std::size_t(step)];
    QWidget* target = m_targets[std::size_t(step)];
    const QRect area(target->mapToGlobal(QPoint(0, 0)), target->size());
    QPoint corner;
    switch (step) {
    case AddFiles:
        // In the middle of the drop field, above its caption.
        corner = area.center() - QPoint(bubble->width() / 2, bubble->height() + 16);
        break;
    case ChooseFormat:
        // Above the format tiles, at their left.
        corner = QPoint(area.left() + 20, area.top() - bubble->height());
        break;
    // QRect::right is the last pixel inside, hence the + 1. A button at 100, 50 wide, has right
    // 149; a bubble 80 wide starts at 150 - 80 = 70 and also ends at 149.
    case Convert:
        // Above the button, right edges aligned.
        corner = QPoint(area.right() + 1 - bubble->width(), area.top() - bubble->height() - 4);
        break;
    case Done:
        return;
    }
    bubble->move(corner);
}

} // namespace Zelmar
