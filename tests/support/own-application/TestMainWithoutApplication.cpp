#include "support/UserFolders.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

// For tests that construct the program's own application object: each test runs in its own
// process (CTest runs them one by one), so each may make one.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!Zelmar::Test::IsolateUserFolders(home)) {
        return 2;
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
