/*
 * Exercises the widgets around cutting with real Qt objects: the segment list panel, the presenter
 * that fills it, the trim settings page and the holder of the player controls. Child widgets are
 * looked up by object name and driven with clicks, so those names are part of what is tested. The
 * later tests are about lifetime: widgets are reached through shared_ptr ports, and a QPointer,
 * which turns null when its object is destroyed, shows whether the last holder has let go.
 */
#include "CutTestSupport.h"

#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "Features/Cut/Details/CutItemCollectionPanel.h"
#include "Features/Cut/Details/PlayerControlPanel.h"
#include "Features/Cut/Details/Timeline.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::Ostrel;

namespace {

QString Header(Details::CutItemCollectionPanel& panel)
{
    return panel.findChild<QLabel*>("headerLabel")->text();
}

TEST(CutItemCollectionPanel, TipsUntilSegmentsThenTheSavingChoice)
{
    Details::CutItemCollectionPanel panel;
    // isVisible() is true only when the ancestors are visible too, so without show() the
    // visibility checks in segment mode below would fail.
    panel.show();
    auto* single = panel.findChild<QRadioButton*>("singleSaveButton");
    auto* separate = panel.findChild<QRadioButton*>("separateSaveButton");
    auto* stack = panel.findChild<QStackedWidget*>("panelsSwitchStackedWidget");
    // ASSERT and not EXPECT, because the pointers are dereferenced below and a missing child has
    // to end the test here.
    ASSERT_TRUE(single && separate && stack && panel.findChild<QWidget*>("cutItemCollection")
        && panel.findChild<QWidget*>("cutTutorialPanel"));

    EXPECT_EQ(Header(panel), "Tips and tricks:");
    EXPECT_FALSE(single->isVisible());
    EXPECT_EQ(stack->currentIndex(), 0);
    // Nothing chosen yet counts as one file.
    EXPECT_EQ(panel.GetSavingOption(), 0);

    panel.SetPanelMode(1);
    EXPECT_EQ(Header(panel), "Segments:");
    EXPECT_TRUE(single->isVisible());
    EXPECT_TRUE(separate->isVisible());
    EXPECT_EQ(single->text(), "As a single file");
    EXPECT_EQ(separate->text(), "As separate files");
    EXPECT_EQ(stack->currentIndex(), 1);

    panel.SetSavingOption(1);
    EXPECT_EQ(panel.GetSavingOption(), 1);
    // The option goes from 1 back to 0 through a click, which shows that GetSavingOption() follows
    // the buttons and not just the last SetSavingOption() call.
    single->click();
    EXPECT_EQ(panel.GetSavingOption(), 0);

    panel.SetControlsEnabled(false);
    EXPECT_FALSE(single->isEnabled());
    EXPECT_FALSE(separate->isEnabled());
    // A null item has to be accepted; the check is simply that the call returns.
    panel.EnsureItemVisible(nullptr);
}

// The editor's right column is 305 pixels wide: neither the tips nor a row may ask for more, or
// the rows' save and delete buttons end up outside the window.
TEST(CutItemCollectionPanel, FitsTheEditorsColumnInBothModes)
{
    Details::CutItemCollectionPanel panel;
    panel.show();
    EXPECT_LE(panel.minimumSizeHint().width(), 289);
    panel.SetPanelMode(1);
    // The rows are added before the second measurement because they count towards the width in
    // this mode. Their times run up to one and two hours.
    panel.AddItem(1, 0, 3600 * CutTest::Second);
    panel.AddItem(2, 3600 * CutTest::Second, 7200 * CutTest::Second);
    EXPECT_LE(panel.minimumSizeHint().width(), 289);
}

// Answers with the source text in upper case, but only in the context "TrimWindow". For another
// context it returns a null string, which Qt takes as "no translation here".
class Upper : public QTranslator {
public:
    // A QTranslator with nothing loaded reports itself empty, and installTranslator() sends no
    // LanguageChange event for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QString(context) == "TrimWindow" ? QString(source).toUpper() : QString();
    }
};

TEST(CutItemCollectionPanel, ALanguageChangeTranslatesTheHeaderOfTheCurrentMode)
{
    Details::CutItemCollectionPanel panel;
    panel.SetPanelMode(1);
    Upper upper;
    QCoreApplication::installTranslator(&upper);
    // No event loop runs here, so the LanguageChange events that Qt posts to the top-level widgets
    // are delivered by hand. The null receiver means the events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Header(panel).toStdString(), "SEGMENTS:");
    EXPECT_EQ(panel.findChild<QRadioButton*>("separateSaveButton")->text().toStdString(), "AS SEPARATE FILES");
    // Removing the translator is a language change as well, so the header has to go from
    // "SEGMENTS:" back to the source text.
    QCoreApplication::removeTranslator(&upper);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Header(panel).toStdString(), "Segments:");
}

// The rows the presenter makes on the real panel report their clicks with their numbers.
TEST(CutItemPanelPresenter, RowsOfTheRealPanelReportTheirNumbers)
{
    auto panel = std::make_shared<Details::CutItemCollectionPanel>();
    Adapters::CutItemPanelPresenter presenter(panel);
    // Each callback writes its verb and the row number into one list, so a single comparison
    // checks the event, the row and that nothing else was reported.
    struct Clicks : Adapters::ICutItemPanelPresenterObserver {
        void OnItemClicked(const std::uint32_t& n) override { log.push_back("item " + std::to_string(n)); }
        void OnItemDeleteClicked(const std::uint32_t& n) override { log.push_back("delete " + std::to_string(n)); }
        void OnItemSaveClicked(const std::uint32_t& n) override { log.push_back("save " + std::to_string(n)); }
        void OnItemRestoreClicked(const std::uint32_t& n) override { log.push_back("restore " + std::to_string(n)); }
        void OnItemCancelClicked(const std::uint32_t& n) override { log.push_back("cancel " + std::to_string(n)); }
        std::vector<std::string> log;
    } clicks;
    presenter.RegisterEventHandler(&clicks);
    presenter.AddItem(1, 0, CutTest::Second);
    presenter.AddItem(2, CutTest::Second, 2 * CutTest::Second);
    // Adding rows is enough to switch the panel from the tips on page 0 to the list on page 1; the
    // test never calls SetPanelMode().
    EXPECT_EQ(panel->findChild<QStackedWidget*>("panelsSwitchStackedWidget")->currentIndex(), 1);

    std::vector<QAbstractButton*> cuts;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>("cutIntervalButton")) {
        cuts.push_back(button);
    }
    ASSERT_EQ(cuts.size(), 2u);
    panel->show();
    // The second button belongs to segment 2, and pressing a cutIntervalButton is what reports a
    // delete.
    cuts[1]->click();
    EXPECT_EQ(clicks.log, std::vector<std::string> { "delete 2" });

    presenter.Clear();
    EXPECT_EQ(panel->findChild<QStackedWidget*>("panelsSwitchStackedWidget")->currentIndex(), 0);
    // Old numbers reach nothing after a clear.
    presenter.SetItemState(2, Adapters::SegmentState::Deleted);
    presenter.SelectItem(1);
    // clicks is declared after presenter and is therefore destroyed before it, so it is
    // unregistered while it still exists.
    presenter.UnregisterEventHandler(&clicks);
}

TEST(TrimSettingsWidget, ThePanelOfTheLatestPageOutlivesItsPage)
{
    auto page = std::make_unique<TrimSettingsWidget>();
    const auto first = TrimSettingsWidget::GetCutItemCollectionPanel();
    EXPECT_EQ(first, TrimSettingsWidget::GetCutItemCollectionPanel());
    ASSERT_TRUE(first);
    // A QPointer needs a QObject, so the cast crosses from the port to the widget that implements
    // it.
    QPointer<QWidget> widget = dynamic_cast<QWidget*>(first.get());
    // first still holds a reference, so the panel has to survive the page it was made for.
    page.reset();
    EXPECT_TRUE(widget);
    first->SetPanelMode(1);

    // A new page brings its own panel, and the static getter answers with that one from now on.
    TrimSettingsWidget second;
    EXPECT_NE(TrimSettingsWidget::GetCutItemCollectionPanel(), first);
    EXPECT_TRUE(widget) << "still held by the test";
}

TEST(TrimSettingsWidget, AReplacedPanelGoesWithoutHarmingItsPage)
{
    auto page = std::make_unique<TrimSettingsWidget>();
    // The shared_ptr from the getter is a temporary that is gone after this statement, so the test
    // holds no reference that would keep the panel alive.
    QPointer<QWidget> firstPanel = dynamic_cast<QWidget*>(TrimSettingsWidget::GetCutItemCollectionPanel().get());
    // The second page's panel replaces the first, which is destroyed while its page still exists.
    // Deleting that page afterwards must cope with the panel being gone already.
    TrimSettingsWidget second;
    EXPECT_FALSE(firstPanel);
    page.reset();
}

TEST(CutWindowControlHolder, MakesTheFiveControlsOnTheHostAndHandsOutTheirPorts)
{
    QWidget host;
    QPointer<QWidget> timelineWidget;
    {
        Details::PlayerControlPanel holder(&host);
        for (const char* name : { "playerToolbar", "timeline", "timeScale", "zoomScrollbar", "zoomSlider" }) {
            EXPECT_TRUE(host.findChild<QWidget*>(name)) << name;
        }
        EXPECT_TRUE(holder.GetPlayerToolbar());
        EXPECT_TRUE(holder.GetTimeline());
        EXPECT_TRUE(holder.GetTimeScale());
        EXPECT_TRUE(holder.GetZoomLevelControl());
        EXPECT_TRUE(holder.GetZoomScrollbar());
        EXPECT_TRUE(holder.GetZoomWindowControl());
        EXPECT_EQ(holder.GetControl(Details::PlayerControl::Timeline).get(), dynamic_cast<QWidget*>(holder.GetTimeline().get()));
        // The value 9 matches no control: the lookup gives an empty pointer, IsEnabled() gives
        // false and SetVisible() has to return without effect.
        EXPECT_FALSE(holder.GetControl(static_cast<Details::PlayerControl>(9)));
        EXPECT_FALSE(holder.IsEnabled(static_cast<Details::PlayerControl>(9)));
        holder.SetVisible(static_cast<Details::PlayerControl>(9), true);
        // Not a button: clicking it does nothing.
        holder.Click(Details::PlayerControl::Timeline);
        holder.SetEnabled(Details::PlayerControl::ZoomSlider, false);
        EXPECT_FALSE(holder.IsEnabled(Details::PlayerControl::ZoomSlider));

        // Locals are destroyed in reverse order, so kept is released before holder and does not
        // prolong the life of the timeline widget.
        const std::shared_ptr<Adapters::ITimeline> kept = holder.GetTimeline();
        timelineWidget = dynamic_cast<QWidget*>(kept.get());
    }
    // The holder took its controls out of the host; a port held elsewhere would keep its widget.
    EXPECT_FALSE(timelineWidget);
    EXPECT_FALSE(host.findChild<QWidget*>("timeline"));
}

TEST(CutWindowControlHolder, APortKeepsItsWidgetAfterTheHolder)
{
    QWidget host;
    // Declared after host, so the port is released before the host widget is destroyed.
    std::shared_ptr<Adapters::ITimeline> timeline;
    {
        Details::PlayerControlPanel holder(&host);
        timeline = holder.GetTimeline();
    }
    ASSERT_TRUE(timeline);
    // Reading back the 10 seconds shows that the port still works on a live widget and is more
    // than a non-null pointer.
    timeline->SetTimeBounds(0, 10 * CutTest::Second);
    EXPECT_EQ(timeline->GetTimeBoundsEnd(), 10 * CutTest::Second);
}

} // namespace
