/*
 * Checks that a library name, whatever separators or dots it holds, maps to the videos folder or
 * to a single folder directly below it.
 */
#include "ui/QtUtil/LibraryPath.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Zelmar::Util::GetZelmarLibraryPath;

struct LibraryCase {
    const char* name;
    const char* folder; // relative to the videos folder
};

class LibraryPathCases : public ::testing::TestWithParam<LibraryCase> { };

TEST_P(LibraryPathCases, StaysInsideTheVideosFolder)
{
    // The expectation falls back to the home folder when the system reports no videos folder, so
    // the cases hold on such machines too.
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty()) {
        base = QDir::homePath();
    }
    const QString folder = QString::fromUtf8(GetParam().folder);
    const QString expected = QDir::cleanPath(folder.isEmpty() ? base : base + QLatin1Char('/') + folder);
    EXPECT_EQ(GetZelmarLibraryPath(QString::fromUtf8(GetParam().name)), expected);
}

// Slashes become underscores, so "../../etc" ends as the one folder ".._.._etc"; a bare ".." gives
// the base folder itself.
INSTANTIATE_TEST_SUITE_P(Names, LibraryPathCases,
    ::testing::Values(LibraryCase { "MediaOstrel", "MediaOstrel" },
        LibraryCase { "Media Ostrel Studio", "Media Ostrel Studio" }, LibraryCase { "", "" }, LibraryCase { "..", "" },
        LibraryCase { "../../etc", ".._.._etc" }, LibraryCase { "/tmp/elsewhere", "_tmp_elsewhere" },
        LibraryCase { " Library ", "Library" }));
