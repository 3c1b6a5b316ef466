/*
 * Draws a small indicator picture over a push button and keeps it in step with the button's state.
 * The style sheet or a caller sets two picture paths; the setters load them once into pixmaps, and
 * ShowPixmap picks one whenever the button is pressed, released or toggled. Whether the indicator
 * is seen at all is a separate switch, set through SetIndicatorVisible.
 */
#include "Effect/EffectsToolBarButton.h"

#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Zelmar::Ostrel {

namespace {

// At the picture's own size, sharp on a scaled screen too (an SVG is drawn for the screen).
QPixmap LoadIndicator(const QString& path)
{
    const QSize size = QImageReader(path).size();
    // An empty path, or a file whose size cannot be read, goes straight to QPixmap, which gives a
    // null pixmap if it cannot load it either.
    return path.isEmpty() || !size.isValid() ? QPixmap(path) : QIcon(path).pixmap(size);
}

} // namespace

class EffectsToolBarButton::Impl {
public:
    QVBoxLayout* layout = nullptr;
    // Owned by the button as its Qt parent, like the layout; Impl deletes neither.
    QLabel* indicator = nullptr;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;
    QString icon;
    QString iconChecked;
    QPixmap pixmap;
    QPixmap pixmapChecked;
};

EffectsToolBarButton::EffectsToolBarButton(QWidget* parent)
    : QPushButton(parent)
    , m_impl(std::make_unique<Impl>())
{
    m_impl->layout = new QVBoxLayout(this);
    m_impl->layout->setContentsMargins(0, 0, 0, 0);
    m_impl->indicator = new QLabel(this);
    m_impl->indicator->setObjectName(QStringLiteral("effectsIndicator"));
    m_impl->layout->addWidget(m_impl->indicator, 0, m_impl->alignment);
    m_impl->indicator->hide();
    connect(this, &QPushButton::toggled, this, [this](bool checked) { ShowPixmap(checked); });
    // A button held down shows the checked picture early. Release returns to the real checked
    // state, which also covers a press that is dragged off the button.
    connect(this, &QPushButton::pressed, this, [this] { ShowPixmap(true); });
    connect(this, &QPushButton::released, this, [this] { ShowPixmap(isChecked()); });
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
EffectsToolBarButton::~EffectsToolBarButton() = default;

void EffectsToolBarButton::SetIndicatorVisible(bool visible)
{
    m_impl->indicator->setVisible(visible);
    // What the picture tells the eye, said to a screen reader with the button.
    setAccessibleDescription(visible ? tr("Edit applied") : QString());
}

bool EffectsToolBarButton::IsIndicatorVisible() const
{
    // isVisible would be false while the window itself is not shown. isHidden tells only what was
    // asked of the label, so the tool bar can pass this value back to SetIndicatorVisible on a
    // language change without losing an indicator.
    return !m_impl->indicator->isHidden();
}

Qt::Alignment EffectsToolBarButton::GetIndicatorAlignment() const
{
    return m_impl->alignment;
}

void EffectsToolBarButton::SetIndicatorAlignment(Qt::Alignment alignment)
{
    if (alignment == m_impl->alignment) {
        return;
    }
    m_impl->alignment = alignment;
    m_impl->layout->setAlignment(m_impl->indicator, alignment);
}

QString EffectsToolBarButton::GetIndicatorIcon() const
{
    return m_impl->icon;
}

void EffectsToolBarButton::SetIndicatorIcon(const QString& path)
{
    if (path == m_impl->icon) {
        return;
    }
    m_impl->icon = path;
    m_impl->pixmap = LoadIndicator(path);
    // The current state picks the picture, so a new plain icon set on a checked button is stored
    // but not shown until it is unchecked.
    ShowPixmap(isChecked());
}

QString EffectsToolBarButton::GetIndicatorIconChecked() const
{
    return m_impl->iconChecked;
}

void EffectsToolBarButton::SetIndicatorIconChecked(const QString& path)
{
    if (path == m_impl->iconChecked) {
        return;
    }
    m_impl->iconChecked = path;
    m_impl->pixmapChecked = LoadIndicator(path);
    ShowPixmap(isChecked());
}

void EffectsToolBarButton::ShowPixmap(bool checked)
{
    m_impl->indicator->setPixmap(checked ? m_impl->pixmapChecked : m_impl->pixmap);
}

} // namespace Zelmar::Ostrel
