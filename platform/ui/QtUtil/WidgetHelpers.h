#pragma once

#include <QString>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QObject;
class QProgressBar;
class QStyle;
class QValidator;
class QVBoxLayout;
class QWidget;

namespace Zelmar::Util {

// Sets a dynamic property that the style sheet selects on (such as "styleHint") and polishes
// the widget again, since Qt does not re-evaluate style sheets when a property changes.
void ApplyWidgetStyle(QWidget* widget, const QString& value, const char* property);

// Runs setTexts now and again each time widget is told the language changed, for texts set from
// outside a widget's own changeEvent (accessible names given by a holder, say). The watcher goes
// with the widget.
void SetTextsOnLanguageChange(QWidget* widget, std::function<void()> setTexts);

// New layouts without a parent, with zero margins and zero spacing.
QHBoxLayout* NewCompactHBoxLayout();
QVBoxLayout* NewCompactVBoxLayout();

// New layouts installed on parent, with zero margins and zero spacing.
QHBoxLayout* CreateHBoxLayout(QWidget* parent);
QVBoxLayout* CreateVBoxLayout(QWidget* parent);
QGridLayout* CreateGridLayout(QWidget* parent);
// The same as CreateHBoxLayout, under the name the player's panels use.
QHBoxLayout* CreateCompactHBoxLayout(QWidget* parent);

// The Fusion style, made once and owned by the application: widgets that ask for it by name
// would otherwise each make a style object that nothing deletes.
QStyle* SharedFusionStyle();

// Enables or disables the widget and its descendants, and has it repainted as a whole once.
// QWidget::setEnabled queues every descendant for painting on its own; under a list of a
// thousand live rows the next paint weighed each of them against all its siblings, tens of
// milliseconds for the rows out of sight that are never drawn.
void SetEnabledRepaintingOnce(QWidget* widget, bool enabled);

// Sets the bar's value for the next paint. QProgressBar::setValue paints the bar at once, and
// what lies beneath it, on every visible step.
void SetProgressValue(QProgressBar* bar, int value);

// A validator of a single file name, owned by parent (see FilenameValidator).
QValidator* GetFilenameValidator(QObject* parent);

namespace Details {

// The object name made from a member name: "m_timeline" gives "timeline".
QString removeClassMemberPrefix(const char* memberName);

} // namespace Details

} // namespace Zelmar::Util
