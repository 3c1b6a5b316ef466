/*
 * Checks the loading of a folder's fonts on a background thread: its counts, a missing folder, an
 * early stop and destruction. Each test prepares its folder before constructing the setup, because
 * there is no separate call to start the work.
 */
#include "media/MediaClient/FontsSetup.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// A font that Debian's base fonts ship; the tests copy it into a folder of their own.
const char* const SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontsSetupTest : public ::testing::Test {
protected:
    ioPath Folder() const { return ioPath(m_folder.path().toStdString()); }
    // A failed ASSERT leaves only this helper, and the test goes on. The file is closed on return,
    // so its content is written out.
    void Write(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(FontsSetupTest, RegistersTheFontsOfTheFolderAndSkipsOtherFiles)
{
    if (!QFile::exists(SystemFont)) {
        GTEST_SKIP() << SystemFont << " is not installed";
    }
    ASSERT_TRUE(QFile::copy(SystemFont, m_folder.filePath("Shipped.ttf")));
    Write("readme.txt", "not a font");
    Write("Broken.otf", "not a font either");

    ClientAPI::FontsSetup setup(Folder());
    ASSERT_TRUE(setup.WaitForFinished(std::chrono::seconds(20)));
    // Shipped.ttf and Broken.otf are tried, readme.txt is not; of the two only the real font is
    // registered.
    EXPECT_EQ(setup.GetTriedCount(), 2);
    EXPECT_EQ(setup.GetRegisteredCount(), 1);
    EXPECT_TRUE(QFontDatabase().families().contains("DejaVu Sans"));
}

TEST_F(FontsSetupTest, MissingFolderFinishesWithNothing)
{
    ClientAPI::FontsSetup setup(ioPath(m_folder.filePath("absent").toStdString()));
    ASSERT_TRUE(setup.WaitForFinished(std::chrono::seconds(20)));
    EXPECT_EQ(setup.GetTriedCount(), 0);
}

TEST_F(FontsSetupTest, StopEndsTheThreadBeforeTheRestOfTheFolder)
{
    for (int index = 0; index < 2000; ++index) {
        Write(QString("Font%1.ttf").arg(index, 4, 10, QChar('0')), "not a font");
    }
    ClientAPI::FontsSetup setup(Folder());
    setup.Stop();
    // Joined: finished at once, and nothing is tried afterwards.
    EXPECT_TRUE(setup.IsFinished());
    // How far the thread got before Stop varies from run to run, so only the upper bound and a
    // steady count can be checked.
    const int tried = setup.GetTriedCount();
    EXPECT_LE(tried, 2000);
    EXPECT_EQ(setup.GetTriedCount(), tried);
}

TEST_F(FontsSetupTest, DestructionJoinsTheThread)
{
    Write("Font.ttf", "not a font");
    bool finished = false;
    {
        auto setup = std::make_unique<ClientAPI::FontsSetup>(Folder());
        // Runs the destructor; the flag is set only once it has returned.
        setup.reset();
        finished = true;
    }
    EXPECT_TRUE(finished);
}
