/*
 * Builds a panel of crop controls and turns the user's clicks into observer calls, each followed
 * by a statistics call. Calls in the other direction, through the setters, only change what is
 * shown; the panel computes no crop geometry. The ratio buttons and the orientation button react
 * to clicked, which setChecked does not emit, so setting an aspect or a page from code reaches no
 * observer, whereas the ratio check box reacts to toggled and does. The shown row, kept in m_page,
 * also decides which of the two 1:1 buttons stands for a square, so the page has to be set before
 * a square aspect.
 */
#include "Features/Crop/Details/CropPanel.h"

#include "Statistics/CropRotateStatisticsHandler.h"
#include "Utils/AccessibleTabButton.h"
#include "Utils/AdjustPanelControls.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Details {

using Adapters::ICropPanelObserver;

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks, or the lookup falls back to the
// source text. The marks are needed because Qt's string extraction sees literals only, not the
// pointer passed here.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CropSettingsPanel", text);
}

// The member's name is passed as text, so renaming a member means changing its string as well.
QPushButton* MakeButton(QWidget* parent, const char* member)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(Util::Details::removeClassMemberPrefix(member));
    return button;
}

// Takes a layout already filled but without a parent. setLayout gives it to the frame and makes
// the frame the parent of the widgets in it, so nothing here is deleted by hand.
ZFrame* MakeFrame(QWidget* parent, const char* frameName, QBoxLayout* layout, const char* layoutName)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(QString::fromLatin1(frameName));
    layout->setObjectName(QString::fromLatin1(layoutName));
    // The page around the panel gives the margins; nested frames would indent the rows twice.
    layout->setContentsMargins(0, 0, 0, 0);
    frame->setLayout(layout);
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    return frame;
}

// These strings stay untranslated, so the statistics read the same in every interface language.
// Both 1:1 buttons report "1:1", whichever row was clicked.
std::string StatisticsName(Adapters::ICropPanel::AspectType type)
{
    switch (type) {
    case Adapters::ICropPanel::Unknown:
        return "Unknown";
    case Adapters::ICropPanel::SixteenToNine:
        return "16:9";
    case Adapters::ICropPanel::FourToThree:
        return "4:3";
    case Adapters::ICropPanel::ThreeToTwo:
        return "3:2";
    case Adapters::ICropPanel::NineToSixteen:
        return "9:16";
    case Adapters::ICropPanel::ThreeToFour:
        return "3:4";
    case Adapters::ICropPanel::TwoToThree:
        return "2:3";
    case Adapters::ICropPanel::OneToOne:
        return "1:1";
    case Adapters::ICropPanel::Original:
        return "Original";
    }
    // Reached only by a value outside the listed types. With no default label in the switch,
    // compilers can warn about a type that was added but not handled.
    return "undefined";
}

} // namespace

// Members are initialised in the order of their declaration, so the buttons must be declared
// before m_aspects, which copies their pointers. OneToOne is entered twice, once for each row;
// every other type has a single button.
CropPanel::CropPanel(QWidget* parent)
    : ZFrame(parent)
    , m_cropTitleLabel(new QLabel(this))
    , m_aspectSixteenToNineButton(MakeButton(this, "m_aspectSixteenToNineButton"))
    , m_aspectFourToThreeButton(MakeButton(this, "m_aspectFourToThreeButton"))
    , m_aspectThreeToTwoButton(MakeButton(this, "m_aspectThreeToTwoButton"))
    , m_aspectOneToOneHButton(MakeButton(this, "m_aspectOneToOneHButton"))
    , m_aspectNineToSixteenButton(MakeButton(this, "m_aspectNineToSixteenButton"))
    , m_aspectThreeToFourButton(MakeButton(this, "m_aspectThreeToFourButton"))
    , m_aspectTwoToThreeButton(MakeButton(this, "m_aspectTwoToThreeButton"))
    , m_aspectOneToOneVButton(MakeButton(this, "m_aspectOneToOneVButton"))
    , m_aspectAsOriginalButton(MakeButton(this, "m_aspectAsOriginalButton"))
    , m_frameOrientationLabel(new QLabel(this))
    , m_frameOrientationButton(MakeButton(this, "m_frameOrientationButton"))
    , m_keepAspectRatioCheckBox(new QCheckBox(this))
    , m_outputResalutionLabel(new QLabel(this))
    , m_resolutionSizeLabel(new QLabel(this))
    , m_aspects { { m_aspectSixteenToNineButton, SixteenToNine }, { m_aspectFourToThreeButton, FourToThree },
        { m_aspectThreeToTwoButton, ThreeToTwo }, { m_aspectOneToOneHButton, OneToOne },
        { m_aspectNineToSixteenButton, NineToSixteen }, { m_aspectThreeToFourButton, ThreeToFour },
        { m_aspectTwoToThreeButton, TwoToThree }, { m_aspectOneToOneVButton, OneToOne },
        { m_aspectAsOriginalButton, Original } }
    , m_group(new QButtonGroup(this))
    , m_pages(new QStackedWidget(this))
{
    m_cropTitleLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_cropTitleLabel"));
    m_frameOrientationLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_frameOrientationLabel"));
    m_keepAspectRatioCheckBox->setObjectName(Util::Details::removeClassMemberPrefix("m_keepAspectRatioCheckBox"));
    m_outputResalutionLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_outputResalutionLabel"));
    m_resolutionSizeLabel->setObjectName(Util::Details::removeClassMemberPrefix("m_resolutionSizeLabel"));

    auto* landscape = new QHBoxLayout();
    auto* portrait = new QHBoxLayout();
    for (QPushButton* button :
        { m_aspectSixteenToNineButton, m_aspectFourToThreeButton, m_aspectThreeToTwoButton, m_aspectOneToOneHButton }) {
        landscape->addWidget(button);
    }
    for (QPushButton* button :
        { m_aspectNineToSixteenButton, m_aspectThreeToFourButton, m_aspectTwoToThreeButton, m_aspectOneToOneVButton }) {
        portrait->addWidget(button);
    }
    // The stretch takes up the spare width, so the buttons stay packed at the left.
    landscape->addStretch(1);
    portrait->addStretch(1);
    // The order of these two calls fixes the meaning of m_page: 0 is the portrait row, 1 the
    // landscape one. SetAspectType relies on it, so swapping the calls would check the hidden 1:1
    // button.
    m_pages->addWidget(MakeFrame(this, "aspectButtonsVFrame", portrait, "aspectButtonsVLayout"));
    m_pages->addWidget(MakeFrame(this, "aspectButtonsHFrame", landscape, "aspectButtonsHLayout"));
    // A stacked widget shows the first page added to it, so the index is set to bring it in line
    // with m_page.
    m_pages->setCurrentIndex(m_page);
    // Only the shown row's height counts, not that of the hidden one as well.
    m_pages->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);

    auto* orientationLayout = new QHBoxLayout();
    orientationLayout->addWidget(m_frameOrientationLabel);
    orientationLayout->addStretch(1);
    orientationLayout->addWidget(m_frameOrientationButton);
    orientationLayout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* keepLayout = new QHBoxLayout();
    keepLayout->addWidget(m_keepAspectRatioCheckBox);
    keepLayout->addStretch(1);
    auto* resolutionLayout = new QHBoxLayout();
    resolutionLayout->addWidget(m_outputResalutionLabel);
    resolutionLayout->addWidget(m_resolutionSizeLabel);
    resolutionLayout->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("mainContentLayout"));
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_cropTitleLabel);
    main->addWidget(m_pages);
    // It stands outside the pages and so stays visible in both orientations. Without the alignment
    // it would stretch across the panel.
    main->addWidget(m_aspectAsOriginalButton, 0, Qt::AlignLeft);
    main->addWidget(MakeFrame(this, "frameOrientationFrame", orientationLayout, "frameOrientationLayout"));
    main->addWidget(MakeFrame(this, "keepAspectRatioFrame", keepLayout, "keepAspectRatioLayout"));
    main->addWidget(MakeFrame(this, "outputResolutionFrame", resolutionLayout, "outputResolutionLayout"));
    main->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    for (const auto& [button, type] : m_aspects) {
        Util::ApplyWidgetStyle(button, QStringLiteral("smallButton"), "styleHint");
        button->setCheckable(true);
        // Clicks on the buttons are the mouse's; the arrow keys belong to the frame.
        button->setFocusPolicy(Qt::NoFocus);
        // One group spans both rows and the original button, so checking a button in one row
        // unchecks the one in the other.
        m_group->addButton(button);
        // Chosen by a click: the accessible toggle clicks as well.
        Util::ExposeAsClickableCheckBox(button);
        // A plain copy, since a structured binding cannot be captured by a lambda before C++20.
        const AspectType value = type;
        connect(button, &QAbstractButton::clicked, this, [this, value] { OnAspectClicked(value); });
    }
    m_group->setExclusive(true);
    Util::ApplyWidgetStyle(m_frameOrientationButton, QStringLiteral("smallButton"), "styleHint");
    m_frameOrientationButton->setFocusPolicy(Qt::NoFocus);
    // Set once here and not in RetranslateUi, as the arrow is not translated.
    m_frameOrientationButton->setText(QStringLiteral("\u21C4"));
    m_keepAspectRatioCheckBox->setFocusPolicy(Qt::NoFocus);
    connect(m_frameOrientationButton, &QAbstractButton::clicked, this, [this] { OnOrientationClicked(); });
    connect(m_keepAspectRatioCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_observers.Notify(&ICropPanelObserver::OnKeepAspectRatioToggled, checked);
        CropRotateStatisticsHandler::GetInstance().SetMaintainAspectRatioChecked(checked);
    });
    // Comes last because it writes to the labels and buttons made above, which have no other text
    // until then.
    RetranslateUi();
}

CropPanel::~CropPanel() = default;

void CropPanel::RegisterEventHandler(ICropPanelObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropPanel::UnregisterEventHandler(ICropPanelObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// The button is already checked when clicked arrives, so an observer asking GetCheckedAspectType
// gets the new type. Clicking the checked button again changes nothing in the group but still
// notifies.
void CropPanel::OnAspectClicked(AspectType type)
{
    m_observers.Notify(&ICropPanelObserver::OnAspectTypeClicked, type);
    CropRotateStatisticsHandler::GetInstance().SetCropPreset(StatisticsName(type));
}

void CropPanel::OnOrientationClicked()
{
    // The page turns before the observers are told, so one that answers with
    // SetAspectType(OneToOne) checks the button in the row now shown. The checked button itself is
    // left as it was.
    m_page = m_page == 1 ? 0 : 1;
    m_pages->setCurrentIndex(m_page);
    m_observers.Notify(&ICropPanelObserver::OnFrameOrientationClicked);
    CropRotateStatisticsHandler::GetInstance().SetCropOrientationClicked();
}

// An unchanged value emits nothing, so an observer that answers the notification by setting the
// same value causes no loop.
void CropPanel::SetKeepAspectRatio(bool keep)
{
    // A real change comes back through toggled, as the user's own would.
    m_keepAspectRatioCheckBox->setChecked(keep);
}

void CropPanel::SetOutputResolution(const Entities::CropFrameSize& size)
{
    m_outputResolution = size;
    UpdateResolutionText();
}

void CropPanel::SetSourceAspectType(AspectType type)
{
    switch (type) {
    case SixteenToNine:
        m_originalNumerator = 16;
        m_originalDenominator = 9;
        break;
    case FourToThree:
        m_originalNumerator = 4;
        m_originalDenominator = 3;
        break;
    case ThreeToTwo:
        m_originalNumerator = 3;
        m_originalDenominator = 2;
        break;
    case OneToOne:
        m_originalNumerator = 1;
        m_originalDenominator = 1;
        break;
    default:
        // Any other type, portrait ones included, stores 0:0, which UpdateOriginalText takes as no
        // ratio to show.
        m_originalNumerator = 0;
        m_originalDenominator = 0;
        break;
    }
    UpdateOriginalText();
}

void CropPanel::SetAspectType(AspectType type)
{
    // The loop below would stop at whichever 1:1 entry comes first in m_aspects, perhaps the
    // hidden one, so the square is settled by page: 1 takes the landscape button, 0 the portrait
    // one.
    if (type == OneToOne) {
        (m_page == 1 ? m_aspectOneToOneHButton : m_aspectOneToOneVButton)->setChecked(true);
        return;
    }
    if (type == Unknown) {
        ClearAspectSelection();
        return;
    }
    for (const auto& [button, value] : m_aspects) {
        if (value == type) {
            button->setChecked(true);
            return;
        }
    }
}

// Any index but 0 and 1 is ignored. Unlike a click on the orientation button, this notifies nobody
// and adds nothing to the statistics.
void CropPanel::SetOrientationPage(int page)
{
    if (page != 0 && page != 1) {
        return;
    }
    m_page = page;
    m_pages->setCurrentIndex(page);
}

void CropPanel::ClearAspectSelection()
{
    // An exclusive group keeps its checked button otherwise.
    m_group->setExclusive(false);
    for (const auto& entry : m_aspects) {
        entry.first->setChecked(false);
    }
    // Must be restored, or later clicks could leave several ratios checked at once.
    m_group->setExclusive(true);
}

CropPanel::AspectType CropPanel::GetCheckedAspectType() const
{
    // With nothing checked the group returns null, which is no key of the map, so the result is
    // Unknown.
    const auto found = m_aspects.find(m_group->checkedButton());
    return found == m_aspects.end() ? Unknown : found->second;
}

void CropPanel::changeEvent(QEvent* event)
{
    ZFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
    }
}

// Also runs at every language change, so it sets text only and must be safe to repeat.
void CropPanel::RetranslateUi()
{
    m_cropTitleLabel->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Crop")));
    m_aspectSixteenToNineButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "16:9")));
    m_aspectFourToThreeButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "4:3")));
    m_aspectThreeToTwoButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "3:2")));
    m_aspectOneToOneHButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "1:1")));
    m_aspectNineToSixteenButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "9:16")));
    m_aspectThreeToFourButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "3:4")));
    m_aspectTwoToThreeButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "2:3")));
    m_aspectOneToOneVButton->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "1:1")));
    m_frameOrientationLabel->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Crop frame orientation:")));
    m_keepAspectRatioCheckBox->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Maintain aspect ratio")));
    // The button shows only an arrow: it is read by the label beside it.
    AdjustPanelControls::NameAfter(m_frameOrientationLabel, { m_frameOrientationButton });
    m_outputResalutionLabel->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Output resolution: ")));
    m_aspectSixteenToNineButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "YouTube")));
    m_aspectFourToThreeButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "VK")));
    m_aspectOneToOneHButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Instagram")));
    m_aspectNineToSixteenButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Instagram stories and IGTV")));
    m_aspectTwoToThreeButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Facebook")));
    m_aspectOneToOneVButton->setToolTip(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Instagram")));
    // These two texts contain numbers, so they are rebuilt from the stored values; a language
    // change keeps the resolution and ratio last set.
    UpdateResolutionText();
    UpdateOriginalText();
}

void CropPanel::UpdateResolutionText()
{
    // For 1920 by 1080 this gives "1920 x 1080". A translation may reorder the markers, as each
    // number goes by its marker and not by its position.
    m_resolutionSizeLabel->setText(Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "%1 x %2"))
                                       .arg(m_outputResolution.width)
                                       .arg(m_outputResolution.height));
}

void CropPanel::UpdateOriginalText()
{
    // The denominator alone decides: 16 and 9 give "Original (16:9)", while 0 leaves the bare
    // word.
    m_aspectAsOriginalButton->setText(m_originalDenominator != 0
            ? Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Original (%1:%2)"))
                  .arg(m_originalNumerator)
                  .arg(m_originalDenominator)
            : Tr(QT_TRANSLATE_NOOP("CropSettingsPanel", "Original")));
}

} // namespace Zelmar::Ostrel::Details
