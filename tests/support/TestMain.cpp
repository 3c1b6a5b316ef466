#include "support/UserFolders.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!Zelmar::Test::IsolateUserFolders(home)) {
        return 2;
    }

    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MediaOstrelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MediaOstrelTests"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLookReset);
    return RUN_ALL_TESTS();
}
