/*
 * A push button that can turn into a progress bar with a cancel button inside it. A two-page stack
 * holds the normal face (icon and caption) and the progress page, and SetProgressEnabled switches
 * between them. The same flag makes the mouse handlers swallow clicks on the face and makes
 * paintEvent draw the bar from the stored percentage, colours and font. Cancelling is reported
 * through Canceled; leaving progress mode takes a call to SetProgressEnabled.
 */
#include "Utils/ProgressButton.h"

#include "ui/GuiToolkit/TableCell.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>

namespace Zelmar {

ProgressButton::ProgressButton(QWidget* parent)
    : QPushButton(parent)
    , m_textLabel(new QLabel(this))
    , m_imageLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(this))
    , m_progressFrame(new ZFrame(this))
    , m_stack(new QStackedWidget(this))
{
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setAccessibleName(tr("Cancel"));
    m_cancelButton->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    m_progressFrame->setObjectName(QStringLiteral("progressFrame"));
    m_progressFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_stack->setObjectName(QStringLiteral("containerStackWidget"));
    // The labels let the clicks through to the button's face.
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* normalFrame = new ZFrame(this);
    normalFrame->setObjectName(QStringLiteral("normalFrame"));
    normalFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // This attribute also covers the frame's children. The progress frame goes without it, because
    // it would keep clicks from the cancel button inside.
    normalFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* normalLayout = new QHBoxLayout(normalFrame);
    normalLayout->setContentsMargins(0, 0, 0, 0);
    normalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    normalLayout->addStretch();
    normalLayout->addWidget(m_imageLabel, 0, Qt::AlignCenter);
    normalLayout->addWidget(m_textLabel, 0, Qt::AlignCenter);
    normalLayout->addStretch();
    auto* progressLayout = new QHBoxLayout(m_progressFrame);
    progressLayout->setContentsMargins(0, 0, 2, 0);
    progressLayout->setSizeConstraint(QLayout::SetMinimumSize);
    progressLayout->addStretch();
    progressLayout->addWidget(m_cancelButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The order of these two calls fixes the page numbers that SetProgressEnabled uses: 0 for the
    // normal face, 1 for progress.
    m_stack->addWidget(normalFrame);
    m_stack->addWidget(m_progressFrame);
    m_stack->setCurrentIndex(0);
    auto* own = new QHBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSizeConstraint(QLayout::SetMinimumSize);
    own->addWidget(m_stack, 0, Qt::AlignCenter);

    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressButton::Canceled);
    connect(this, &ProgressButton::EnableSaveIconChanged, m_imageLabel, &QWidget::setVisible);
    setStyle(::Zelmar::Util::SharedFusionStyle());
    Util::ApplyWidgetStyle(this, QStringLiteral("activeBorderButton"), "styleHint");
}

ProgressButton::~ProgressButton() = default;

void ProgressButton::SetText(const QString& text)
{
    m_textLabel->setText(text);
    // The caption lives in a child label and not in the button's own text, so assistive tools need
    // the name set here.
    setAccessibleName(text);
    adjustSize();
}

QString ProgressButton::GetText() const
{
    return m_textLabel->text();
}

void ProgressButton::SetProgress(int progress)
{
    // Clamping keeps the filled part within the button: 130 is stored as 100 and -5 as 0.
    m_progress = std::max(0, std::min(100, progress));
    update();
}

int ProgressButton::FilledWidth() const
{
    // The division is done in floating point, as whole numbers would give 0 for everything below
    // 100. The result is cut to whole pixels: 25 percent of a width of 150 fills 37.
    return int(float(m_progress) / 100.0f * float(width()));
}

void ProgressButton::SetProgressEnabled(bool enabled)
{
    m_progressMode = enabled;
    GUI::ApplyStyleHint(m_progressFrame, enabled ? QStringLiteral("progress") : QStringLiteral("normal"));
    m_stack->setCurrentIndex(enabled ? 1 : 0);
    update();
    if (!enabled) {
        // The face may have been pressed or hovered when progress began.
        setDown(false);
        setAttribute(Qt::WA_UnderMouse, false);
    }
}

void ProgressButton::SetBackgroundColor(const QColor& color)
{
    // An equal colour sends no signal. The setter asks for no repaint itself, so a new colour
    // shows the next time the button is painted; the other colour and font setters work the same
    // way.
    if (color != m_backgroundColor) {
        m_backgroundColor = color;
        emit BackgroundColorChanged(color);
    }
}

void ProgressButton::SetProgressLineColor(const QColor& color)
{
    if (color != m_progressLineColor) {
        m_progressLineColor = color;
        emit ProgressLineColorChanged(color);
    }
}

void ProgressButton::SetTextColor(const QColor& color)
{
    if (color != m_textColor) {
        m_textColor = color;
        emit TextColorChanged(color);
    }
}

void ProgressButton::SetProgressFont(const QString& font)
{
    if (font != m_progressFont) {
        // The string has to be in the format of QFont::toString, since paintEvent reads it with
        // fromString.
        m_progressFont = font;
        emit ProgressFontChanged(font);
    }
}

void ProgressButton::SetEnabledSaveIcon(bool enabled)
{
    m_enabledSaveIcon = enabled;
    // Sent even when the value is unchanged. The icon label's visibility hangs on this signal
    // through the connection made in the constructor.
    emit EnableSaveIconChanged(enabled);
}

void ProgressButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the event without the base class means the face is neither pressed nor clicked,
    // and the event does not travel on to the parent widget. The cancel button gets its own events
    // and still works.
    if (m_progressMode) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void ProgressButton::mouseReleaseEvent(QMouseEvent* event)
{
    // If progress began while the face was held down, its release ends here and no click follows.
    // The button then stays down until SetProgressEnabled(false) raises it.
    if (m_progressMode) {
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void ProgressButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_progressMode) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_backgroundColor);
    painter.setBrush(QBrush(m_backgroundColor));
    // The background covers the face drawn by the base class, then come the filled part and the
    // text, so this order matters. Child widgets are painted after their parent, which keeps the
    // cancel button visible on top.
    painter.drawRect(0, 0, width(), height());
    painter.setPen(m_progressLineColor);
    painter.setBrush(QBrush(m_progressLineColor));
    painter.drawRect(0, 0, FilledWidth(), height());
    painter.setPen(m_textColor);
    QFont font;
    // Without a font string the text uses the application's default font, not the one set on this
    // widget.
    if (!m_progressFont.isEmpty()) {
        font.fromString(m_progressFont);
    }
    painter.setFont(font);
    // Only %1 is replaced and the last percent sign stays, so 45 reads "45%".
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(m_progress, 0, 10));
}

} // namespace Zelmar
