/*
 * Puts the image and captions panels in a stack under two buttons and reports which of them is
 * active. A click on a button changes the stack's page, the stack's currentChanged runs
 * UpdateActiveEffect, and that emits the signal of the page now shown, provided that at least one
 * panel has an item. The applied state of either panel is passed on as AppliedChanged with that
 * panel's effect id, whichever page is visible.
 */
#include "Effect/SettingsWidgets/WatermarkWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"
#include "Utils/AccessibleTabButton.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// These indices must match the order in which the constructor adds the panels to the stack.
constexpr int ImagePage = 0;
constexpr int CaptionsPage = 1;

// The buttons are checkable but belong to no exclusive group, so the click handlers have to set
// the state of both.
QToolButton* ModeButton(QWidget* parent, const char* name, bool checked)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setChecked(checked);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each shows its page, and only on a click.
    Util::ExposeAsTab(button);
    return button;
}

} // namespace

WatermarkWidget::WatermarkWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WatermarkWidget"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(m_title);
    auto* buttons = new ZFrame(this);
    buttons->setObjectName(QStringLiteral("buttonsWidget"));
    buttons->setMaximumHeight(32);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonsLayout->setSpacing(0);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_captionsButton = ModeButton(buttons, "captions", true);
    m_imageButton = ModeButton(buttons, "image", false);
    buttonsLayout->addWidget(m_captionsButton);
    buttonsLayout->addWidget(m_imageButton);
    layout->addWidget(buttons);
    auto* stackFrame = new ZFrame(this);
    stackFrame->setObjectName(QStringLiteral("stackedFrame"));
    auto* stackLayout = new QHBoxLayout(stackFrame);
    stackLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    stackLayout->setSpacing(0);
    stackLayout->setContentsMargins(0, 8, 0, 0);
    m_stack = new QStackedWidget(stackFrame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_image = new WatermarkSettingsWidget(m_stack);
    m_image->setObjectName(QStringLiteral("ImageWatermark"));
    m_captions = new CaptionsSettingsWidget(m_stack);
    m_captions->setObjectName(QStringLiteral("Captions"));
    // The order counts: the first panel added becomes page 0 and the second page 1.
    m_stack->addWidget(m_image);
    m_stack->addWidget(m_captions);
    stackLayout->addWidget(m_stack);
    layout->addWidget(stackFrame, 1);

    connect(m_stack, &QStackedWidget::currentChanged, this, &WatermarkWidget::UpdateActiveEffect);
    // A click toggles a checkable button, so clicking the one already checked would uncheck it;
    // setChecked(true) puts that right. For the page already shown the index does not change and
    // no signal follows. setChecked does not emit clicked, so the handlers do not call each other.
    connect(m_imageButton, &QToolButton::clicked, this, [this] {
        m_stack->setCurrentIndex(ImagePage);
        m_imageButton->setChecked(true);
        m_captionsButton->setChecked(false);
    });
    connect(m_captionsButton, &QToolButton::clicked, this, [this] {
        m_stack->setCurrentIndex(CaptionsPage);
        m_captionsButton->setChecked(true);
        m_imageButton->setChecked(false);
    });
    // The stack made its first panel, the image, current; this moves it to the captions, to match
    // the button created as checked. Nobody outside can be connected to this widget's signals yet.
    m_stack->setCurrentIndex(CaptionsPage);
    connect(m_captions, &Ostrel::AbstractItemEditor::ChangeAppliedState, this,
        [this](bool applied) { emit AppliedChanged(Keys::GUI_EFFECT_CAPTIONS, applied); });
    connect(m_image, &Ostrel::AbstractItemEditor::ChangeAppliedState, this,
        [this](bool applied) { emit AppliedChanged(Keys::GUI_EFFECT_WATERMARK, applied); });
    Retranslate();
}

WatermarkWidget::~WatermarkWidget() = default;

void WatermarkWidget::Retranslate()
{
    m_title->setText(tr("Watermark"));
    m_captionsButton->setText(tr("Captions"));
    m_imageButton->setText(tr("Image"));
}

void WatermarkWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

// Asking for the page already shown emits nothing, because the stack's index stays the same.
void WatermarkWidget::SelectMode(bool image)
{
    (image ? m_imageButton : m_captionsButton)->click();
}

bool WatermarkWidget::IsImageShown() const
{
    return m_stack->currentIndex() == ImagePage;
}

// Follows each page change, and as a public slot it can also be called to repeat the signal for
// the current page. While neither panel has an item there is nothing to activate, so it stays
// silent.
void WatermarkWidget::UpdateActiveEffect()
{
    if (!m_image->HasItem() && !m_captions->HasItem()) {
        return;
    }
    if (m_stack->currentIndex() == ImagePage) {
        emit ImageWatermarkActivated();
    } else {
        emit CaptionsActivated();
    }
}

} // namespace Zelmar
