/*
 * Lays out a panel with a caption and a counter above a progress bar, and a cancel button beside
 * them. It keeps no count of its own: SetRange and SetValue move the bar and ShowCounts writes the
 * text, so the caller has to keep the two in step. A press on the button is only passed on as
 * Canceled; the panel neither hides nor resets itself.
 */
#include "FileList/FilePreloadingWidget.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar::Ostrel {

// Keeps the child widgets out of the header. The pointers do not own anything, since each child is
// deleted by its Qt parent; the panel's unique_ptr frees just this struct.
struct FilePreloadingWidget::Form {
    QWidget* parent = nullptr;
    QLabel* m_filesLoadingLabel = nullptr;
    QLabel* m_loadedItemCountLabel = nullptr;
    QProgressBar* m_fileLoadingProgress = nullptr;
    QPushButton* m_fileLoadingCancelButton = nullptr;
    // Invalid until it is set, and an invalid QColor is named "#000000", so the counter is black
    // at first. As a Qt property it can also come from a style sheet, as qproperty-accentColor.
    QColor accentColor;
};

FilePreloadingWidget::FilePreloadingWidget(QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    Form& form = *m_form;
    form.parent = this;
    // setStyle does not take ownership, so the shared style has to outlive the panel.
    setStyle(::Zelmar::Util::SharedFusionStyle());

    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto* mainFrame = new ZFrame(this);
    mainFrame->setObjectName(QStringLiteral("mainFrame"));
    mainLayout->addWidget(mainFrame);
    auto* mainFrameLayout = new QHBoxLayout(mainFrame);

    auto* labelsAndProgressFrame = new ZFrame(mainFrame);
    labelsAndProgressFrame->setObjectName(QStringLiteral("labelsAndProgressFrame"));
    auto* labelsAndProgressLayout = new QVBoxLayout(labelsAndProgressFrame);
    labelsAndProgressLayout->setObjectName(QStringLiteral("labelsAndProgressLayout"));
    auto* labelsLayout = new QHBoxLayout();
    labelsLayout->setObjectName(QStringLiteral("labelsLayout"));

    form.m_filesLoadingLabel = new QLabel(labelsAndProgressFrame);
    form.m_filesLoadingLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_filesLoadingLabel"));
    form.m_loadedItemCountLabel = new QLabel(labelsAndProgressFrame);
    form.m_loadedItemCountLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_loadedItemCountLabel"));
    // ShowCounts writes a span tag. Naming the format outright spares Qt from guessing whether the
    // text is markup.
    form.m_loadedItemCountLabel->setTextFormat(Qt::RichText);
    form.m_fileLoadingProgress = new QProgressBar(labelsAndProgressFrame);
    form.m_fileLoadingProgress->setObjectName(Util::Details::removeClassMemberPrefix("m_fileLoadingProgress"));
    form.m_fileLoadingProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form.m_fileLoadingProgress->setTextVisible(false);
    // A range of 0 to 0 makes QProgressBar show a busy indicator, which lasts until SetRange
    // brings a real maximum.
    form.m_fileLoadingProgress->setRange(0, 0);
    form.m_fileLoadingProgress->setValue(0);

    // The labels are held to the bottom of their line and the bar to the top of its own, so they
    // stay close together when the panel is taller than needed.
    labelsLayout->addWidget(form.m_filesLoadingLabel, 0, Qt::AlignBottom);
    labelsLayout->addStretch();
    labelsLayout->addWidget(form.m_loadedItemCountLabel, 0, Qt::AlignBottom);
    labelsAndProgressLayout->addLayout(labelsLayout);
    labelsAndProgressLayout->addWidget(form.m_fileLoadingProgress, 0, Qt::AlignTop);

    auto* cancelButtonFrame = new ZFrame(mainFrame);
    cancelButtonFrame->setObjectName(QStringLiteral("cancelButtonFrame"));
    auto* cancelButtonLayout = new QHBoxLayout(cancelButtonFrame);
    cancelButtonLayout->setObjectName(QStringLiteral("cancelButtonLayout"));
    form.m_fileLoadingCancelButton = new QPushButton(cancelButtonFrame);
    form.m_fileLoadingCancelButton->setObjectName(Util::Details::removeClassMemberPrefix("m_fileLoadingCancelButton"));
    // The icon is empty if the desktop theme does not have this name. The button has no text, so
    // the tool tip and the accessible name set in Retranslate are what explain it.
    form.m_fileLoadingCancelButton->setIcon(QIcon::fromTheme(QStringLiteral("process-stop")));
    cancelButtonLayout->addWidget(form.m_fileLoadingCancelButton);

    mainFrameLayout->addWidget(labelsAndProgressFrame);
    mainFrameLayout->addWidget(cancelButtonFrame);

    Retranslate();
    connect(form.m_fileLoadingCancelButton, &QPushButton::clicked, this, &FilePreloadingWidget::Canceled);
}

// Defined here because the unique_ptr needs the complete Form to delete it, and the header just
// declares that struct.
FilePreloadingWidget::~FilePreloadingWidget() = default;

void FilePreloadingWidget::SetRange(int minimum, int maximum)
{
    m_form->m_fileLoadingProgress->setRange(minimum, maximum);
}

void FilePreloadingWidget::SetValue(int value)
{
    Util::SetProgressValue(m_form->m_fileLoadingProgress, value);
}

void FilePreloadingWidget::ShowCounts(int loaded, int total)
{
    // For 3 of 12 this gives "03" in the accent colour followed by "/12". Two is a minimum width,
    // so 120 is written in full. The chained calls fill the lowest remaining marker each time,
    // which works because a colour name holds no percent sign.
    m_form->m_loadedItemCountLabel->setText(QStringLiteral("<span style=\"color: %1 \">%2</span>/%3")
                                                .arg(m_form->accentColor.name())
                                                .arg(loaded, 2, 10, QLatin1Char('0'))
                                                .arg(total, 2, 10, QLatin1Char('0')));
}

QColor FilePreloadingWidget::GetAccentColor() const
{
    return m_form->accentColor;
}

void FilePreloadingWidget::SetAccentColor(const QColor& color)
{
    // Text already on show keeps its old colour; the new one is used from the next ShowCounts.
    m_form->accentColor = color;
}

void FilePreloadingWidget::changeEvent(QEvent* event)
{
    // The counter needs no update here, as it holds digits and a slash.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

void FilePreloadingWidget::Retranslate()
{
    m_form->m_filesLoadingLabel->setText(tr("Analyzing files..."));
    m_form->m_fileLoadingCancelButton->setToolTip(tr("Cancel loading"));
    m_form->m_fileLoadingCancelButton->setAccessibleName(tr("Cancel loading"));
}

} // namespace Zelmar::Ostrel
