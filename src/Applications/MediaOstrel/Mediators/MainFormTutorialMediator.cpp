/*
 * Builds the main window's help tree and adapts it as the window changes. Impl makes the
 * HelpWindow as root, leaves the file row's area to ItemTutorialMediator, and adds one area for
 * the presets panel and one for the bottom bar. Showing or hiding the presets panel moves the
 * toggle tooltip between these two areas, a language change renews texts, and a converting status
 * collapses the window. Widgets are found by object name, so a renamed widget drops out of its
 * tooltip's target; for the file list and the presets panel, construction throws. The outer class
 * connects the form's signal and the statistics.
 */
#include "Mediators/MainFormTutorialMediator.h"

#include "Statistics/StatisticsHandler.h"
#include "Tutorials/HelpWindowStatistics.h"

#include "MainWindow/DragDropListView.h"
#include "MainWindow/MainForm.h"
#include "Mediators/ItemTutorialMediator.h"
#include "Tutorials/HelpSystem/HelpWindow.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>

#include <map>
#include <stdexcept>

namespace Zelmar {
namespace Ostrel {

namespace {
// Tested as a bit: flags of 9 contain it (9 & 8 is 8), flags of 1 do not.
constexpr unsigned int ConvertingFlag = 8;

QString Tr(const char* text)
{
    return QCoreApplication::translate("Tutorial", text);
}

// An object name, or a pattern that every matching object name fits as a whole.
struct NamePattern {
    QString name;
    bool expression = false;
};
} // namespace

// Being a QObject lets it filter the presets panel's events and serve as context for its
// connection; the model's events come in through m_adapter.
class MainFormTutorialMediator::Impl : public QObject, public ITranscoderModelEvent {
public:
    // The order of the steps matters. The help window comes first because the areas take its
    // highlighter and hang under it. Both areas and the toggle tooltip must exist before
    // UpdatePresetsPanelState links them, and UpdateTexts goes last because it reaches tooltips by
    // walking the tree, where the toggle tooltip has only just got its place.
    Impl(QObject* mainForm, TranscoderModel& model)
        : m_mainForm(qobject_cast<QWidget*>(mainForm))
        , m_model(model)
        , m_adapter(this)
    {
        m_model.RegisterEventHandler(&m_adapter);
        auto* window = qobject_cast<QMainWindow*>(mainForm);
        // A form that is no QMainWindow, or one without a central widget, carries the help window
        // itself.
        QWidget* central = window && window->centralWidget() ? window->centralWidget() : m_mainForm.data();
        m_helpWindow = std::make_shared<HelpSystem::HelpWindow>(central);
        InitItemTutorial();
        InitPresetsTutorial();
        InitBottomPanelTutorial();
        UpdatePresetsPanelState();
        UpdateTexts();
    }

    ~Impl() override
    {
        m_model.UnregisterEventHandler(&m_adapter);
        if (m_presetsPanel) {
            m_presetsPanel->removeEventFilter(this);
        }
        // Ends the row mediator, and with it its own registration at the model, before the areas
        // and the adapter are destroyed.
        m_itemTutorial.reset();
    }

    // Follows the panel's visibility. An event that repeats the known state is ignored, so the
    // tree is rearranged once for each change, and the false result lets the panel handle the
    // event as usual.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_presetsPanel && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            const bool hidden = event->type() == QEvent::Hide;
            if (hidden != m_presetsPanelHidden) {
                m_presetsPanelHidden = hidden;
                UpdatePresetsPanelState();
            }
        }
        return false;
    }

    void OnStatusChanged(unsigned int flags) override
    {
        if (flags & ConvertingFlag) {
            m_helpWindow->SetExpanded(false);
        }
    }
    void OnItemAdded(unsigned int) override { }
    void OnItemsAdded(const std::vector<unsigned int>&) override { }
    void OnItemChanged(unsigned int) override { }
    void OnItemRemoved(unsigned int) override { }
    void OnAllTranscodingCompleted(bool, const PathList&) override { }
    void OnAllTranscodingAborted(const PathList&) override { }

    void UpdateTexts()
    {
        // Filled anew on each call, since Tr translates into the language that is in force at that
        // moment.
        m_texts = {
            { QStringLiteral("CurrentPreset"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "This is the currently selected conversion preset.")) },
            { QStringLiteral("AdvancedSettings"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Create a custom conversion preset for any type of file.")) },
            { QStringLiteral("OutputDestination"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Save your files quickly after choosing an output folder.")) },
            { QStringLiteral("StartConverting"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "To start conversion, click CONVERT.")) },
            { QStringLiteral("PresetsTabs"), Tr(QT_TRANSLATE_NOOP("Tutorial", "Select the preset category.")) },
            { QStringLiteral("Presets"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Select the needed preset for conversion.")) },
            { QStringLiteral("PresetsSearch"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "To search quickly, enter a format or device name.")) },
            { QStringLiteral("DetectDevice"),
                Tr(QT_TRANSLATE_NOOP("Tutorial",
                    "To automatically set the optimal conversion settings for your device, connect it via USB.")) },
            { QStringLiteral("TogglePresetsPanel"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Click to hide/show the preset panel.")) },
            { QStringLiteral("JoinFiles"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "To merge all files in the list, click the slider.")) },
        };
        // The row's tooltips have their texts in the row mediator, which renews them itself. The
        // walk below finds no entry for an id such as Preview and leaves that tooltip alone.
        if (m_itemTutorial) {
            m_itemTutorial->Retranslate();
        }
        HelpSystem::TutorialIterator::ForEachTreeNode(
            m_helpWindow,
            [this](const std::shared_ptr<HelpSystem::TutorialComponent>& node) {
                auto tooltip = std::dynamic_pointer_cast<HelpSystem::TooltipComponent>(node);
                if (!tooltip) {
                    return;
                }
                const auto text = m_texts.find(tooltip->GetID());
                if (text != m_texts.end()) {
                    tooltip->SetText(text->second);
                }
            },
            [](const std::shared_ptr<HelpSystem::TutorialComponent>&) { return true; });
    }

    std::shared_ptr<HelpSystem::HelpWindow> m_helpWindow;
    std::unique_ptr<ItemTutorialMediator> m_itemTutorial;

private:
    // Resolves the names at the moment of the call, so a widget created later is covered only once
    // the target is made again. Without a form the target is empty.
    GUI::Target MakeTarget(const std::vector<NamePattern>& patterns, const QMargins& margins) const
    {
        QList<QWidget*> widgets;
        if (!m_mainForm) {
            return GUI::Target();
        }
        for (const NamePattern& pattern : patterns) {
            if (pattern.expression) {
                // Anchoring makes the whole name count: .+TabButton takes videoTabButton, but
                // neither videoTabButton2 nor a bare TabButton, as .+ needs at least one
                // character.
                widgets += m_mainForm->findChildren<QWidget*>(
                    QRegularExpression(QRegularExpression::anchoredPattern(pattern.name)));
            } else {
                widgets += m_mainForm->findChildren<QWidget*>(pattern.name);
            }
        }
        return GUI::Target(widgets, margins);
    }

    GUI::Target MakeTarget(const QString& name, const QMargins& margins) const
    {
        return MakeTarget(std::vector<NamePattern> { { name, false } }, margins);
    }

    // The text is left empty on purpose of the order in the constructor: UpdateTexts fills it by
    // id once the tooltip hangs in the tree.
    std::shared_ptr<HelpSystem::TooltipComponent> CreateTooltip(
        const QString& id, const GUI::Target& target, int placement) const
    {
        return std::make_shared<HelpSystem::TooltipComponent>(
            id, QString(), target, m_helpWindow->GetTargetHighlighter(), placement);
    }

    void InitItemTutorial()
    {
        auto* files = m_mainForm ? m_mainForm->findChild<DragDropListView*>(QStringLiteral("files")) : nullptr;
        // Throwing ends the construction, so a finished Impl has a row mediator.
        if (!files) {
            throw std::logic_error("File list is missing!!");
        }
        // The help window is passed as parent. The row's area is put at index 0 there, ahead of
        // the areas added below.
        m_itemTutorial = std::make_unique<ItemTutorialMediator>(
            m_model, files, m_helpWindow, m_helpWindow->GetTargetHighlighter());
        // The tour starts from the row that is first now, whatever moved since the last event.
        connect(m_helpWindow.get(), &HelpSystem::HelpWindow::AboutToExpand, this, [this] {
            // The connection lasts until the QObject base is destroyed, which is later than the
            // reset in the destructor, hence the check.
            if (m_itemTutorial) {
                m_itemTutorial->Update();
            }
        });
    }

    void InitPresetsTutorial()
    {
        m_presetsPanel = m_mainForm ? m_mainForm->findChild<QWidget*>(QStringLiteral("presetsPanel")) : nullptr;
        if (!m_presetsPanel) {
            throw std::logic_error("Presets panel is missing!!");
        }
        m_presetsPanel->installEventFilter(this);
        m_presetsArea = std::make_shared<HelpSystem::TutorialAreaComponent>(QStringLiteral("PresetsPanel"),
            GUI::Target({ m_presetsPanel.data() }, 0, 0, 0, 0), m_helpWindow->GetTargetHighlighter(),
            GUI::PlacementUtils::BesideArea);
        using namespace GUI::PlacementUtils;
        m_presetsArea->Add(CreateTooltip(QStringLiteral("PresetsTabs"),
                               MakeTarget({ { QStringLiteral(".+TabButton"), true } }, QMargins()), Below),
            -1);
        m_presetsArea->Add(CreateTooltip(QStringLiteral("Presets"),
                               MakeTarget(QStringLiteral("presetsGroupBox"), QMargins(-14, 0, -14, 0)), Below),
            -1);
        m_presetsArea->Add(CreateTooltip(QStringLiteral("PresetsSearch"),
                               MakeTarget(QStringLiteral("search"), QMargins(1, 1, 1, 1)), Below),
            -1);
        m_presetsArea->Add(CreateTooltip(QStringLiteral("DetectDevice"),
                               MakeTarget(QStringLiteral("deviceDetectButton"), QMargins(0, 0, 0, -4)), Below),
            -1);
        // Added ahead of the bottom area; UpdatePresetsPanelState restores this order when the
        // panel is shown again.
        m_helpWindow->Add(m_presetsArea, -1);
    }

    void InitBottomPanelTutorial()
    {
        using namespace GUI::PlacementUtils;
        m_bottomArea = std::make_shared<HelpSystem::TutorialAreaComponent>(QStringLiteral("BottomPanel"),
            MakeTarget(QStringLiteral("bottomPanelContents"), QMargins()), m_helpWindow->GetTargetHighlighter(),
            BesideArea);
        // One tooltip covers both the icon and the name, because MakeTarget gathers the widgets of
        // all patterns into a single target.
        m_bottomArea->Add(CreateTooltip(QStringLiteral("CurrentPreset"),
                              MakeTarget({ { QStringLiteral("presetIconLabel"), false },
                                             { QStringLiteral("presetNameLabel"), false } },
                                  QMargins(0, 0, 2, 0)),
                              Below),
            -1);
        m_bottomArea->Add(CreateTooltip(QStringLiteral("AdvancedSettings"),
                              MakeTarget(QStringLiteral("presetSettingsButton"), QMargins()), Below),
            -1);
        m_bottomArea->Add(CreateTooltip(QStringLiteral("OutputDestination"),
                              MakeTarget(QStringLiteral("addDestinationButton"), QMargins()), Below),
            -1);
        m_bottomArea->Add(
            CreateTooltip(QStringLiteral("JoinFiles"),
                MakeTarget({ { QStringLiteral("joinLabel"), false }, { QStringLiteral("joinCheckBox"), false } },
                    QMargins(0, 0, 2, 0)),
                Below),
            -1);
        m_bottomArea->Add(
            CreateTooltip(QStringLiteral("StartConverting"), MakeTarget(QStringLiteral("start"), QMargins()), Below),
            -1);
        // Gets no parent here. UpdatePresetsPanelState hangs it under the presets area or the
        // bottom area, depending on whether the panel is shown.
        m_toggleTooltip = CreateTooltip(
            QStringLiteral("TogglePresetsPanel"), MakeTarget(QStringLiteral("minimizePanelButton"), QMargins()), Below);
        m_helpWindow->Add(m_bottomArea, -1);
    }

    // Brings the tree in line with m_presetsPanelHidden, which the caller sets first. The toggle
    // tooltip has one parent at a time: it is removed from one area before it is added to the
    // other.
    void UpdatePresetsPanelState()
    {
        GUI::Target bottomTarget = MakeTarget(QStringLiteral("bottomPanelContents"), QMargins());
        const GUI::Target presetsTarget = MakeTarget(QStringLiteral("presetsPanel"), QMargins());
        if (m_presetsPanelHidden) {
            // The wider top margin is set just on the call that moves the tooltip. A second call
            // in the hidden state would give the bar a target without the 30, so call this on a
            // change of state, as eventFilter does.
            if (!m_bottomArea->HasChild(m_toggleTooltip)) {
                m_presetsArea->Remove(m_toggleTooltip);
                m_bottomArea->Add(m_toggleTooltip, -1);
                // Room for the button that now sits over the bar's top edge.
                bottomTarget.margins.setTop(30);
            }
            // Takes the area out of the tour only; m_presetsArea keeps it and its tooltips for the
            // next time the panel is shown.
            m_helpWindow->Remove(m_presetsArea);
        } else {
            if (!m_presetsArea->HasChild(m_toggleTooltip)) {
                m_bottomArea->Remove(m_toggleTooltip);
                m_presetsArea->Add(m_toggleTooltip, -1);
            }
            if (!m_helpWindow->HasChild(m_presetsArea)) {
                // Finds the place just before the bottom area. With the children Item and
                // BottomPanel the index is 1, which gives Item, PresetsPanel, BottomPanel. If the
                // bottom area were not found, the child count would put the panel at the end.
                std::size_t index = m_helpWindow->GetChildrenCount();
                for (std::size_t i = 0; i < m_helpWindow->GetChildrenCount(); ++i) {
                    if (m_helpWindow->GetChild(i) == m_bottomArea) {
                        index = i;
                        break;
                    }
                }
                m_helpWindow->Add(m_presetsArea, int(index));
            }
        }
        // Both targets are set in either state, so the widgets found at the start of this call
        // replace the earlier ones.
        m_bottomArea->SetTarget(bottomTarget);
        m_presetsArea->SetTarget(presetsTarget);
    }

    QPointer<QWidget> m_mainForm;
    TranscoderModel& m_model;
    TranscoderModelEventGUIAdapter m_adapter;
    // Owned here as well as by the tree, so the area survives while it is out of the help window.
    std::shared_ptr<HelpSystem::TutorialComponent> m_presetsArea;
    std::shared_ptr<HelpSystem::TutorialComponent> m_bottomArea;
    // This reference keeps the tooltip alive between its removal from one area and its addition to
    // the other.
    std::shared_ptr<HelpSystem::TooltipComponent> m_toggleTooltip;
    QPointer<QWidget> m_presetsPanel;
    // Translated texts by tooltip id; the ids must match those given to CreateTooltip.
    std::map<QString, QString> m_texts;
    // The state the tree was last arranged for, compared with each show or hide event.
    bool m_presetsPanelHidden = false;
};

MainFormTutorialMediator::MainFormTutorialMediator(QObject* mainForm, TranscoderModel& model)
    : QObject(nullptr)
    , m_mainForm(mainForm)
    , m_impl(std::make_unique<Impl>(mainForm, model))
{
    // The form is not null here, since Impl's constructor throws when it finds no file list.
    m_mainForm->installEventFilter(this);
    // A form of another class still gets the help tree and the language updates, but no signal
    // opens its help window.
    if (auto* form = qobject_cast<MainForm*>(mainForm)) {
        connect(form, &MainForm::OpenHelpWindow, this, &MainFormTutorialMediator::OnOpenHelpWindow);
    }
}

MainFormTutorialMediator::~MainFormTutorialMediator()
{
    // The form must still exist at this point. The filter goes before m_impl is destroyed, so a
    // late language change cannot reach it.
    m_mainForm->removeEventFilter(this);
}

std::shared_ptr<HelpSystem::HelpWindow> MainFormTutorialMediator::GetHelpWindow() const
{
    return m_impl->m_helpWindow;
}

// The mediator stays owned by Impl, so the pointer is good only as long as this object lives.
ItemTutorialMediator* MainFormTutorialMediator::GetItemTutorial() const
{
    return m_impl->m_itemTutorial.get();
}

ITranscoderModelEvent& MainFormTutorialMediator::GetModelEventTarget() const
{
    // Gives Impl itself and not m_adapter, so a call on it runs the reaction directly.
    return *m_impl;
}

bool MainFormTutorialMediator::eventFilter(QObject* object, QEvent* event)
{
    // Only the form's own language change counts; returning false lets the form handle the event
    // too.
    if (object == m_mainForm && event->type() == QEvent::LanguageChange) {
        m_impl->UpdateTexts();
    }
    return false;
}

void MainFormTutorialMediator::OnOpenHelpWindow()
{
    m_impl->m_helpWindow->SetExpanded(true);
    // The window opens with or without statistics, as the handler is null until
    // SetStatisticsHandler is called.
    if (m_statistics) {
        m_statistics->OnHelpWindowOpened(0);
    }
}

void MainFormTutorialMediator::SetStatisticsHandler(std::shared_ptr<StatisticsHandler> statistics)
{
    m_statistics = std::move(statistics);
    // Uses m_statistics after the move above, because the parameter has been emptied by then. A
    // repeated call replaces the earlier HelpWindowStatistics.
    m_helpStatistics = std::make_unique<HelpWindowStatistics>(m_impl->m_helpWindow, m_statistics);
}

} // namespace Ostrel
} // namespace Zelmar
