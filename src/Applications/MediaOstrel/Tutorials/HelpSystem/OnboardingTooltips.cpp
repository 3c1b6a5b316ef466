/*
 * Shows the first-run bubbles and decides when each is due. The presenter builds one bubble per
 * type as a child of the window, keeps at most one on screen and places it through
 * FirstClearPlace. The interactor turns events of the program into calls of ShowStep, which checks
 * the launch count and the stored step before it asks the presenter, and moves the step on only if
 * the bubble was shown. AddTooltipComponents has to come before SetTexts for a type, since texts
 * for a missing bubble are dropped.
 */
#include "Tutorials/HelpSystem/OnboardingTooltips.h"

#include "Tutorials/HelpSystem/HintPlacement.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Zelmar {
namespace HelpSystem {

namespace {
// Between a bubble and what it points at.
constexpr int Gap = 10;
// Indexed by the tooltip type, so the order must follow the values of TargetType.
const char* const ContentNames[]
    = { "addFilesOnboardingTooltip", "chooseFormatOnboardingTooltip", "convertOnboardingTooltip" };
} // namespace

MainWindowTooltipPresenter::MainWindowTooltipPresenter(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

MainWindowTooltipPresenter::~MainWindowTooltipPresenter() = default;

void MainWindowTooltipPresenter::AddTooltipComponents(int type, QWidget* target, Focus focus)
{
    if (type < AddFiles || type > Convert || !m_window) {
        return;
    }
    Component& component = m_components[std::size_t(type)];
    component.target = target;
    component.focus = std::move(focus);
    // A second call for the same type only points the existing bubble at another target and focus.
    // Its widgets and texts stay, and it moves at the next Place.
    if (component.bubble) {
        return;
    }
    // The window owns the bubble and, through it, the labels; the component keeps plain pointers
    // to them.
    auto* bubble = new QFrame(m_window);
    // All three bubbles share this name, and MainWindowFiguresRects looks for it, so hints placed
    // with its list keep clear of a visible bubble.
    bubble->setObjectName(QStringLiteral("onboardingTooltip"));
    bubble->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(bubble);
    content->setObjectName(QLatin1String(ContentNames[type]));
    component.title = new QLabel(content);
    component.title->setObjectName(QStringLiteral("headerTextLabel"));
    component.text = new QLabel(content);
    component.text->setObjectName(QStringLiteral("bodyTextLabel"));
    component.text->setWordWrap(true);
    auto* close = new QPushButton(content);
    close->setObjectName(QStringLiteral("closeButton"));
    // Clicking the button leaves the keyboard focus where the user had it.
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(tr("Close"));
    connect(close, &QPushButton::clicked, bubble, &QWidget::hide);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(component.title, 1, Qt::AlignLeft | Qt::AlignTop);
    header->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(header);
    column->addWidget(component.text);
    auto* frame = new QVBoxLayout(bubble);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(content);
    bubble->hide();
    component.bubble = bubble;
}

void MainWindowTooltipPresenter::SetTexts(int type, const QString& title, const QString& text)
{
    if (type < AddFiles || type > Convert || !m_components[std::size_t(type)].bubble) {
        return;
    }
    const Component& component = m_components[std::size_t(type)];
    // The title goes into rich text, so it is escaped first; an ampersand or angle bracket in it
    // then shows as typed.
    component.title->setText(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    component.text->setText(text);
    component.bubble->setAccessibleName(title);
    component.bubble->setAccessibleDescription(text);
    // New texts can change the size of the bubble, and its position is derived from that size.
    if (component.bubble->isVisible()) {
        Place(type);
    }
}

bool MainWindowTooltipPresenter::Show(int type)
{
    // A minimized window still counts as visible in Qt, hence the separate test of its state.
    if (m_suppressed || type < AddFiles || type > Convert || !m_window || !m_window->isVisible()
        || (m_window->windowState() & Qt::WindowMinimized)) {
        return false;
    }
    const Component& component = m_components[std::size_t(type)];
    // The target is a QPointer and reads as null once its widget is destroyed. These tests come
    // before HideAll, so a refused call leaves a bubble already on screen alone.
    if (!component.bubble || !component.target || !component.target->isVisible()
        || (type == Convert && !component.target->isEnabled())) {
        return false;
    }
    HideAll();
    component.bubble->show();
    Place(type);
    component.bubble->raise();
    return true;
}

void MainWindowTooltipPresenter::Hide(int type)
{
    if (type >= AddFiles && type <= Convert && m_components[std::size_t(type)].bubble) {
        m_components[std::size_t(type)].bubble->hide();
    }
}

void MainWindowTooltipPresenter::HideAll()
{
    for (int type = AddFiles; type <= Convert; ++type) {
        Hide(type);
    }
}

void MainWindowTooltipPresenter::SetSuppressed(bool suppressed)
{
    // Lifting the suppression does not bring back the bubbles hidden here; each needs a new Show.
    m_suppressed = suppressed;
    if (suppressed) {
        HideAll();
    }
}

void MainWindowTooltipPresenter::PlaceShown()
{
    for (int type = AddFiles; type <= Convert; ++type) {
        if (IsShown(type)) {
            Place(type);
        }
    }
}

bool MainWindowTooltipPresenter::IsShown(int type) const
{
    return type >= AddFiles && type <= Convert && m_components[std::size_t(type)].bubble
        && m_components[std::size_t(type)].bubble->isVisible();
}

QWidget* MainWindowTooltipPresenter::GetTooltip(int type) const
{
    return type >= AddFiles && type <= Convert ? m_components[std::size_t(type)].bubble : nullptr;
}

// Asks the callback anew on each call, so the result follows a target that scrolls or resizes. An
// empty answer falls back to the whole target, and the result is empty if that is hidden or gone.
QRect MainWindowTooltipPresenter::GetFocus(int type) const
{
    if (type < AddFiles || type > Convert) {
        return QRect();
    }
    const Component& component = m_components[std::size_t(type)];
    const QRect focus = component.focus ? component.focus() : QRect();
    return focus.isEmpty() ? GlobalRect(component.target) : focus;
}

// Sizes the bubble to its content, lists the corners that suit the type in order of preference and
// moves it to the one FirstClearPlace picks. The type must be valid and its bubble must exist; the
// callers check both.
void MainWindowTooltipPresenter::Place(int type)
{
    const Component& component = m_components[std::size_t(type)];
    component.bubble->adjustSize();
    const QSize size = component.bubble->size();
    const QRect focus = GetFocus(type);
    const int middleX = focus.center().x() - size.width() / 2;
    const int middleY = focus.center().y() - size.height() / 2;
    // With the focus top at 500 and a bubble 80 high this gives 410: the bubble ends at row 489,
    // and the ten rows of Gap stay free.
    const int above = focus.top() - size.height() - Gap;
    const int below = focus.bottom() + 1 + Gap;
    const int left = focus.left() - size.width() - Gap;
    // QRect::right() is the last column inside the rectangle, hence the added one. A focus
    // starting at 300 and 100 wide has its right at 399, so the bubble starts at 410.
    const int right = focus.right() + 1 + Gap;
    QList<QPoint> places;
    switch (type) {
    case AddFiles:
        places = { { middleX, above }, { middleX, below }, { right, middleY }, { left, middleY } };
        break;
    case ChooseFormat:
        // All three places lie above the focus: 20 pixels in from its left edge, 20 in from its
        // right edge, then centred.
        places = { { focus.left() + 20, above }, { focus.right() + 1 - size.width() - 20, above }, { middleX, above } };
        break;
    case Convert:
        // The first choice lines up the right edges of bubble and focus, so the bubble extends to
        // the left.
        places = { { focus.right() + 1 - size.width(), above }, { left, middleY }, { middleX, above } };
        break;
    default:
        return;
    }
    // The bubble is already visible when Show gets here, so it has to be left out of its own
    // obstacles.
    QList<QRect> keepClear = MainWindowFiguresRects(m_window, component.bubble);
    // The focus counts as an obstacle too, so no place over it passes for a clear one.
    keepClear.prepend(focus);
    const QPoint corner = FirstClearPlace(size, places, GlobalRect(m_window), keepClear);
    // The search runs in global coordinates, while a child widget is moved in those of its parent.
    component.bubble->move(m_window->mapFromGlobal(corner));
}

namespace UseCases {

TooltipInteractor::TooltipInteractor(
    std::shared_ptr<MainWindowTooltipPresenter> presenter, std::shared_ptr<App::ISettingsManager> settings)
    : m_presenter(std::move(presenter))
    , m_settings(std::move(settings))
{
}

void TooltipInteractor::UpdateLaunchCount(std::int64_t launchCount)
{
    m_launchCount = launchCount;
}

int TooltipInteractor::GetStep() const
{
    // Without settings the promise to show each once could not be kept: none is shown.
    if (!m_settings) {
        return 3;
    }
    return App::GetIntInRange(*m_settings, StepKey, 0, 0, 3);
}

// Shows the tooltip if it is still due and stores the following step. If the stored step is 0 and
// Convert (2) shows first, 3 is stored and the two earlier tooltips are never given. A refused
// Show stores nothing, so the same tooltip can be tried at a later cue.
bool TooltipInteractor::ShowStep(int step)
{
    // Launch 3 still gets tooltips, launch 4 does not. Without settings GetStep gives 3, which is
    // above every step, so the write below is not reached with a null pointer.
    if (!m_presenter || m_launchCount > LaunchesWithTooltips || GetStep() > step) {
        return false;
    }
    // A tooltip counts as given once it was on screen; a later step passes over earlier ones
    // whose moment has gone (files named at start need no "Add files").
    if (m_presenter->Show(step)) {
        m_settings->SetInt(StepKey, step + 1);
        return true;
    }
    return false;
}

void TooltipInteractor::ShowAddFilesOnboardingTooltip()
{
    ShowStep(MainWindowTooltipPresenter::AddFiles);
}

void TooltipInteractor::ShowChooseFormatOnboardingTooltip()
{
    if (m_presenter && m_presenter->IsShown(MainWindowTooltipPresenter::ChooseFormat)) {
        return;
    }
    ShowStep(MainWindowTooltipPresenter::ChooseFormat);
}

void TooltipInteractor::ShowConvertOnboardingTooltip()
{
    if (m_presenter) {
        // A format was chosen: the browser's tooltip has done its work.
        m_presenter->Hide(MainWindowTooltipPresenter::ChooseFormat);
    }
    // A refusal, for instance because the button is still disabled, is remembered so that
    // OnConvertEnabled can try again.
    m_convertCued = !ShowStep(MainWindowTooltipPresenter::Convert);
}

void TooltipInteractor::OnConvertEnabled()
{
    if (m_convertCued) {
        // The cue survives only while the tooltip was refused and is still owed. Once it was
        // shown, or the stored step is already 3, the cue is dropped.
        m_convertCued
            = !ShowStep(MainWindowTooltipPresenter::Convert) && GetStep() <= MainWindowTooltipPresenter::Convert;
    }
}

void TooltipInteractor::OnItemAdded()
{
    if (m_presenter) {
        // Only the bubble goes; the step was already stored when it was shown.
        m_presenter->Hide(MainWindowTooltipPresenter::AddFiles);
    }
}

} // namespace UseCases
} // namespace HelpSystem
} // namespace Zelmar
