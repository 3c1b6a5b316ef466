/*
 * Turns a left click or a plain activation key into Clicked() and shows a themed icon above a
 * caption. A click is built from two events that share m_pressed: the press records whether the
 * left button went down, and the release checks that flag and the position before it signals.
 * UpdateIcon runs at the end of construction and again on palette or style changes.
 */
#include "components/Gui/DragAndDropArea.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Gui::Details {

namespace {

constexpr int IconExtent = 64;
constexpr int Padding = 24;

} // namespace

DragAndDropArea::DragAndDropArea(QWidget* parent)
    : QFrame(parent)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("DragAndDropArea"));
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key alone; a mouse click does not move it here.
    setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setAccessibleName(tr("Add files"));
    // The theme draws the field's border and background; without one a plain panel shows it.
    setFrameShape(QFrame::StyledPanel);
    // The picture and the caption lie on the field, whatever the theme gives labels elsewhere.
    setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; }"));

    m_iconLabel->setObjectName(QStringLiteral("dragAndDropAreaIcon"));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    // With both labels transparent to the mouse, presses over the icon or text reach the field,
    // and event positions are in its own coordinates.
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLabel->setObjectName(QStringLiteral("dragAndDropAreaText"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Padding, Padding, Padding, Padding);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_textLabel);
    layout->addStretch(1);
    UpdateIcon();
}

DragAndDropArea::~DragAndDropArea() = default;

void DragAndDropArea::SetText(const QString& text)
{
    m_textLabel->setText(text);
    // Screen readers get the caption as the description, beside the fixed accessible name.
    setAccessibleDescription(text);
}

QString DragAndDropArea::GetText() const
{
    return m_textLabel->text();
}

void DragAndDropArea::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void DragAndDropArea::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that started elsewhere, or a release dragged out of the field, is no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    // Cleared before Clicked() is emitted, so a slot that runs its own event loop finds no press
    // pending.
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click) {
        emit Clicked();
    }
}

void DragAndDropArea::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The base class would ignore the key and let it travel on to the parent widget.
        event->accept();
        emit Clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void DragAndDropArea::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        UpdateIcon();
    } else if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(tr("Add files"));
    }
}

void DragAndDropArea::UpdateIcon()
{
    const QIcon icon = QIcon::fromTheme(QStringLiteral("list-add"), QIcon::fromTheme(QStringLiteral("document-open")));
    m_iconLabel->setPixmap(icon.pixmap(QSize(IconExtent, IconExtent)));
    // With neither theme icon available the label is hidden and takes no room in the layout.
    m_iconLabel->setVisible(!icon.isNull());
}

} // namespace Zelmar::Ostrel::Gui::Details
