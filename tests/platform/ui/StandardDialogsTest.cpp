/*
 * Checks how a DVD folder is recognised and how the folder dialog repeats its question after a
 * wrong choice. The recognition cases build small trees in a temporary folder. The dialog tests
 * block inside a modal call, so a timer-driven helper answers from within the dialog's own event
 * loop, one prepared function per dialog, and counts what it answered.
 */
#include "ui/QtControls/StandardDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

using Zelmar::Gui::StandardDialogs;

namespace {

// Leaves an empty file, closed by the QFile destructor. The folder must exist already, so a case
// lists folders before the files in them.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct DvdFolderCase {
    const char* name;
    // Made inside the temporary folder, "/" ending a folder.
    std::vector<const char*> entries;
    // Relative to the temporary folder.
    const char* asked;
    bool isDvd;
};

void PrintTo(const DvdFolderCase& value, std::ostream* os)
{
    *os << value.name;
}

class DvdFolderTest : public ::testing::TestWithParam<DvdFolderCase> { };

} // namespace

TEST_P(DvdFolderTest, AFolderIsADvdWhenItHoldsVideoTsOrIsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* entry : GetParam().entries) {
        const QString path = dir.filePath(QString::fromUtf8(entry));
        if (path.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            Touch(path);
        }
    }
    const QString asked = QString::fromUtf8(GetParam().asked);
    // An empty text is passed on as a null path; joining it to the temporary folder would ask
    // about that folder instead.
    EXPECT_EQ(StandardDialogs::IsDvdFolder(asked.isEmpty() ? QString() : dir.filePath(asked)), GetParam().isDvd);
}

// A VIDEO_TS folder counts by its presence when its parent is asked about, in either letter case,
// but when asked about itself it must hold something: EmptyVideoTs is false where LowerCaseDisc is
// true. A plain file called VIDEO_TS does not count.
INSTANTIATE_TEST_SUITE_P(Folders, DvdFolderTest,
    ::testing::Values(DvdFolderCase { "DiscFolder", { "Disc/VIDEO_TS/", "Disc/VIDEO_TS/VIDEO_TS.IFO" }, "Disc", true },
        DvdFolderCase { "LowerCaseDisc", { "disc/video_ts/" }, "disc", true },
        DvdFolderCase { "VideoTsItself", { "Disc/VIDEO_TS/", "Disc/VIDEO_TS/VIDEO_TS.IFO" }, "Disc/VIDEO_TS", true },
        DvdFolderCase { "EmptyVideoTs", { "Disc/VIDEO_TS/" }, "Disc/VIDEO_TS", false },
        DvdFolderCase { "PlainFolder", { "Clips/", "Clips/a.mp4" }, "Clips", false },
        DvdFolderCase { "VideoTsAsFile", { "Disc/", "Disc/VIDEO_TS" }, "Disc", false },
        DvdFolderCase { "AFile", { "a.mp4" }, "a.mp4", false }, DvdFolderCase { "Missing", {}, "Nothing", false },
        DvdFolderCase { "NoPath", {}, "", false }),
    [](const ::testing::TestParamInfo<DvdFolderCase>& info) { return std::string(info.param.name); });

namespace {

// Answers the modal dialogs as they come, one answer for each, in order.
class DialogAnswers : public QObject {
public:
    // Must be constructed before the call that opens the dialog, as that call does not return
    // until the dialog closes.
    explicit DialogAnswers(std::vector<std::function<void(QWidget*)>> answers)
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }
    // Also counts unexpected dialogs, so a surplus question makes the total differ from the number
    // of answers.
    size_t answered = 0;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog can stay active for several ticks, and without this check it would use up the
        // answers meant for later ones.
        if (!modal || modal == m_last) {
            return;
        }
        // Remembered before the answer runs, because an answer may process events and let the
        // timer fire again.
        m_last = modal;
        if (answered >= m_answers.size()) {
            // More questions than the test expected: close them, so the test fails and ends.
            ++answered;
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        m_answers[answered++](modal);
    }
    std::vector<std::function<void(QWidget*)>> m_answers;
    QTimer m_timer;
    // A guarded pointer: the next dialog may be made at the address of the last one.
    QPointer<QWidget> m_last;
};

// The folder is captured by value, since the function runs long after the argument is gone.
std::function<void(QWidget*)> ChooseFolder(const QString& folder)
{
    return [folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // With no name typed, a folder dialog answers the folder it shows.
        dialog->setDirectory(folder);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->clear();
        }
        // Invoked by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

} // namespace

TEST(DvdDirectoryDialog, AFolderWithoutDvdVideoIsRefusedAndTheQuestionAskedAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Disc/VIDEO_TS")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Clips")));
    QString warning;
    // Three dialogs are expected in turn: Clips is chosen and refused, the warning is closed, and
    // Disc is accepted when the question returns.
    DialogAnswers answers({ ChooseFolder(dir.filePath("Clips")),
        [&warning](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            warning = box->text();
            box->accept();
        },
        ChooseFolder(dir.filePath("Disc")) });
    const QString chosen = StandardDialogs::getDVDDirectory(
        nullptr, QStringLiteral("Open DVD"), dir.path(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(answers.answered, 3u);
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(dir.filePath("Disc")));
    EXPECT_TRUE(warning.contains(QStringLiteral("Clips"))) << warning.toStdString();
}

TEST(DvdDirectoryDialog, CancellingGivesAnEmptyAnswer)
{
    QTemporaryDir dir;
    // One answer is enough: cancelling must end the loop without a warning or a second question.
    DialogAnswers answers({ [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); } });
    EXPECT_TRUE(StandardDialogs::getDVDDirectory(
        nullptr, QStringLiteral("Open DVD"), dir.path(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog)
                    .isEmpty());
    EXPECT_EQ(answers.answered, 1u);
}
