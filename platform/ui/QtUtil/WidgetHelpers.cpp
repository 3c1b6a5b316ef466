#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/QtUtil/FilenameValidator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>

namespace Zelmar::Util {

namespace {

template <class Layout> Layout* Compact(Layout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Watches one widget for language changes; a child of it, so it goes with it.
class LanguageChangeWatcher : public QObject {
public:
    LanguageChangeWatcher(QWidget* widget, std::function<void()> setTexts)
        : QObject(widget)
        , m_setTexts(std::move(setTexts))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == parent()) {
            m_setTexts();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_setTexts;
};

} // namespace

void SetTextsOnLanguageChange(QWidget* widget, std::function<void()> setTexts)
{
    if (!widget || !setTexts) {
        return;
    }
    setTexts();
    new LanguageChangeWatcher(widget, std::move(setTexts));
}

namespace {

// Gives the descendants back the updates that setUpdatesEnabled(false) on their ancestor took,
// as Qt itself does, only without asking each of them for a repaint: the caller repaints the
// ancestor as a whole. Those whose updates someone else holds keep them held, with their own
// descendants.
void ReleaseUpdatesQuietly(QWidget* widget)
{
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) {
            continue;
        }
        auto* descendant = static_cast<QWidget*>(child);
        if (descendant->isWindow() || descendant->testAttribute(Qt::WA_ForceUpdatesDisabled)
            || !descendant->testAttribute(Qt::WA_UpdatesDisabled)) {
            continue;
        }
        descendant->setAttribute(Qt::WA_UpdatesDisabled, false);
        ReleaseUpdatesQuietly(descendant);
    }
}

} // namespace

void SetEnabledRepaintingOnce(QWidget* widget, bool enabled)
{
    if (!widget) {
        return;
    }
    // Nothing below changes state, or someone holds the painting already: the plain call is as
    // cheap.
    if (widget->isEnabled() == enabled || !widget->updatesEnabled()) {
        widget->setEnabled(enabled);
        return;
    }
    widget->setUpdatesEnabled(false);
    widget->setEnabled(enabled);
    ReleaseUpdatesQuietly(widget);
    // Its descendants have their updates already: only the widget is released and repainted.
    widget->setUpdatesEnabled(true);
}

void SetProgressValue(QProgressBar* bar, int value)
{
    if (!bar || bar->value() == value) {
        return;
    }
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    // Held, setValue's own repaint is skipped; releasing the bar asks for it with the window's
    // next paint.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

void ApplyWidgetStyle(QWidget* widget, const QString& value, const char* property)
{
    if (!widget || !property) {
        return;
    }
    widget->setProperty(property, value);
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

QHBoxLayout* NewCompactHBoxLayout()
{
    return Compact(new QHBoxLayout);
}

QVBoxLayout* NewCompactVBoxLayout()
{
    return Compact(new QVBoxLayout);
}

QHBoxLayout* CreateHBoxLayout(QWidget* parent)
{
    return Compact(new QHBoxLayout(parent));
}

QStyle* SharedFusionStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style && QCoreApplication::instance()) {
            style->setParent(QCoreApplication::instance());
        }
    }
    return style.data();
}

QHBoxLayout* CreateCompactHBoxLayout(QWidget* parent)
{
    return CreateHBoxLayout(parent);
}

QVBoxLayout* CreateVBoxLayout(QWidget* parent)
{
    return Compact(new QVBoxLayout(parent));
}

QGridLayout* CreateGridLayout(QWidget* parent)
{
    return Compact(new QGridLayout(parent));
}

QValidator* GetFilenameValidator(QObject* parent)
{
    return new FilenameValidator(parent);
}

namespace Details {

QString removeClassMemberPrefix(const char* memberName)
{
    if (!memberName) {
        return QString();
    }
    QString name = QString::fromUtf8(memberName);
    if (name.startsWith(QLatin1String("m_"))) {
        name.remove(0, 2);
    }
    return name;
}

} // namespace Details

} // namespace Zelmar::Util
