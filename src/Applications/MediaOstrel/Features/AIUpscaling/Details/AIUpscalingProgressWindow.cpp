/*
 * Shows the progress of a run as a bar with the remaining time above it. SetProgress stores the
 * numbers in Ui, ApplyTexts stores or sets the translated words, and both end in Update, which
 * writes the time, the bar and its tooltip from what is stored. A change of language therefore
 * redraws the last known progress without a new report.
 */
#include "Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"

#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("AIUpscalingProgressWindow", text);
}
} // namespace

class AIUpscalingProgressWindow::Ui {
public:
    // The last reported values are kept so that Update can run again when just the texts change.
    // Zeros stand for the state before the first report.
    int percent = 0;
    int remainingSeconds = 0;
    // Filled by ApplyTexts and read by Update, so it has to be set before the first Update.
    QString calculatingText;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_remainingTimeDescriptionLabel = nullptr;
    QLabel* m_remainingTimeLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
};

AIUpscalingProgressWindow::AIUpscalingProgressWindow(QWidget* parent)
    : TranslatedFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    m_ui->m_mainLayout = new QVBoxLayout;
    m_ui->m_mainLayout->setObjectName(Util::Details::removeClassMemberPrefix("m_mainLayout"));
    auto* timeFrame = new ZFrame(this);
    timeFrame->setObjectName(QStringLiteral("remainingTimeFrame"));
    auto* timeLayout = new QHBoxLayout(timeFrame);
    timeLayout->setObjectName(QStringLiteral("remainingTimeLayout"));
    m_ui->m_remainingTimeDescriptionLabel = new QLabel(timeFrame);
    m_ui->m_remainingTimeDescriptionLabel->setObjectName(
        Util::Details::removeClassMemberPrefix("m_remainingTimeDescriptionLabel"));
    m_ui->m_remainingTimeLabel = new QLabel(timeFrame);
    m_ui->m_remainingTimeLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_remainingTimeLabel"));
    timeLayout->addStretch();
    timeLayout->addWidget(m_ui->m_remainingTimeDescriptionLabel);
    timeLayout->addWidget(m_ui->m_remainingTimeLabel);
    m_ui->m_progressBar = new QProgressBar(this);
    m_ui->m_progressBar->setObjectName(Util::Details::removeClassMemberPrefix("m_progressBar"));
    // The range matches percent directly. QProgressBar ignores a value outside its range and keeps
    // the old one.
    m_ui->m_progressBar->setRange(0, 100);
    m_ui->m_progressBar->setTextVisible(false);
    m_ui->m_mainLayout->addWidget(timeFrame);
    m_ui->m_mainLayout->addWidget(m_ui->m_progressBar);
    setLayout(m_ui->m_mainLayout);
    // Has to follow the creation of the labels and the bar, since it ends in Update, which writes
    // to them. The window starts with "calculating..." and 0%.
    ApplyTexts();
    setStyle(::Zelmar::Util::SharedFusionStyle());
}

AIUpscalingProgressWindow::~AIUpscalingProgressWindow() = default;

void AIUpscalingProgressWindow::RegisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingProgressWindow::UnregisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// Both values are stored before the single redraw, so the time and the bar belong to the same
// report.
void AIUpscalingProgressWindow::SetProgress(const UseCases::UpscalingProgress& progress)
{
    m_ui->percent = progress.percent;
    m_ui->remainingSeconds = progress.remainingSeconds;
    Update();
}

QLabel* AIUpscalingProgressWindow::GetRemainingTimeLabel() const
{
    return m_ui->m_remainingTimeLabel;
}

QProgressBar* AIUpscalingProgressWindow::GetProgressBar() const
{
    return m_ui->m_progressBar;
}

// Update comes last because the time label may be showing the old translation of calculatingText.
void AIUpscalingProgressWindow::ApplyTexts()
{
    m_ui->calculatingText = Tr(QT_TRANSLATE_NOOP("AIUpscalingProgressWindow", "calculating..."));
    m_ui->m_remainingTimeDescriptionLabel->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingProgressWindow", "Remaining time:")));
    Update();
}

void AIUpscalingProgressWindow::Update()
{
    // Zero or less counts as no estimate and shows the calculating text, also when percent is
    // already high. With an estimate of 3725 seconds the format gives 01:02:05.
    m_ui->m_remainingTimeLabel->setText(m_ui->remainingSeconds <= 0
            ? m_ui->calculatingText
            : Util::DurationInSecondsToString(m_ui->remainingSeconds, QStringLiteral("HH:mm:ss")));
    m_ui->m_progressBar->setValue(m_ui->percent);
    // Just %1 is replaced and the last % stays as a sign, so 42 gives "42%".
    m_ui->m_progressBar->setToolTip(Tr(QT_TRANSLATE_NOOP("AIUpscalingProgressWindow", "%1%")).arg(m_ui->percent));
    // The bar's own text is switched off, so the accessible name gives screen readers the
    // percentage. It is copied after the tooltip is set, to keep the two equal.
    m_ui->m_progressBar->setAccessibleName(m_ui->m_progressBar->toolTip());
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
