// Every button a person can press in the player window, the trim tool and their parts says what
// it does to a screen reader: by its text, or by an accessible name where it shows only an icon.

#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/TrimSettingsWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Features/Cut/Adapters/ICutItemCollectionPanel.h"
#include "Features/Cut/Details/CutItemCollection.h"
#include "Features/Cut/Details/PlayerControlPanel.h"
#include "Features/Cut/Details/PlayerToolbar.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/TimelineMarker.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "Player/PlayerControlPanel.h"
#include "Utils/HotkeyManagerInstance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using Ostrel::Adapters::ITimelineMarker;

// A window to walk, and whatever must outlive the walk (holders of controls placed in it).
struct Built {
    std::unique_ptr<QWidget> window;
    // Members are destroyed in reverse order, so this goes before the window. A kept widget that
    // was placed in the window then detaches itself from its parent; in the opposite order the
    // window would delete it first and this pointer would delete it again.
    std::shared_ptr<void> keep;
};

struct ButtonsCase {
    const char* name;
    // A function rather than a finished window, because the parameters are created while tests are
    // being registered, and a QWidget needs a QApplication to exist.
    std::function<Built()> build;
};

void PrintTo(const ButtonsCase& c, std::ostream* out)
{
    *out << c.name;
}

// The layout is installed on the window and owned by it. Widgets that the callback adds to the
// layout become the window's children, so they can be found by the walk.
Built InLayout(const std::function<void(QWidget& window, QVBoxLayout& layout)>& fill)
{
    Built built { std::make_unique<QWidget>(), nullptr };
    built.window->resize(900, 300);
    auto* layout = new QVBoxLayout(built.window.get());
    fill(*built.window, *layout);
    return built;
}

Built PlayerWindow(PlayerState state)
{
    auto window = std::make_unique<PlayerWidget>();
    window->ShowPlayerWindow(state);
    // The cut markers are requested for the editor only, so that case also walks the buttons they
    // bring.
    if (state == PlayerStateEditor) {
        window->GetPlaybackControlPanel()->ShowCutMarkers();
    }
    return { std::move(window), nullptr };
}

// What a screen reader says for a button: its accessible name, or else its text.
QString SpokenName(const QAbstractButton& button)
{
    // The accessible name wins when both are set; the text is only the fallback.
    return button.accessibleName().isEmpty() ? button.text() : button.accessibleName();
}

// Marks every text it is asked for, so that a text set again after a language switch shows.
class Marking : public QTranslator {
public:
    // Qt treats a translator without a loaded catalogue as empty and sends no LanguageChange when
    // one is installed, so this has to answer false.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // "Play" becomes "~Play". An empty source gets a null string, meaning no translation, so a
        // nameless button cannot gain a mark and pass.
        return source && *source ? QStringLiteral("~") + QString::fromUtf8(source) : QString();
    }
};

class AccessibleButtons : public ::testing::TestWithParam<ButtonsCase> { };

TEST_P(AccessibleButtons, EveryVisibleButtonHasAName)
{
    // Taken before the window is built and, being declared first, released after it.
    const auto hotkeys = Ostrel::GetHotkeyManager();
    Built built = GetParam().build();
    built.window->show();
    // isVisible() is true only once the widget and its ancestors are shown. Processing events lets
    // the layouts settle before the walk.
    QApplication::processEvents();

    int visible = 0;
    for (QAbstractButton* button : built.window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) {
            continue;
        }
        ++visible;
        // Trimmed, so a name made of blanks counts as missing. The message identifies the button
        // by class and object name, since it has no text to show.
        EXPECT_FALSE(SpokenName(*button).trimmed().isEmpty())
            << button->metaObject()->className() << " " << button->objectName().toStdString();
    }
    // A case that finds no button would pass without looking at anything.
    EXPECT_GT(visible, 0);

    // A language switch names them again in the new language.
    Marking marking;
    // Installing the translator makes the application post LanguageChange to its top-level
    // windows. Sending those events at once gives the widgets their new texts before the second
    // walk.
    QCoreApplication::installTranslator(&marking);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Looked up afresh, since handling the language change may replace buttons.
    for (QAbstractButton* button : built.window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) {
            continue;
        }
        const QString name = SpokenName(*button);
        // The mark may stand anywhere, so a name composed around a translated part passes too.
        EXPECT_TRUE(name.contains(QLatin1Char('~')))
            << button->metaObject()->className() << " " << button->objectName().toStdString() << ": "
            << name.toStdString();
    }
    // Removal triggers LanguageChange again; delivering it here restores the plain texts while the
    // window still exists.
    QCoreApplication::removeTranslator(&marking);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

INSTANTIATE_TEST_SUITE_P(Table, AccessibleButtons,
    ::testing::Values(ButtonsCase { "PlayerWindowAsPlayer", [] { return PlayerWindow(PlayerStatePlayer); } },
        ButtonsCase { "PlayerWindowAsEditor", [] { return PlayerWindow(PlayerStateEditor); } },
        ButtonsCase { "TrimToolPanelWithSegments",
            [] {
                auto panel = std::make_unique<TrimToolPanel>();
                // Fetched once the tool panel exists. If there is no collection panel, the case
                // still walks the tool panel, without segments.
                if (auto segments = TrimSettingsWidget::GetCutItemCollectionPanel()) {
                    segments->SetPanelMode(1);
                    segments->AddItem(1, 0, 2000000);
                    segments->AddItem(2, 2000000, 4000000);
                }
                return Built { std::move(panel), nullptr };
            } },
        ButtonsCase { "SegmentRows",
            [] {
                return InLayout([](QWidget& window, QVBoxLayout& layout) {
                    auto* list = new Ostrel::Details::CutItemCollection(&window);
                    layout.addWidget(list);
                    list->AddItem(1, 0, 1000000);
                    list->AddItem(2, 1000000, 3000000);
                });
            } },
        ButtonsCase { "TimelineMarkersWithTheirButtons",
            [] {
                return InLayout([](QWidget& window, QVBoxLayout& layout) {
                    auto* timeline = new Ostrel::Details::Timeline(&window);
                    layout.addWidget(timeline);
                    // Bounds and shown window cover the same range, so the marker at 4000000 lies
                    // inside the view, at 40 percent of it.
                    timeline->SetTimeBounds(0, 10000000);
                    timeline->SetWindow(0, 10000000);
                    ITimelineMarker* cut = timeline->AddMarker(ITimelineMarker::Type::Cut, 4000000);
                    // The playback marker is included, so both buttons are requested on the added
                    // marker and on the built-in one.
                    for (ITimelineMarker* marker : { cut, timeline->GetPlaybackMarker() }) {
                        for (auto button :
                            { ITimelineMarker::MarkerButton::Cut, ITimelineMarker::MarkerButton::Delete }) {
                            marker->SetButtonState(button, ITimelineMarker::ButtonProperty::Visible, true);
                        }
                    }
                });
            } },
        ButtonsCase { "ToolbarAndZoom",
            [] {
                auto toolbar = std::make_shared<Ostrel::Details::PlayerToolbar>();
                Built built = InLayout([&toolbar](QWidget& window, QVBoxLayout& layout) {
                    layout.addWidget(toolbar.get());
                    layout.addWidget(new Ostrel::Details::ZoomSlider(&window));
                });
                // Without this the toolbar would be destroyed when the lambda returns, before the
                // walk.
                built.keep = toolbar;
                return built;
            } },
        ButtonsCase { "TrimControlStrip",
            [] {
                // The holder lays its controls out on the host itself.
                Built built { std::make_unique<QWidget>(), nullptr };
                built.window->resize(900, 300);
                // Kept alive for the walk; a local holder would be gone once the lambda returns.
                built.keep = std::make_shared<Ostrel::Details::PlayerControlPanel>(built.window.get());
                return built;
            } }),
    [](const ::testing::TestParamInfo<ButtonsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zelmar
