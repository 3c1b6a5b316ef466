// In Russian every text a person sees is Russian: the main window and its menus, a row of the list
// and its rename pop-up, the preset tabs and each tool window. The real translation file is loaded
// (built by lrelease) and each window is walked for texts still in the English of the sources.

#include "Constants/EffectKeys.h"
#include "DeviceDetector/DeviceDetectionDialog.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "Feedback/FeedbackDialog.h"
#include "Feedback/NoInternetAlertBox.h"
#include "FileList/DataItemWidget.h"
#include "FileList/FileListRows.h"
#include "FileList/ItemListHeader.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/OutputPathEditor.h"
#include "FileListTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/CloseConformationDialog.h"
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormUi.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Player/PlayerControlPanel.h"
#include "Presets/CustomPresetDialog.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsWidget.h"
#include "QualityEditor/Audio/AudioQualityEditorWidget.h"
#include "QualityEditor/Image/ImageQualityEditorWidget.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"
#include "Utils/HotkeyManagerInstance.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderLogViewer.h"
#include "WatchFolder/WatchFolderSettingsDialog.h"
#include "app/AppFramework/LookAndFeelManager.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace Zelmar {
namespace {

using namespace FileListTest;

// Makes each window of a table in Russian, gathers its texts as pairs of place and text, and fails
// for each text that still has Latin words outside a list of accepted ones. A table entry's walk
// creates the window and fills a Walked; the one test body then judges what was gathered. The
// language is set either before the walk or within Built(), so a walk that can be switched has to
// call Built() after showing its window and before reading it. The look-and-feel manager is shared
// by the suite and returns to English after each case.
Test::MediaFixture& Fixture()
{
    // Made on the first call and then shared, so a run without the cases that need a clip does not
    // create it.
    static Test::MediaFixture fixture;
    return fixture;
}

// Words that are the same in Russian: names of products, formats, codecs and units.
const std::set<QString>& SameInRussian()
{
    // Built once. The comparison is exact and minds the case, which is why both "AAC" and "aac"
    // are listed.
    static const std::set<QString> words = [] {
        std::set<QString> found;
        // Entries are single words because a text is split before the lookup: "Full HD" passes
        // through "Full" and "HD", and "H.264" through "H", as a number without letters is no
        // word. An entry excuses its word in every window, not just in the one it was added for.
        const char* const names[] = { "MediaOstrel", "Zelmar", "MP4", "MKV", "AVI", "MOV", "WebM", "WMV", "FLV", "OGV",
            "MPEG", "TS", "M2TS", "3GP", "GIF", "MP3", "AAC", "M4A", "FLAC", "WAV", "OGG", "Vorbis", "Opus", "AC3",
            "AIFF", "WMA", "JPEG", "JPG", "PNG", "BMP", "TIFF", "WebP", "HEVC", "H", "VP8", "VP9", "AV1", "Xvid",
            "Theora", "Sorenson", "QuickTime", "DVD", "VIDEO_TS", "PAL", "NTSC", "VCD", "HD", "Full", "SD", "K",
            "Apple", "Lossless", "Samsung", "Google", "Android", "PlayStation", "Xbox", "Nintendo", "YouTube", "Vimeo",
            "Facebook", "Instagram", "TikTok", "Twitter", "iPhone", "iPad", "Pro", "iPod", "TV", "Galaxy", "Tab",
            "Smart", "Pixel", "Chromecast", "LG", "Sony", "Bravia", "Series", "One", "Switch", "Original", "files",
            "CBR", "VBR", "USB", "AI", "iTunes", "Hyperpass", "Ctrl", "Shift", "Del", "Delete", "C", "S", "Y", "Z",
            "DRM", "NVIDIA", "GPU", "Intel", "reg", "Graphics", "CD", "x", "Visual", "aac", "eng", "mp" };
        for (const char* name : names) {
            found.insert(QString::fromLatin1(name));
        }
        return found;
    }();
    return words;
}

// The English words of a text: its Latin words outside markup, placeholders, paths and known
// names. A word with a digit is a codec, a resolution or a model ("h264", "1080p", "M2TS").
QStringList EnglishWords(const QString& text)
{
    QTextDocument document;
    document.setHtml(text);
    // Rich text is reduced to what it displays, so tag and attribute names do not count as English
    // words. Other texts are taken as they are.
    QString plain = Qt::mightBeRichText(text) ? document.toPlainText() : text;
    // Takes out placeholders such as %1, the ampersand of a shortcut key, and paths. The ampersand
    // goes first so that "S&ave" is read as the one word "Save". A slash starts a path only at the
    // beginning or after a space, so both halves of "MP4/MKV" are still checked.
    plain.remove(QRegularExpression(QStringLiteral("%\\d+|&(?=\\w)|(?:^|\\s)/\\S*")));
    QStringList english;
    // A word is a run of Latin letters, digits and underscores with at least one letter; Cyrillic
    // letters end it like spaces do.
    QRegularExpressionMatchIterator words
        = QRegularExpression(QStringLiteral("[A-Za-z0-9_]*[A-Za-z][A-Za-z0-9_]*")).globalMatch(plain);
    while (words.hasNext()) {
        const QString word = words.next().captured();
        // For "Convert to MP4" this leaves "Convert" and "to": "MP4" has a digit and is passed
        // over before the list of names matters.
        if (!word.contains(QRegularExpression(QStringLiteral("\\d"))) && !SameInRussian().count(word)) {
            english << word;
        }
    }
    return english;
}

// Widgets that show the item's own data: its file name, codec ids, the folder chosen.
bool ShowsData(const QWidget& widget)
{
    // Matched by object name, so a widget renamed in the row has to be renamed here, or the clip's
    // file name is reported as English. Only the widget's own texts are left out; its children are
    // still walked.
    static const std::set<QString> names { QStringLiteral("inputFilename"), QStringLiteral("inputFileName"),
        QStringLiteral("outputFileName"), QStringLiteral("inputFileCodec"), QStringLiteral("inputFileContainer") };
    return names.count(widget.objectName()) > 0;
}

// Every text of the widget and its visible children that a person sees or hears.
void CollectTexts(QWidget* root, std::vector<std::pair<QString, QString>>& texts)
{
    // Blank texts are dropped here, so callers need not check. The first string of a pair, made of
    // class, object name and kind of text, serves only to find the place when a test fails.
    const auto add = [&texts](const QObject* where, const char* what, const QString& text) {
        if (!text.trimmed().isEmpty()) {
            texts.emplace_back(QStringLiteral("%1 %2 %3")
                                   .arg(QString::fromLatin1(where->metaObject()->className()), where->objectName(),
                                       QString::fromLatin1(what)),
                text);
        }
    };
    // findChildren() goes through all levels but leaves out the root itself, so that is put in
    // front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Visibility is asked relative to the root: a child counts if it would show once the root
        // does. Pages behind the open one are therefore skipped, and a walk that wants them has to
        // open them or read them itself.
        if ((widget != root && !widget->isVisibleTo(root)) || ShowsData(*widget)) {
            continue;
        }
        // An ordinary child may have a window title too, but nobody sees it.
        if (widget->isWindow()) {
            add(widget, "title", widget->windowTitle());
        }
        add(widget, "tooltip", widget->toolTip());
        add(widget, "accessible name", widget->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(widget, "text", label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Covers push buttons, check boxes, radio buttons and tool buttons alike, through
            // their common base class.
            add(widget, "text", button->text());
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // Only the placeholder is read, as the content of the field is a value and not a text
            // of the interface.
            add(widget, "placeholder", line->placeholderText());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            add(widget, "title", box->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // All entries are read, not just the current one, since a person meets the others on
            // opening the list.
            for (int i = 0; i < combo->count(); ++i) {
                add(widget, "item", combo->itemText(i));
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(widget, "tab", tabs->tabText(i));
                add(widget, "tab tooltip", tabs->tabToolTip(i));
            }
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i) {
                if (!list->item(i)->isHidden()) {
                    add(widget, "item", list->item(i)->text());
                    add(widget, "item tooltip", list->item(i)->toolTip());
                }
            }
        }
    }
}

void CollectTexts(QMenu* menu, std::vector<std::pair<QString, QString>>& texts)
{
    // A menu that fills or updates itself on opening does so on this signal; sending it by hand
    // gives the same entries without a pop-up on the screen.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        if (!action->text().trimmed().isEmpty()) {
            texts.emplace_back(QStringLiteral("menu %1 entry %2").arg(menu->objectName(), action->objectName()),
                action->text());
        }
        // Submenus are read to any depth, and each gets its own aboutToShow() through this call.
        if (action->menu()) {
            CollectTexts(action->menu(), texts);
        }
    }
}

// A window to walk in Russian; keep holds whatever the window needs alive. Built() is called
// once the window is made and shown, before its texts are read: where the language changes only
// then, the window must retranslate itself.
struct Walked {
    std::vector<std::pair<QString, QString>> texts;
    // A shared_ptr<void> takes any type and still destroys it properly. It lives in the test body,
    // so the windows are gone before TearDown() sets the language back.
    std::shared_ptr<void> keep;
    // Empty when the window is Russian from the start; Built() checks for that, as calling an
    // empty function would throw.
    std::function<void()> built;
    void Built() const
    {
        if (built) {
            built();
        }
        // Runs in both modes, so events still waiting after the window was shown or the language
        // changed are handled before the texts are read.
        Pump();
    }
};

struct WindowCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Walked&)> walk;
    // Whether the language can change while it is open: modal dialogs and pop-ups close first.
    bool staysOpen = false;
};

// GoogleTest uses this for the case inside the parameter's tuple; without it a failure would print
// the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

// Covers a walk of one window. Only the window is kept, so a caller whose window needs other
// objects replaces keep afterwards with something that suits both.
template <typename Window> std::shared_ptr<Window> Shown(std::shared_ptr<Window> window, Walked& walked)
{
    window->show();
    walked.Built();
    CollectTexts(window.get(), walked.texts);
    walked.keep = window;
    return window;
}

// Loads the standard presets from the source tree, into a new storage on each call, so no case
// sees what another did to its catalogue.
boost::intrusive_ptr<ClientAPI::PresetStorage> Catalogue()
{
    auto storage = ClientAPI::PresetStorage::Create();
    storage->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
    return storage;
}

// The case, and whether the language changes after the window is made rather than before.
using RussianCase = std::tuple<WindowCase, bool>;

class RussianWindows : public ::testing::TestWithParam<RussianCase> {
protected:
    // One manager serves all cases; each of them only changes its language. It starts in English,
    // which is what the cases that switch later need.
    static void SetUpTestSuite()
    {
        data = std::make_unique<QTemporaryDir>();
        lookAndFeel = std::make_shared<App::LookAndFeelManager>(ioPath(data->path().toStdString()), "theme",
            std::vector<std::string> { "MediaOstrel" }, std::vector<std::string> {});
        lookAndFeel->Initialize("en", "");
    }
    static void TearDownTestSuite()
    {
        // The manager goes before the temporary folder whose path it was given.
        lookAndFeel.reset();
        data.reset();
    }
    void SetUp() override
    {
        // The switching cases skip this and stay in English until Built(). If the language cannot
        // be set, the failed assertion in SetUp() keeps the test body from running.
        if (!std::get<1>(GetParam())) {
            ASSERT_TRUE(lookAndFeel->SetLocale("ru"));
        }
    }
    // Runs after a failed case too, so the next window is not made in Russian by accident.
    void TearDown() override { lookAndFeel->SetLocale("en"); }

    static std::unique_ptr<QTemporaryDir> data;
    static std::shared_ptr<App::LookAndFeelManager> lookAndFeel;
};

// Each case in Russian from the start, and those that stay open also switched to it while open.
std::vector<RussianCase> WithSwitches(const std::vector<WindowCase>& cases)
{
    // The entry "Player" gives two cases, one for each moment of the change; "EditorToolPages",
    // which does not stay open, gives one.
    std::vector<RussianCase> all;
    for (const WindowCase& c : cases) {
        all.emplace_back(c, false);
        if (c.staysOpen) {
            all.emplace_back(c, true);
        }
    }
    return all;
}

std::unique_ptr<QTemporaryDir> RussianWindows::data;
std::shared_ptr<App::LookAndFeelManager> RussianWindows::lookAndFeel;

TEST_P(RussianWindows, ShowNoEnglishText)
{
    // Declared before walked and so released after it: the windows are destroyed while this is
    // still held.
    const auto hotkeys = Ostrel::GetHotkeyManager();
    Walked walked;
    if (std::get<1>(GetParam())) {
        // A failed assertion leaves only this lambda. The walk goes on and the texts are still
        // read, so the English ones are then listed as well.
        walked.built = [] { ASSERT_TRUE(lookAndFeel->SetLocale("ru")); };
    }
    // The same holds for assertions within a walk: they end the walk, not the test, and what was
    // gathered until then is judged below.
    std::get<0>(GetParam()).walk(walked);
    // A window that shows nothing would pass without looking at anything.
    ASSERT_FALSE(walked.texts.empty());
    for (const auto& [where, text] : walked.texts) {
        const QStringList english = EnglishWords(text);
        // An expectation rather than an assertion, so one run lists every untranslated text of the
        // window.
        EXPECT_TRUE(english.isEmpty()) << where.toStdString() << ": \"" << text.toStdString() << "\" has "
                                       << english.join(QLatin1Char(' ')).toStdString();
    }
}

// The entries hold only functions, so no widget is made with the table: each window is created
// when its own test calls walk.
INSTANTIATE_TEST_SUITE_P(Table, RussianWindows,
    ::testing::ValuesIn(WithSwitches({
        WindowCase { "MainWindowWithARowItsMenusAndRenamePopUp",
            [](Walked& walked) {
                // The order of the members matters: they are destroyed from the last to the first,
                // so the mediator goes before the form and the core it was given, and the form
                // before its core.
                struct Held {
                    QTemporaryDir output;
                    TranscoderModel core;
                    MainFormTest::QuietForm form { core };
                    std::unique_ptr<Mediator> mediator;
                };
                auto held = std::make_shared<Held>();
                walked.keep = held;
                MainForm& form = held->form;
                held->mediator = std::make_unique<Mediator>(&form, held->core, nullptr, ioPath(), nullptr, nullptr);
                TranscoderMediator* conversion = held->mediator->GetTranscoderMediator();
                conversion->GetDestinationDirectoryMediator()->OnActionSelected(
                    QDir::toNativeSeparators(held->output.path()));
                form.resize(1200, 760);
                form.show();
                form.AddFiles({ QString::fromStdString(Fixture().Path(Test::Clip::Mp4H264Aac)) });
                MediaFileListModel* list = conversion->GetListModel();
                // The file is analysed in the background. Waiting for the row, for no unready
                // items and for the core to be idle makes the row show its final texts and not
                // those of a passing state.
                ASSERT_TRUE(PumpUntil(
                    [&] {
                        return list->rowCount() == 1 && held->core.GetNotReadyItems().empty()
                            && !(held->core.GetStatus() & MainForm::StatusBusy);
                    },
                    20000));
                // Called only once the row exists, so in the switched case the row has to change
                // its language along with the window around it.
                walked.Built();
                CollectTexts(&form, walked.texts);
                // Closed menus are not visible to the form, so the walk above passed them over and
                // they are read one by one.
                for (const char* name : { "m_addMediaMenu", "m_settingsMenu" }) {
                    if (QMenu* menu = form.findChild<QMenu*>(QLatin1String(name))) {
                        CollectTexts(menu, walked.texts);
                    }
                }
                CollectTexts(form.GetTrayMenu(), walked.texts);

                Ui::MainFormClass& ui = form.GetUi();
                // The row is selected before its context menu is made, as it would be for a person
                // who opens the menu on it.
                ui.files->selectionModel()->select(list->index(0), QItemSelectionModel::Select);
                std::unique_ptr<QMenu> menu(form.CreateContextMenu(list->index(0)));
                ASSERT_NE(menu, nullptr);
                // The name is given only for the failure message, which then reads "menu context
                // entry ..." instead of leaving a gap.
                menu->setObjectName(QStringLiteral("context"));
                CollectTexts(menu.get(), walked.texts);

                auto* row = qobject_cast<DataItemWidget*>(ui.files->indexWidget(list->index(0)));
                ASSERT_NE(row, nullptr);
                // Clicking the row's own button opens the rename pop-up, which was not visible
                // when the form was walked; it is therefore read as a root of its own.
                row->findChild<QPushButton*>(QStringLiteral("outputFileNameEditButton"))->click();
                Pump();
                auto* editor = form.findChild<OutputPathEditor*>();
                ASSERT_TRUE(editor && editor->isVisible());
                CollectTexts(editor, walked.texts);
                editor->hide();
            }, true },
        WindowCase { "PresetTabsGroupsAndNames",
            [](Walked& walked) {
                // The controller is declared last and so destroyed first, before the widget it
                // points to.
                struct Held {
                    boost::intrusive_ptr<ClientAPI::PresetStorage> storage = Catalogue();
                    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
                    QTemporaryDir folder;
                    PresetsWidget widget;
                    std::unique_ptr<PresetsController> controller;
                };
                auto held = std::make_shared<Held>();
                walked.keep = held;
                // The standard presets come from the source tree, while the user's file is named
                // in a temporary folder, so a run does not touch a person's own presets.
                held->controller = std::make_unique<PresetsController>(&held->widget, held->storage, held->settings,
                    PresetsController::CatalogueFiles {
                        ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"),
                        ioPath(held->folder.filePath(QStringLiteral("user.json")).toStdString()) });
                held->controller->FillAllPresets();
                held->widget.resize(1100, 400);
                held->widget.show();
                walked.Built();
                CollectTexts(&held->widget, walked.texts);
                // Every tab's tiles, not only the open one's.
                for (int tab = 0; tab < 6; ++tab) {
                    if (QListWidget* list = held->widget.GetListWidget(tab)) {
                        for (int i = 0; i < list->count(); ++i) {
                            walked.texts.emplace_back(QStringLiteral("tab %1 tile").arg(tab), list->item(i)->text());
                        }
                    }
                }
            }, true },
        WindowCase { "Player", [](Walked& walked) {
                        auto window = std::make_shared<PlayerWidget>();
                        window->ShowPlayerWindow(PlayerStatePlayer);
                        Shown(window, walked);
                    }, true },
        WindowCase { "TrimTool",
            [](Walked& walked) {
                auto window = std::make_shared<PlayerWidget>();
                window->ShowPlayerWindow(PlayerStateEditor);
                // The cut markers are shown before the walk because hidden widgets are skipped.
                window->GetPlaybackControlPanel()->ShowCutMarkers();
                Shown(window, walked);
                // The panel is a separate window made after Built(), so it is created in Russian
                // in both variants; the switch while open concerns the player window.
                auto panel = std::make_shared<TrimToolPanel>();
                panel->show();
                Pump();
                CollectTexts(panel.get(), walked.texts);
                // Takes the place of the player window that Shown() kept. The new pair already
                // shares it when the old pointer is dropped, so it lives on.
                walked.keep = std::make_shared<std::pair<decltype(window), decltype(panel)>>(window, panel);
            }, true },
        WindowCase { "EditorToolPages",
            [](Walked& walked) {
                auto pages = std::make_shared<EffectsWidget>();
                pages->resize(400, 600);
                Shown(pages, walked);
                namespace Keys = Ostrel::EffectKeys;
                // One page is visible at a time, so each is opened and the whole widget read
                // again; the parts around the pages are simply gathered more than once.
                for (const std::string& id : { Keys::GUI_EFFECT_WATERMARK, Keys::GUI_EFFECT_CROP,
                         Keys::GUI_EFFECT_ADJUST_COLORS, Keys::GUI_EFFECT_ADJUST_AUDIO, Keys::GUI_EFFECT_SUBTITLES,
                         Keys::GUI_EFFECT_EFFECTS, Keys::GUI_EFFECT_ROTATE, Keys::GUI_EFFECT_STABILIZER }) {
                    pages->ShowEffectSettings(id);
                    Pump();
                    CollectTexts(pages.get(), walked.texts);
                }
            } },
        WindowCase { "VideoQualityEditor",
            [](Walked& walked) { Shown(std::make_shared<Ostrel::VideoQualityEditorWidget>(), walked); } },
        WindowCase { "AudioQualityEditor",
            [](Walked& walked) { Shown(std::make_shared<Ostrel::AudioQualityEditorWidget>(), walked); } },
        WindowCase { "AboutBox",
            [](Walked& walked) {
                auto core = std::make_shared<TranscoderModel>();
                auto form = std::make_shared<MainFormTest::QuietForm>(*core);
                // A pair destroys its second member first, so the form goes before the core it
                // refers to.
                walked.keep = std::make_shared<std::pair<decltype(core), decltype(form)>>(core, form);
                // The box waits for a person: it is read, then closed, from the event loop.
                QTimer::singleShot(0, [&walked] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ASSERT_NE(box, nullptr);
                    CollectTexts(box, walked.texts);
                    box->accept();
                });
                form->GetUi().actionAbout->trigger();
            } },
        WindowCase { "ImageQualityEditor",
            [](Walked& walked) { Shown(std::make_shared<Ostrel::ImageQualityEditorWidget>(), walked); } },
        WindowCase { "UpscalingTool",
            [](Walked& walked) { Shown(std::make_shared<Ostrel::AIUpscaling::Details::AIUpscalingWindow>(), walked); } },
        WindowCase { "WatchFolderSettings",
            [](Walked& walked) {
                auto settings = std::make_shared<InMemorySettingsManager>();
                auto folder = std::make_shared<QTemporaryDir>();
                // The autostart path lies in the temporary folder, so the dialog works on a place
                // of its own and not on the person's real autostart entry.
                auto dialog = std::make_shared<WatchFolderSettingsDialog>(
                    nullptr, settings, folder->filePath(QStringLiteral("autostart")));
                Shown(dialog, walked);
                walked.keep = std::make_shared<std::tuple<decltype(settings), decltype(folder), decltype(dialog)>>(
                    settings, folder, dialog);
            } },
        WindowCase { "WatchFolderLog",
            [](Walked& walked) {
                // The viewer holds a plain pointer to the engine, and the engine is given a path
                // in the folder; being declared in this order, they are destroyed viewer first and
                // folder last.
                struct Held {
                    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
                    QTemporaryDir folder;
                    std::unique_ptr<WatchFolder::WatchFolder> engine;
                    std::unique_ptr<WatchFolderLogViewer> viewer;
                };
                auto held = std::make_shared<Held>();
                walked.keep = held;
                held->engine = std::make_unique<WatchFolder::WatchFolder>(held->settings,
                    held->folder.filePath(QStringLiteral("Log.txt")),
                    std::vector<std::string> { QUuid::createUuid().toString().toStdString() });
                held->viewer = std::make_unique<WatchFolderLogViewer>(held->engine.get());
                held->viewer->show();
                // Called directly, as Held owns the viewer and Shown() would need a shared_ptr to
                // it.
                walked.Built();
                CollectTexts(held->viewer.get(), walked.texts);
            } },
        WindowCase { "CloseQuestion",
            [](Walked& walked) {
                auto settings = std::make_shared<InMemorySettingsManager>();
                auto dialog = std::make_shared<CloseConformationDialog>(nullptr, settings, true);
                Shown(dialog, walked);
                // The settings come first in the pair, so the dialog is destroyed before them.
                walked.keep = std::make_shared<std::pair<decltype(settings), decltype(dialog)>>(settings, dialog);
            } },
        WindowCase { "FeedbackWindow",
            [](Walked& walked) {
                auto model = std::make_shared<Ostrel::Feedback::FeedbackModel>();
                Shown(std::make_shared<Ostrel::Feedback::FeedbackDialog>(
                          Ostrel::Feedback::FeedbackDialog::Message, model, nullptr, nullptr),
                    walked);
                // Replacing keep lets go of the dialog, whose texts have been read by now, while
                // the model is still held by the local pointer.
                walked.keep = model;
            } },
        WindowCase { "SurveyWindow",
            [](Walked& walked) {
                auto model = std::make_shared<Ostrel::Feedback::FeedbackModel>();
                Shown(std::make_shared<Ostrel::Feedback::FeedbackDialog>(
                          Ostrel::Feedback::FeedbackDialog::Survey, model, nullptr, nullptr),
                    walked);
                walked.keep = model;
            } },
        WindowCase { "OfflineAlert", [](Walked& walked) { Shown(std::make_shared<Ostrel::NoInternetAlertBox>(), walked); } },
        WindowCase { "DeviceDialog",
            [](Walked& walked) { Shown(std::make_shared<DeviceDetectionDialog>(Catalogue(), nullptr), walked); } },
        WindowCase { "CustomPresetDialog", [](Walked& walked) {
                        // The storage comes first because the dialog needs both the catalogue and
                        // a preset out of it.
                        auto storage = Catalogue();
                        Shown(std::make_shared<CustomPresetDialog>(storage, storage->GetPreset("mp4_h264_1080p")),
                            walked);
                    } } })),
    [](const ::testing::TestParamInfo<RussianCase>& info) {
        // The suffix tells the two variants of one window apart, as in "Player" and
        // "Player_SwitchedWhileOpen"; GoogleTest does not accept the same name twice.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_SwitchedWhileOpen" : "");
    });

// The languages are listed by their own names, capitalised as menu entries are.
TEST(RussianLanguageMenu, ListsEachLanguageByItsOwnCapitalisedName)
{
    // Russian writes the names of languages with a small letter, so the capital shows that the
    // name was adapted for the menu.
    EXPECT_EQ(Mediator::LanguageMenuName("ru"), QString::fromUtf8("Русский"));
    EXPECT_TRUE(Mediator::LanguageMenuName("en").at(0).isUpper());
    // A code that is no known language comes back as it is, without a capital, so its entry would
    // not be blank.
    EXPECT_EQ(Mediator::LanguageMenuName("xx"), "xx");
}

} // namespace
} // namespace Zelmar
