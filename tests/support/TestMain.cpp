#include "support/UserFolders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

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
    return RUN_ALL_TESTS();
}
