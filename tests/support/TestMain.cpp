#include "support/UserFolders.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The program sets its theme on the application (its style sheet and palette), which every
// widget made later inherits: what one test set must not colour the widgets of the next.
class ApplicationLookReset : public ::testing::EmptyTestEventListener {
public:
    ApplicationLookReset()
        : m_styleSheet(qApp->styleSheet())
        , m_palette(QApplication::palette())
        , m_font(QApplication::font())
    {
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (qApp->styleSheet() != m_styleSheet) {
            qApp->setStyleSheet(m_styleSheet);
        }
        if (QApplication::palette() != m_palette) {
            QApplication::setPalette(m_palette);
        }
        if (QApplication::font() != m_font) {
            QApplication::setFont(m_font);
        }
    }

private:
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
};

// A run whose every test skipped says so in a line of its own: in a sanitized build CTest runs a
// group of tests in one process, and the group is skipped only when all of them were.
class AllSkippedNotice : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        if (unit.skipped_test_count() > 0 && unit.successful_test_count() == 0 && unit.failed_test_count() == 0) {
            std::printf("[ ALL SKIPPED ]\n");
            std::fflush(stdout);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!Zelmar::Test::IsolateUserFolders(home)) {
        return 2;
    }

    ::testing::InitGoogleMock(&argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // What Qt's offscreen platform makes as the application starts (its screen and integration)
    // it keeps until exit; left out of the leak check, the check at exit finds nothing of Qt's to
    // look up among the suppressions, which in a sanitized build takes longer than most tests.
    // No code of this project runs inside the application's constructor.
    __lsan_disable();
#endif
    QApplication app(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("MediaOstrelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MediaOstrelTests"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLookReset);
    ::testing::UnitTest::GetInstance()->listeners().Append(new AllSkippedNotice);
    return RUN_ALL_TESTS();
}
