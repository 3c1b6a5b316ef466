/*
 * Holds the row's widget pointers and the helpers used to create, name and size them. The
 * constructor fills the loading page's members of Widgets, BuildFullLayout fills the others and
 * then clears loading, which tells the update code which half it may touch. The helpers are
 * inline, so several source files can include them, and they keep no state except the one shared
 * style.
 */
#pragma once

// Shared by the row widget's source files only: the row's widgets and the small builders they use.

#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/ConversionStatusInformator.h"
#include "FileList/DataItemWidget.h"
#include "FileList/ItemTableContainer.h"
#include "FileList/StatusWidget.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "ui/GuiToolkit/TailDotsLabel.h"
#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QVariant>

#include <memory>

namespace Zelmar {

namespace DataItemWidgetInternal {

// The context is fixed, so texts marked with QT_TRANSLATE_NOOP must name "DataItemWidget" too, or
// the lookup will not find them. A text without a translation comes back as it was passed.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate("DataItemWidget", text);
}

// The style is made on the first call and is never deleted here; no row owns it, so a row must not
// delete it either.
inline QStyle* FusionStyle()
{
    // One style object for every row: a thousand rows must not make a thousand styles.
    static QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression. Style sheets and findChild can then reach it by that name.
template <typename Widget> inline Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The default constraint makes the layout set its widget's minimum size, so the contents cannot be
// squeezed below their own minimum.
inline QHBoxLayout* HRow(QLayout::SizeConstraint constraint = QLayout::SetMinimumSize)
{
    QHBoxLayout* layout = Util::NewCompactHBoxLayout();
    layout->setSizeConstraint(constraint);
    return layout;
}

// The size hint becomes the least width and free width is taken up, while the height stays at the
// hint, so rows do not grow taller with the view.
inline void Stretching(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

// Accepts both forms of an error, the type itself or a plain number. The userType test keeps out
// values that could merely be converted to the type; these go through toInt, and an empty value
// becomes code 0.
inline Proc::ProcessingError ReadProcessingError(const QVariant& value)
{
    if (value.canConvert<Proc::ProcessingError>() && value.userType() == qMetaTypeId<Proc::ProcessingError>()) {
        return value.value<Proc::ProcessingError>();
    }
    return Proc::ProcessingError(value.toInt());
}

// A single string converts to a list of one and an empty value to a list of none, so both give
// false; two entries are the least that gives true.
inline bool HasMoreThanOne(const QVariant& list)
{
    return list.toStringList().size() > 1;
}

} // namespace DataItemWidgetInternal

// The raw pointers are not owned here: each widget is deleted by its Qt parent along with the row.
// Keep anything that is not a child widget in an owning member, as informator is.
struct DataItemWidget::Widgets {
    // Loading page.
    QLabel* loadingLabel = nullptr;
    Gui::ExtendedLabel* loadingFileName = nullptr;
    // The name and font the loading name's width was measured for: a converting row off screen is
    // refreshed on every step of its progress, and measuring is text shaping.
    QString measuredLoadingName;
    QFont measuredLoadingFont;
    QFrame* loadingFrame = nullptr;
    // Made together with the loading page, but without contents until BuildFullLayout, so that it
    // can already be a page of the stack.
    ItemTableContainer* mainModeFrame = nullptr;
    QStackedWidget* containerStackWidget = nullptr;
    // True means that the pointers of the full row below are still null. BuildFullLayout clears it
    // once and does not run again after that.
    bool loading = true;

    // Full row.
    QCheckBox* selectItemCheckBox = nullptr;
    QLabel* videoPreview = nullptr;
    QFrame* previewTimeFrame = nullptr;
    QLabel* clockLabel = nullptr;
    QLabel* durationLabel = nullptr;
    QPushButton* playButton = nullptr;
    GUI::DropDownButton* starButton = nullptr;
    QProgressBar* conversionProgress = nullptr;
    QLabel* previewOverlayLabel = nullptr;
    QFrame* beforeConversionInfoFrame = nullptr;
    Gui::ExtendedLabel* inputFileName = nullptr;
    QLabel* inputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* inputFileContainer = nullptr;
    QLabel* inputFileSizeIcon = nullptr;
    Gui::ExtendedLabel* inputFileSize = nullptr;
    QLabel* inputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* inputFileResolution = nullptr;
    QLabel* inputFileCodecIcon = nullptr;
    Gui::ExtendedLabel* inputFileCodec = nullptr;
    QLabel* transitionArrow = nullptr;
    GUI::TailDotsLabel* outputFileName = nullptr;
    GUI::DropDownButton* outputFileNameEditButton = nullptr;
    QLabel* outputFileContainerIcon = nullptr;
    Gui::ExtendedLabel* outputFileContainer = nullptr;
    GUI::ComboBoxButton* outputQualityWidget = nullptr;
    QLabel* outputFileResolutionIcon = nullptr;
    Gui::ExtendedLabel* outputFileResolution = nullptr;
    ComboBoxForMediaStreams* audioStreamsWidget = nullptr;
    Ostrel::StatusWidget* statusWidget = nullptr;
    QPushButton* editItemButton = nullptr;
    QPushButton* deleteItemButton = nullptr;
    // Owned by this struct, which the row destroys before QWidget deletes the children, so the
    // informator goes while the status widget it was given still exists.
    std::unique_ptr<ConversionStatusInformator> informator;

    // Icon-only buttons are named for screen readers and test robots, again on a language change.
    void NameIconButtons()
    {
        // The pointers are used without a test, so the full row must exist: changeEvent checks
        // loading first, and BuildFullLayout calls this after creating the buttons.
        playButton->setAccessibleName(DataItemWidgetInternal::Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Play")));
        starButton->setAccessibleName(DataItemWidgetInternal::Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Applied edits")));
        outputFileNameEditButton->setAccessibleName(
            DataItemWidgetInternal::Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Rename output file")));
        deleteItemButton->setAccessibleName(
            DataItemWidgetInternal::Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Remove file")));
        selectItemCheckBox->setAccessibleName(
            DataItemWidgetInternal::Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Convert this file")));
    }
};

} // namespace Zelmar
