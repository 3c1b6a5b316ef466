/*
 * Builds the settings panel: scale buttons, info and warning messages, the destination button, and
 * a stack that shows either Upscale or Stop. It serves two presenter interfaces, each with its own
 * observer list, one for the scale choice and one for the action buttons. Callers address widgets
 * by integer keys, which two maps in Ui turn into widgets. The destination folder comes from a
 * directory mediator, whose reports are stored, shown on the button and passed on to the button
 * observers. Construction order matters: widgets first, then texts, then the mediator with its
 * connections.
 */
#include "Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"

#include "Features/AIUpscaling/Details/UpscaleButton.h"
#include "Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"
#include "Utils/IWidgetProvider.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/WrapWithZFrame.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <map>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

using ScaleObserver = Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver;
using ButtonObserver = Adapters::IAIUpscalingEffectButtonsPresenterObserver;

// The text arrives as a variable, which lupdate cannot collect, so callers mark their literals
// with QT_TRANSLATE_NOOP under this same context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("AIUpscalingEffectSettingsWindow", text);
}

// Gives null when no Application exists.
std::shared_ptr<App::ISettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

} // namespace

// Holds the panel's widgets, which Qt's parent links own, and also serves as the widget provider
// through which the mediator reaches the destination button.
class AIUpscalingEffectSettingsWindow::Ui : public IWidgetProvider {
public:
    QWidget* owner = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    QPushButton* m_upscaleButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    UpscaleButton* m_2xUpscale = nullptr;
    UpscaleButton* m_4xUpscale = nullptr;
    UpscaleButton* m_8xUpscale = nullptr;
    GUI::AddDestinationButton* m_destinationButton = nullptr;
    Core::EventHandlerList<ScaleObserver, Core::SyncExecutePolicy>* scaleObservers = nullptr;
    Core::EventHandlerList<ButtonObserver, Core::SyncExecutePolicy>* buttonObservers = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    // The folder last reported by the mediator; empty until the first report.
    ioPath destinationFolder;
    Utils::AIUpscalingDirectoryMediator* chooser = nullptr;
    // Keyed by EffectSettingsControl: the three scale buttons and the frame of the resolution
    // warning.
    std::map<int, QWidget*> controls;
    // Keyed by the action button constants Destination, Upscale and Stop. The two maps have
    // separate key sets, so a key of one must not be used with the other.
    std::map<int, QWidget*> buttons;

    GUI::ButtonWithMenu* GetDirectoryButton() override { return m_destinationButton; }
    // The panel shows no folder errors.
    void ShowErrorMessage(const QString&, const QString&) override { }

    // Puts an icon label and the given text label side by side in a new frame. The label is moved
    // out of the form into that frame, so hiding the frame hides icon and text together.
    ZFrame* MessageFrame(const QString& name, QLabel* label)
    {
        auto* frame = new ZFrame(owner);
        frame->setObjectName(QStringLiteral("messageFrame"));
        frame->setObjectName(name);
        auto* layout = new QHBoxLayout(frame);
        layout->setObjectName(QStringLiteral("messageLayout"));
        auto* iconFrame = new ZFrame(frame);
        iconFrame->setObjectName(QStringLiteral("iconframe"));
        auto* iconLayout = new QVBoxLayout(iconFrame);
        iconLayout->setObjectName(QStringLiteral("iconLayout"));
        auto* icon = new QLabel(iconFrame);
        icon->setObjectName(QStringLiteral("icon"));
        iconLayout->addWidget(icon);
        label->setParent(frame);
        label->setWordWrap(true);
        layout->addWidget(iconFrame);
        layout->addWidget(Util::wrapWithZFrame(label, 0));
        layout->addStretch();
        return frame;
    }
};

// A null settings manager is allowed and means the application's own is used.
AIUpscalingEffectSettingsWindow::AIUpscalingEffectSettingsWindow(
    QWidget* parent, std::shared_ptr<App::ISettingsManager> settings)
    : TranslatedFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    using Util::Details::removeClassMemberPrefix;
    Ui& ui = *m_ui;
    ui.owner = this;
    // Created without a parent, so it takes effect when setLayout installs it at the end of the
    // building steps.
    ui.m_mainLayout = new QVBoxLayout;
    ui.m_mainLayout->setObjectName(removeClassMemberPrefix("m_mainLayout"));
    const auto label = [this](const char* member) {
        auto* widget = new QLabel(this);
        widget->setObjectName(removeClassMemberPrefix(member));
        return widget;
    };
    ui.m_header = label("m_header");
    ui.m_description = label("m_description");
    ui.m_infoLabel = label("m_infoLabel");
    ui.m_warningLabel = label("m_warningLabel");
    ui.m_upscaleButton = new QPushButton(this);
    ui.m_upscaleButton->setObjectName(removeClassMemberPrefix("m_upscaleButton"));
    ui.m_stopButton = new QPushButton(this);
    ui.m_stopButton->setObjectName(removeClassMemberPrefix("m_stopButton"));
    ui.m_stackedWidget = new QStackedWidget(this);
    ui.m_stackedWidget->setObjectName(removeClassMemberPrefix("m_stackedWidget"));
    ui.m_2xUpscale = new UpscaleButton(this);
    ui.m_2xUpscale->setObjectName(removeClassMemberPrefix("m_2xUpscale"));
    ui.m_4xUpscale = new UpscaleButton(this);
    ui.m_4xUpscale->setObjectName(removeClassMemberPrefix("m_4xUpscale"));
    ui.m_8xUpscale = new UpscaleButton(this);
    ui.m_8xUpscale->setObjectName(removeClassMemberPrefix("m_8xUpscale"));
    ui.m_destinationButton = new GUI::AddDestinationButton(this);
    ui.m_destinationButton->setObjectName(removeClassMemberPrefix("m_destinationButton"));
    ui.scaleObservers = &m_scaleObservers;
    ui.buttonObservers = &m_buttonObservers;
    ui.buttonGroup = new QButtonGroup(this);

    ui.m_header->setWordWrap(true);
    ui.m_description->setWordWrap(true);
    ui.m_mainLayout->addWidget(Util::wrapWithZFrame(ui.m_header, Qt::RightEdge));
    ui.m_mainLayout->addWidget(Util::wrapWithZFrame(ui.m_description, Qt::RightEdge));

    auto* scaleFrame = new ZFrame(this);
    scaleFrame->setObjectName(QStringLiteral("upscaleFrames"));
    auto* scaleLayout = new QHBoxLayout(scaleFrame);
    scaleLayout->setObjectName(QStringLiteral("upscaleFramesLayout"));
    scaleLayout->addStretch();
    // The buttons start as children of the form and move into the scale frame here.
    for (UpscaleButton* button : { ui.m_2xUpscale, ui.m_4xUpscale, ui.m_8xUpscale }) {
        button->setParent(scaleFrame);
        button->setCheckable(true);
        scaleLayout->addWidget(button);
        ui.buttonGroup->addButton(button);
    }
    // Checking one button unchecks the others, and a click on the checked one leaves it checked.
    // That click still emits clicked, so observers can hear the same factor twice in a row.
    ui.buttonGroup->setExclusive(true);
    scaleLayout->addStretch();
    ui.m_mainLayout->addWidget(scaleFrame);
    ui.controls[Adapters::Upscale2x] = ui.m_2xUpscale;
    ui.controls[Adapters::Upscale4x] = ui.m_4xUpscale;
    ui.controls[Adapters::Upscale8x] = ui.m_8xUpscale;

    ui.m_mainLayout->addWidget(ui.MessageFrame(QStringLiteral("infoFrame"), ui.m_infoLabel));
    ZFrame* warning = ui.MessageFrame(QStringLiteral("warningFrame"), ui.m_warningLabel);
    ui.m_mainLayout->addWidget(warning);
    // The key stands for the whole frame and not just the label, so the warning's icon disappears
    // with its text.
    ui.controls[Adapters::ResolutionWarning] = warning;
    ui.m_mainLayout->addStretch();

    auto* buttonsFrame = new ZFrame(this);
    buttonsFrame->setObjectName(QStringLiteral("buttonsFrame"));
    auto* buttonsLayout = new QVBoxLayout(buttonsFrame);
    buttonsLayout->setObjectName(QStringLiteral("buttonsLayout"));
    ui.m_destinationButton->setParent(buttonsFrame);
    ui.m_stackedWidget->setParent(buttonsFrame);
    buttonsLayout->addWidget(ui.m_destinationButton);
    buttonsLayout->addWidget(ui.m_stackedWidget);
    ui.m_stopButton->setParent(ui.m_stackedWidget);
    ui.m_upscaleButton->setParent(ui.m_stackedWidget);
    // The page constants serve as stack indexes, which lets SetActionPage hand its argument
    // straight to the stack. With two pages they have to be 0 and 1.
    ui.m_stackedWidget->insertWidget(Adapters::StopPage, Util::wrapWithZFrame(ui.m_stopButton, 0));
    ui.m_stackedWidget->insertWidget(Adapters::UpscalePage, Util::wrapWithZFrame(ui.m_upscaleButton, 0));
    // A stack makes the first widget it receives current, which is the Stop page here, so the
    // Upscale page has to be selected explicitly.
    ui.m_stackedWidget->setCurrentIndex(Adapters::UpscalePage);
    // Fixed vertically, so the stack keeps the height of its size hint and spare height goes to
    // the stretch above the buttons.
    ui.m_stackedWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ui.m_mainLayout->addWidget(buttonsFrame);
    ui.buttons[Adapters::Destination] = ui.m_destinationButton;
    ui.buttons[Adapters::Upscale] = ui.m_upscaleButton;
    ui.buttons[Adapters::Stop] = ui.m_stopButton;
    setLayout(ui.m_mainLayout);

    // Writes to nearly every widget made above, so it cannot run earlier.
    ApplyTexts();
    ui.m_upscaleButton->setStyle(::Zelmar::Util::SharedFusionStyle());
    Util::ApplyWidgetStyle(ui.m_upscaleButton, QStringLiteral("activeButton"), "styleHint");

    // Comes after the widgets because the mediator is given Ui as its provider, and Ui must be
    // able to return the destination button by then.
    ui.chooser = new Utils::AIUpscalingDirectoryMediator(this, &ui, settings ? settings : ApplicationSettings(), this);
    connect(ui.m_destinationButton, &GUI::AddDestinationButton::AddDirectoryRequested, ui.chooser,
        &Utils::AIUpscalingDirectoryMediator::OnDestinationBrowseClicked);
    connect(
        ui.chooser, &Utils::AIUpscalingDirectoryMediator::DestinationDirectoryChanged, this,
        [this](const QString& folder, bool) {
            // Goes through UTF-8 so that folder names outside the local code page survive. The
            // separators are then made native: on Windows, D:/Video/Out becomes D:\Video\Out.
            ioPath path = ioPath::FromUtf8(folder.toUtf8().toStdString());
            path.make_preferred();
            // Stored before the refresh and the notification, so an observer that calls
            // GetDestinationPath from its handler gets the new folder.
            m_ui->destinationFolder = path;
            m_ui->m_destinationButton->Refresh();
            m_buttonObservers.Notify(&ButtonObserver::OnDestinationDirectoryChanged, path);
        },
        Qt::DirectConnection);
    // Runs after the connection above so that a folder reported during initialisation is not lost.
    // No observer can have registered with the form yet, so they learn of such a folder through
    // GetDestinationPath.
    ui.chooser->Initialize();

    // The button is also the context object, so the connection ends with it. Observers run inside
    // the click, before control returns to the button.
    const auto direct = [this](QAbstractButton* button, auto notify) {
        connect(button, &QAbstractButton::clicked, button, notify, Qt::DirectConnection);
    };
    direct(ui.m_upscaleButton, [this] { m_buttonObservers.Notify(&ButtonObserver::OnUpscaleClicked); });
    direct(ui.m_stopButton, [this] { m_buttonObservers.Notify(&ButtonObserver::OnStopClicked); });
    direct(ui.m_2xUpscale, [this] { m_scaleObservers.Notify(&ScaleObserver::On2xUpscaleClicked); });
    direct(ui.m_4xUpscale, [this] { m_scaleObservers.Notify(&ScaleObserver::On4xUpscaleClicked); });
    direct(ui.m_8xUpscale, [this] { m_scaleObservers.Notify(&ScaleObserver::On8xUpscaleClicked); });
    // Clicking these three does not take the keyboard focus from the widget that has it.
    ui.m_destinationButton->setFocusPolicy(Qt::NoFocus);
    ui.m_upscaleButton->setFocusPolicy(Qt::NoFocus);
    ui.m_stopButton->setFocusPolicy(Qt::NoFocus);
}

AIUpscalingEffectSettingsWindow::~AIUpscalingEffectSettingsWindow()
{
    // The chooser saves its history on the way out and may still ask the form for its button.
    delete m_ui->chooser;
    // A QObject deleted by hand leaves its parent's list of children, so the form's own
    // destruction does not delete it a second time.
    m_ui->chooser = nullptr;
}

// The observer's type selects the overload and with it the list. An object that implements both
// observer interfaces must be cast to the one meant, and registered once for each.
void AIUpscalingEffectSettingsWindow::RegisterEventHandler(ScaleObserver* observer)
{
    m_scaleObservers.RegisterEventHandler(observer);
}

void AIUpscalingEffectSettingsWindow::UnregisterEventHandler(ScaleObserver* observer)
{
    m_scaleObservers.UnregisterEventHandler(observer);
}

void AIUpscalingEffectSettingsWindow::RegisterEventHandler(ButtonObserver* observer)
{
    m_buttonObservers.RegisterEventHandler(observer);
}

void AIUpscalingEffectSettingsWindow::UnregisterEventHandler(ButtonObserver* observer)
{
    m_buttonObservers.UnregisterEventHandler(observer);
}

// Disabling a scale button does not clear its check mark, so a factor can stay chosen while its
// button is greyed out.
void AIUpscalingEffectSettingsWindow::SetControlEnabled(int control, bool enabled)
{
    if (QWidget* widget = GetControl(control)) {
        widget->setEnabled(enabled);
    }
}

// For the scale buttons the stretches on both sides of the row keep the remaining ones centred.
void AIUpscalingEffectSettingsWindow::SetControlVisible(int control, bool visible)
{
    if (QWidget* widget = GetControl(control)) {
        widget->setVisible(visible);
    }
}

// The observers hang on clicked, which setChecked does not emit, so a factor set from here is not
// echoed back. The exclusive group unchecks the previous button.
void AIUpscalingEffectSettingsWindow::SetScaleFactor(Entity::ScaleFactor factor)
{
    switch (factor) {
    case Entity::ScaleFactor2x:
        m_ui->m_2xUpscale->setChecked(true);
        break;
    case Entity::ScaleFactor4x:
        m_ui->m_4xUpscale->setChecked(true);
        break;
    case Entity::ScaleFactor8x:
        m_ui->m_8xUpscale->setChecked(true);
        break;
    default:
        break;
    }
}

// Switches the visible page and nothing else; whether the button on it is enabled is set through
// SetButtonEnabled. An index without a page leaves the stack as it is.
void AIUpscalingEffectSettingsWindow::SetActionPage(int page)
{
    m_ui->m_stackedWidget->setCurrentIndex(page);
}

// Looks the key up in the action button map; a key that is not there is ignored. Upscale and Stop
// can be set while their page is hidden.
void AIUpscalingEffectSettingsWindow::SetButtonEnabled(int button, bool enabled)
{
    const auto found = m_ui->buttons.find(button);
    if (found != m_ui->buttons.end()) {
        found->second->setEnabled(enabled);
    }
}

// Returns a copy, so the caller's path does not follow later changes; those are announced by
// OnDestinationDirectoryChanged.
ioPath AIUpscalingEffectSettingsWindow::GetDestinationPath()
{
    return m_ui->destinationFolder;
}

// Gives null for ResolutionWarning as well as for unknown keys, since the warning is a control but
// not a button.
UpscaleButton* AIUpscalingEffectSettingsWindow::GetScaleButton(int control) const
{
    switch (control) {
    case Adapters::Upscale2x:
        return m_ui->m_2xUpscale;
    case Adapters::Upscale4x:
        return m_ui->m_4xUpscale;
    case Adapters::Upscale8x:
        return m_ui->m_8xUpscale;
    default:
        return nullptr;
    }
}

// Uses find because operator[] would add a null entry for an unknown key. The two setters above
// rely on the null result to skip such keys.
QWidget* AIUpscalingEffectSettingsWindow::GetControl(int control) const
{
    const auto found = m_ui->controls.find(control);
    return found != m_ui->controls.end() ? found->second : nullptr;
}

// This and the getters below lend out pointers; the widgets stay the panel's and die with it.
QPushButton* AIUpscalingEffectSettingsWindow::GetUpscaleButton() const
{
    return m_ui->m_upscaleButton;
}

QPushButton* AIUpscalingEffectSettingsWindow::GetStopButton() const
{
    return m_ui->m_stopButton;
}

QStackedWidget* AIUpscalingEffectSettingsWindow::GetActionStack() const
{
    return m_ui->m_stackedWidget;
}

GUI::AddDestinationButton* AIUpscalingEffectSettingsWindow::GetDestinationButton() const
{
    return m_ui->m_destinationButton;
}

// Valid until the panel's destructor, which deletes the mediator before the widgets.
Utils::AIUpscalingDirectoryMediator* AIUpscalingEffectSettingsWindow::GetDirectoryMediator() const
{
    return m_ui->chooser;
}

// Sets each text from its source string again, so it can be repeated at any time without piling
// up. It touches neither the checked factor, the current page nor the folder.
void AIUpscalingEffectSettingsWindow::ApplyTexts()
{
    Ui& ui = *m_ui;
    ui.m_header->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "AI Upscaling")));
    ui.m_description->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Increase the resolution without loss of quality")));
    ui.m_2xUpscale->SetText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "2x")));
    ui.m_4xUpscale->SetText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "4x")));
    ui.m_8xUpscale->SetText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "8x")));
    // The size stays out of the text: lupdate cannot read the escaped multiplication sign.
    ui.m_infoLabel->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Recommended resolution: lower than %1"))
                                .arg(QStringLiteral("1920\u00d71080")));
    ui.m_warningLabel->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "The file resolution is higher than recommended. Processing will take longer")));
    ui.m_upscaleButton->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Upscale")));
    ui.m_stopButton->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Stop")));
    ui.m_destinationButton->SetCaption(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Save to...")));
    ui.m_destinationButton->SetBaseToolTip(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Select path to save video, audio and image files.")));
    // Repeats the caption for assistive tools, so the two strings should be changed together.
    ui.m_destinationButton->setAccessibleName(Tr(QT_TRANSLATE_NOOP("AIUpscalingEffectSettingsWindow", "Save to...")));
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
