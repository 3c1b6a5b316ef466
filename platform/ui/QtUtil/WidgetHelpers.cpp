#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/QtUtil/FilenameValidator.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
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

} // namespace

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
