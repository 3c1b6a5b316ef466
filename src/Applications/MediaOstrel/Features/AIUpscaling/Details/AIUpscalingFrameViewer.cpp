/*
 * Builds a row with the before and after resolutions above a picture area in which half of the
 * source meets half of the result. Both frames pass through Half, which fits them into the current
 * size of the same area and cuts them in the middle, so frames of equal proportions line up at the
 * separator. The output side also has a placeholder state: ClearOutputFrame and StartProgress turn
 * it on, and SetOutputFrame turns it off. The spinner is separate from that state and follows
 * StartProgress and StopProgress.
 */
#include "Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"

#include "Features/AIUpscaling/Details/AIUpscalingScaledPixmap.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

// Width comes first: the pair {1920, 1080} becomes "1920x1080".
QString ResolutionText(const std::pair<unsigned, unsigned>& size)
{
    return QStringLiteral("%1x%2").arg(size.first).arg(size.second);
}

// The parent owns the new frame, and setLayout hands the layout over to the frame. The layout must
// therefore come in without a widget of its own. The object names let style sheets and findChild
// reach both.
ZFrame* NewFrame(QWidget* parent, const QString& name, QBoxLayout* layout, const QString& layoutName)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(name);
    layout->setObjectName(layoutName);
    frame->setLayout(layout);
    return frame;
}

} // namespace

// Plain pointers to objects that Qt's parent chain deletes. Ui itself is a member and is destroyed
// before the QWidget base deletes the children, so nothing that runs while the children go may use
// m_ui.
class AIUpscalingFrameViewer::Ui {
public:
    QWidget* owner = nullptr;
    QLabel* m_beforeLabel = nullptr;
    QLabel* m_inputResalutionLabel = nullptr;
    QLabel* m_afterLabel = nullptr;
    QLabel* m_outputResalutionLabel = nullptr;
    QLabel* m_preloaderIcon = nullptr;
    AIUpscalingScaledPixmap* m_inputFrameLabel = nullptr;
    AIUpscalingScaledPixmap* m_outputFrameLabel = nullptr;
    QMovie* m_progressAnimation = nullptr;
    ZFrame* m_frameAreaFrame = nullptr;
};

AIUpscalingFrameViewer::AIUpscalingFrameViewer(QWidget* parent)
    : TranslatedFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    using Util::Details::removeClassMemberPrefix;
    m_ui->owner = this;
    // QWidget does not take ownership of a style set this way, so the shared style has to outlive
    // this widget.
    setStyle(::Zelmar::Util::SharedFusionStyle());
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainContentLayout"));

    auto* infoLayout = new QHBoxLayout;
    ZFrame* infoFrame = NewFrame(this, QStringLiteral("frameInfoFrame"), infoLayout, QStringLiteral("frameInfoLayout"));
    auto* inputLayout = new QHBoxLayout;
    ZFrame* inputFrame
        = NewFrame(infoFrame, QStringLiteral("inputInfoFrame"), inputLayout, QStringLiteral("inputInfoLayout"));
    auto* outputLayout = new QHBoxLayout;
    ZFrame* outputFrame
        = NewFrame(infoFrame, QStringLiteral("outputInfoFrame"), outputLayout, QStringLiteral("outputInfoLayout"));
    infoLayout->addWidget(inputFrame);
    infoLayout->addWidget(outputFrame);

    m_ui->m_beforeLabel = new QLabel(inputFrame);
    m_ui->m_beforeLabel->setObjectName(removeClassMemberPrefix("m_beforeLabel"));
    m_ui->m_inputResalutionLabel = new QLabel(inputFrame);
    // The object name is derived from the spelling in the string, so changing it also changes the
    // name that style sheets and lookups must use.
    m_ui->m_inputResalutionLabel->setObjectName(removeClassMemberPrefix("m_inputResalutionLabel"));
    inputLayout->addWidget(m_ui->m_beforeLabel);
    inputLayout->addWidget(m_ui->m_inputResalutionLabel);
    inputLayout->addStretch();

    m_ui->m_afterLabel = new QLabel(outputFrame);
    m_ui->m_afterLabel->setObjectName(removeClassMemberPrefix("m_afterLabel"));
    m_ui->m_outputResalutionLabel = new QLabel(outputFrame);
    m_ui->m_outputResalutionLabel->setObjectName(removeClassMemberPrefix("m_outputResalutionLabel"));
    m_ui->m_preloaderIcon = new QLabel(outputFrame);
    m_ui->m_preloaderIcon->setObjectName(removeClassMemberPrefix("m_preloaderIcon"));
    outputLayout->addWidget(m_ui->m_afterLabel);
    outputLayout->addWidget(m_ui->m_outputResalutionLabel);
    // The stretch takes the free width between the resolution and the spinner, which keeps the
    // spinner at the far right end of the row.
    outputLayout->addStretch();
    outputLayout->addWidget(m_ui->m_preloaderIcon);

    auto* areaLayout = new QHBoxLayout;
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    m_ui->m_frameAreaFrame
        = NewFrame(this, removeClassMemberPrefix("m_frameAreaFrame"), areaLayout, QStringLiteral("frameAreaLayout"));
    m_ui->m_inputFrameLabel = new AIUpscalingScaledPixmap(m_ui->m_frameAreaFrame);
    m_ui->m_inputFrameLabel->setObjectName(removeClassMemberPrefix("m_inputFrameLabel"));
    m_ui->m_outputFrameLabel = new AIUpscalingScaledPixmap(m_ui->m_frameAreaFrame);
    m_ui->m_outputFrameLabel->setObjectName(removeClassMemberPrefix("m_outputFrameLabel"));
    auto* separator = new QFrame(m_ui->m_frameAreaFrame);
    separator->setObjectName(QStringLiteral("frameSeparator"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameStyle(QFrame::Plain | QFrame::NoFrame);
    // The pictures have stretch factor 1 and share the width equally, while the separator keeps
    // its own width. The outer stretches have factor 0 and give way to the pictures.
    areaLayout->addStretch();
    areaLayout->addWidget(m_ui->m_inputFrameLabel, 1);
    areaLayout->addWidget(separator, 0);
    areaLayout->addWidget(m_ui->m_outputFrameLabel, 1);
    areaLayout->addStretch();
    for (QWidget* widget : { static_cast<QWidget*>(m_ui->m_inputFrameLabel),
             static_cast<QWidget*>(m_ui->m_outputFrameLabel), static_cast<QWidget*>(m_ui->m_frameAreaFrame) }) {
        // With this policy the size hint is the lower limit and the widget takes whatever extra
        // room there is, so the picture area grows with the window.
        widget->setSizePolicy(QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));
    }
    // The cut edges must touch the separator: the left half is pushed to its right edge and the
    // right half to its left edge. Spare room then falls on the outside and not in the middle of
    // the picture.
    m_ui->m_inputFrameLabel->SetAlignment(AIUpscalingScaledPixmap::AlignRightEdge);
    m_ui->m_outputFrameLabel->SetAlignment(AIUpscalingScaledPixmap::AlignLeftEdge);

    // The movie has no file yet; it gets one through the progressAnimation property. QLabel does
    // not own a movie passed to setMovie, so the viewer is made its parent.
    m_ui->m_progressAnimation = new QMovie(this);
    m_ui->m_preloaderIcon->setMovie(m_ui->m_progressAnimation);

    mainLayout->addWidget(infoFrame, 0);
    mainLayout->addWidget(m_ui->m_frameAreaFrame, 1);
    // Needs the labels created above. During construction the virtual call resolves to this
    // class's version, even if a subclass overrides it.
    ApplyTexts();
}

AIUpscalingFrameViewer::~AIUpscalingFrameViewer() = default;

void AIUpscalingFrameViewer::RegisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingFrameViewer::UnregisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingFrameViewer::SetInputResolution(const std::pair<unsigned, unsigned>& size)
{
    m_ui->m_inputResalutionLabel->setText(ResolutionText(size));
}

void AIUpscalingFrameViewer::SetOutputResolution(const std::pair<unsigned, unsigned>& size)
{
    m_ui->m_outputResalutionLabel->setText(ResolutionText(size));
}

// Fits the frame into the picture area and returns its left or right half. In an area of 800x600 a
// 1920x1080 frame shrinks to 800x450, so the left half is 400x450 from x = 0 and the right half
// the same size from x = 400. A 3840x2160 result also fits to 800x450, which is why the two halves
// match.
QPixmap AIUpscalingFrameViewer::Half(const QImage& frame, bool right) const
{
    const int width = m_ui->m_frameAreaFrame->width();
    const int height = m_ui->m_frameAreaFrame->height();
    // A null frame, or an area without width or height, gives a null pixmap, so the setters can
    // pass an empty image on without a check of their own.
    if (frame.isNull() || width <= 0 || height <= 0) {
        return QPixmap();
    }
    // The scaling is done without smoothing, which favours speed over quality. QPixmap belongs to
    // the GUI thread, so the frame setters have to be called there.
    const QPixmap fitted = QPixmap::fromImage(frame.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation));
    // Integer division keeps both halves equally wide. A fitted width of 801 gives 400 each, and
    // the last column is left out.
    const int half = fitted.width() / 2;
    return fitted.copy(right ? half : 0, 0, half, fitted.height());
}

void AIUpscalingFrameViewer::SetInputFrame(const QImage& frame)
{
    m_ui->m_inputFrameLabel->SetPixmap(Half(frame, false));
}

// Leaves the placeholder state that ClearOutputFrame or StartProgress set, then shows the right
// half. The spinner is not touched, so StopProgress has to be called separately.
void AIUpscalingFrameViewer::SetOutputFrame(const QImage& frame)
{
    m_ui->m_outputFrameLabel->SetPlaceholder(false);
    m_ui->m_outputFrameLabel->SetPixmap(Half(frame, true));
}

// Switches to the placeholder without replacing the pixmap and without changing the spinner.
void AIUpscalingFrameViewer::ClearOutputFrame()
{
    m_ui->m_outputFrameLabel->SetPlaceholder(true);
}

// Hides the previous result behind the placeholder first, so an old picture is not taken for the
// result of the new run.
void AIUpscalingFrameViewer::StartProgress()
{
    m_ui->m_outputFrameLabel->SetPlaceholder(true);
    m_ui->m_preloaderIcon->show();
    m_ui->m_progressAnimation->start();
}

// The placeholder stays on: when a run ends without a result, the output side remains empty until
// SetOutputFrame is called.
void AIUpscalingFrameViewer::StopProgress()
{
    m_ui->m_progressAnimation->stop();
    m_ui->m_preloaderIcon->hide();
}

QString AIUpscalingFrameViewer::GetProgressAnimation() const
{
    return m_ui->m_progressAnimation->fileName();
}

// Sets the source without starting the movie; StartProgress does that.
void AIUpscalingFrameViewer::SetProgressAnimation(const QString& fileName)
{
    m_ui->m_progressAnimation->setFileName(fileName);
}

AIUpscalingScaledPixmap* AIUpscalingFrameViewer::GetInputPicture() const
{
    return m_ui->m_inputFrameLabel;
}

AIUpscalingScaledPixmap* AIUpscalingFrameViewer::GetOutputPicture() const
{
    return m_ui->m_outputFrameLabel;
}

QLabel* AIUpscalingFrameViewer::GetInputResolutionLabel() const
{
    return m_ui->m_inputResalutionLabel;
}

QLabel* AIUpscalingFrameViewer::GetOutputResolutionLabel() const
{
    return m_ui->m_outputResalutionLabel;
}

QLabel* AIUpscalingFrameViewer::GetPreloaderIcon() const
{
    return m_ui->m_preloaderIcon;
}

// The resolution labels are left out because they hold just digits and an "x", with nothing to
// translate.
void AIUpscalingFrameViewer::ApplyTexts()
{
    m_ui->m_beforeLabel->setText(QCoreApplication::translate("AIUpscalingFrameViewer", "Before:"));
    m_ui->m_afterLabel->setText(QCoreApplication::translate("AIUpscalingFrameViewer", "After:"));
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
