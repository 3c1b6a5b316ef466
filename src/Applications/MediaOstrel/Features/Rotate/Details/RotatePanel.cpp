/*
 * Builds a panel of four command buttons and a check box and turns what the user does with them
 * into calls on the registered observers. A click goes through a lambda connected in the
 * constructor to OnClicked, a toggle to OnToggled; both notify the observers first and then record
 * the action in a statistics singleton. The check mark is the only choice the panel holds, and
 * setting it from outside reports back along the same toggle path. The visible texts come from
 * RetranslateUi, which runs at the end of construction and again after a language change.
 */
#include "Features/Rotate/Details/RotatePanel.h"

#include "Statistics/CropRotateStatisticsHandler.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Details {

using Type = Adapters::IRotatePanelObserver::EffectType;

namespace {

// The object name is derived from the member's name passed as text, so renaming a member means
// changing that string as well. The glyph is used only when the icon theme has no such icon, so a
// button shows either the icon or the glyph, never both.
QPushButton* MakeButton(QWidget* parent, const char* member, const char* icon, const QString& glyph)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(Util::Details::removeClassMemberPrefix(member));
    Util::ApplyWidgetStyle(button, QStringLiteral("smallButton"), "styleHint");
    // Themes without these icons still give a button that says what it does.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
    if (themed.isNull()) {
        button->setText(glyph);
    } else {
        button->setIcon(themed);
    }
    button->setMinimumWidth(36);
    return button;
}

// Wraps a filled row in a frame of its own. setLayout gives the layout to the frame and reparents
// the widgets in it, so the buttons, created as children of the panel, end up as children of the
// frame. The one policy is applied to both width and height.
ZFrame* MakeFrame(QWidget* parent, const char* name, QBoxLayout* layout, QLayout::SizeConstraint constraint,
    QSizePolicy::Policy policy)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    layout->setSizeConstraint(constraint);
    // The page around the panel gives the margins; nested frames would indent the rows twice.
    layout->setContentsMargins(0, 0, 0, 0);
    frame->setLayout(layout);
    frame->setSizePolicy(policy, policy);
    return frame;
}

} // namespace

// m_buttons copies the button pointers while the members are being initialised, which follows the
// order of declaration in the class. It must therefore stay declared after the four buttons, or it
// would copy pointers that are not set yet.
RotatePanel::RotatePanel(QWidget* parent)
    : ZFrame(parent)
    , m_rotateTitleLabel(new QLabel(this))
    , m_rotateCounterClockwiseButton(
          MakeButton(this, "m_rotateCounterClockwiseButton", "object-rotate-left", QStringLiteral("\u21BA")))
    , m_rotateClockwiseButton(
          MakeButton(this, "m_rotateClockwiseButton", "object-rotate-right", QStringLiteral("\u21BB")))
    , m_flipVerticallyButton(
          MakeButton(this, "m_flipVerticallyButton", "object-flip-vertical", QStringLiteral("\u21C5")))
    , m_flipHorizontallyButton(
          MakeButton(this, "m_flipHorizontallyButton", "object-flip-horizontal", QStringLiteral("\u21C6")))
    , m_rotateApplyToAllCheckBox(new QCheckBox(this))
    , m_buttons { { Type::RotateCounterClockwise, m_rotateCounterClockwiseButton },
        { Type::RotateClockwise, m_rotateClockwiseButton }, { Type::FlipVertically, m_flipVerticallyButton },
        { Type::FlipHorizontally, m_flipHorizontallyButton } }
{
    m_rotateTitleLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_rotateTitleLabel"));
    m_rotateApplyToAllCheckBox->setObjectName(Util::Details::removeClassMemberPrefix("m_rotateApplyToAllCheckBox"));

    auto* rotateLayout = new QHBoxLayout();
    rotateLayout->setObjectName(QStringLiteral("rotateButtonsLayout"));
    rotateLayout->addWidget(m_rotateCounterClockwiseButton);
    rotateLayout->addWidget(m_rotateClockwiseButton);
    // SetFixedSize ties this frame to the size hint of its row, so the pair of buttons keeps its
    // size when the panel grows. The outer frames use SetMinimumSize instead and may become wider.
    ZFrame* rotateFrame
        = MakeFrame(this, "rotateButtonsFrame", rotateLayout, QLayout::SetFixedSize, QSizePolicy::Fixed);
    auto* flipLayout = new QHBoxLayout();
    flipLayout->setObjectName(QStringLiteral("flipButtonsLayout"));
    flipLayout->addWidget(m_flipHorizontallyButton);
    flipLayout->addWidget(m_flipVerticallyButton);
    ZFrame* flipFrame = MakeFrame(this, "flipButtonsFrame", flipLayout, QLayout::SetFixedSize, QSizePolicy::Fixed);
    auto* buttonsLayout = new QHBoxLayout();
    buttonsLayout->setObjectName(QStringLiteral("rotateAndFlipButtonsLayout"));
    buttonsLayout->addWidget(rotateFrame);
    buttonsLayout->addWidget(flipFrame);
    // The stretch takes the spare width, which keeps both button pairs together at the leading
    // edge.
    buttonsLayout->addStretch(0);
    ZFrame* buttonsFrame
        = MakeFrame(this, "rotateAndFlipButtonsFrame", buttonsLayout, QLayout::SetMinimumSize, QSizePolicy::Minimum);
    auto* applyLayout = new QHBoxLayout();
    applyLayout->setObjectName(QStringLiteral("rotateApplyToAllLayout"));
    applyLayout->addWidget(m_rotateApplyToAllCheckBox);
    applyLayout->addStretch(0);
    ZFrame* applyFrame
        = MakeFrame(this, "rotateApplyToAllFrame", applyLayout, QLayout::SetMinimumSize, QSizePolicy::Minimum);
    // Passing this installs the layout on the panel itself; the row layouts above have no parent
    // until MakeFrame hands them to a frame.
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainContentLayout"));
    mainLayout->setSizeConstraint(QLayout::SetMinimumSize);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(m_rotateTitleLabel);
    mainLayout->addWidget(buttonsFrame);
    mainLayout->addWidget(applyFrame);
    mainLayout->addStretch(0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    // Each lambda keeps its own copy of the type, so one handler serves all four buttons. The
    // button is also the context object, which ends the connection when the button is destroyed.
    // With a direct connection OnClicked has finished before clicked returns.
    for (const auto& entry : m_buttons) {
        const Type type = entry.first;
        connect(
            entry.second, &QPushButton::clicked, entry.second, [this, type] { OnClicked(type); }, Qt::DirectConnection);
    }
    connect(
        m_rotateApplyToAllCheckBox, &QCheckBox::toggled, m_rotateApplyToAllCheckBox,
        [this](bool checked) { OnToggled(checked); }, Qt::DirectConnection);
    // This comes last because it writes to the label, the box and all four buttons.
    RetranslateUi();
}

RotatePanel::~RotatePanel() = default;

void RotatePanel::RegisterEventHandler(Adapters::IRotatePanelObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void RotatePanel::UnregisterEventHandler(Adapters::IRotatePanelObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// QCheckBox emits toggled only when the state really changes. A new value therefore runs OnToggled
// just like a user's click, while setting the current value notifies nobody, which keeps an
// observer that writes the same value back from starting a loop.
void RotatePanel::SetApplyToAllChecked(bool checked)
{
    m_rotateApplyToAllCheckBox->setChecked(checked);
}

// Changes nothing in the panel itself; it only asks the observers, and an answer has to come back
// through SetApplyToAllChecked.
void RotatePanel::RequestRefresh()
{
    m_observers.Notify(&Adapters::IRotatePanelObserver::OnRefreshRequested);
}

void RotatePanel::OnClicked(Type type)
{
    // The whole chain behind the observers runs before the click is counted.
    m_observers.Notify(&Adapters::IRotatePanelObserver::OnEffectClicked, type);
    CropRotateStatisticsHandler& statistics = CropRotateStatisticsHandler::GetInstance();
    // There is no default branch: a new effect type needs a case here to be counted, besides a
    // button in m_buttons.
    switch (type) {
    case Type::RotateCounterClockwise:
        statistics.SetRotateCounterclockwiseClicked();
        break;
    case Type::RotateClockwise:
        statistics.SetRotateClockwiseClicked();
        break;
    case Type::FlipVertically:
        statistics.SetFlipVerticallyClicked();
        break;
    case Type::FlipHorizontally:
        statistics.SetFlipHorizontallyClicked();
        break;
    }
}

// Runs for changes made by SetApplyToAllChecked too, so those also reach the observers and the
// statistics.
void RotatePanel::OnToggled(bool checked)
{
    m_observers.Notify(&Adapters::IRotatePanelObserver::OnApplyToAllToggled, checked);
    EditorCommonStatisticsHandler::GetInstance().SetApplyToAll(checked);
}

// Can be called any number of times, since it only overwrites texts. "RotateSettingsPanel" is the
// translation context and part of the lookup key, so it must match the translation files even
// though the class has another name.
void RotatePanel::RetranslateUi()
{
    m_rotateTitleLabel->setText(QCoreApplication::translate("RotateSettingsPanel", "Rotate"));
    m_rotateApplyToAllCheckBox->setText(QCoreApplication::translate("RotateSettingsPanel", "Apply to all files"));
    const std::pair<QPushButton*, QString> tips[] = {
        { m_rotateCounterClockwiseButton,
            QCoreApplication::translate("RotateSettingsPanel", "Rotate counterclockwise") },
        { m_rotateClockwiseButton, QCoreApplication::translate("RotateSettingsPanel", "Rotate clockwise") },
        { m_flipVerticallyButton, QCoreApplication::translate("RotateSettingsPanel", "Flip vertically") },
        { m_flipHorizontallyButton, QCoreApplication::translate("RotateSettingsPanel", "Flip horizontally") },
    };
    // A button with a themed icon has no text, so the same string serves as tool tip and as the
    // name for screen readers.
    for (const auto& tip : tips) {
        tip.first->setToolTip(tip.second);
        tip.first->setAccessibleName(tip.second);
    }
}

void RotatePanel::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    // Qt sends LanguageChange when a translator is installed or removed; without this branch the
    // texts would stay in the old language.
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
    }
}

} // namespace Zelmar::Ostrel::Details
