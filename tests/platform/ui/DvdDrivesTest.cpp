/*
 * Checks how mounted video discs are found from the text of a mount table. Real folders are
 * created in a temporary directory and a made-up table points at them, so the result does not
 * depend on the machine's drives. A last test reads the system's own table.
 */
#include "ui/QtUtil/DvdDrives.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// The mount table's escaping of blanks and backslashes.
QString Escaped(QString path)
{
    // Backslashes go first. In the other order "a b" would become "a\040b" and then "a\134040b".
    return path.replace(QLatin1String("\\"), QLatin1String("\\134"))
        .replace(QLatin1String(" "), QLatin1String("\\040"));
}

} // namespace

TEST(MountedDVD, ListsDiscMountsHoldingAVideoFolderInTableOrder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString disc = root.filePath(QStringLiteral("My Disc"));
    const QString image = root.filePath(QStringLiteral("image\\one"));
    const QString lowered = root.filePath(QStringLiteral("lowered"));
    const QString dataDisc = root.filePath(QStringLiteral("data"));
    const QString diskCopy = root.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
    ASSERT_TRUE(QDir().mkpath(image + QStringLiteral("/VIDEO_TS")));
    ASSERT_TRUE(QDir().mkpath(lowered + QStringLiteral("/video_ts")));
    ASSERT_TRUE(QDir().mkpath(dataDisc + QStringLiteral("/files")));
    ASSERT_TRUE(QDir().mkpath(diskCopy + QStringLiteral("/VIDEO_TS")));

    // The ext4 copy fails by file system type and the data disc for lack of a video folder. The
    // lower-case folder counts, the malformed line is skipped, and image, disc and lowered remain.
    const QString table = QStringLiteral("proc /proc proc rw 0 0\n")
        + QStringLiteral("/dev/loop0 %1 iso9660 ro 0 0\n").arg(Escaped(image))
        + QStringLiteral("/dev/sda1 %1 ext4 rw 0 0\n").arg(Escaped(diskCopy))
        + QStringLiteral("/dev/sr0 %1 udf ro,nosuid 0 0\n").arg(Escaped(disc))
        + QStringLiteral("/dev/sr1 %1 udf ro 0 0\n").arg(Escaped(dataDisc))
        + QStringLiteral("/dev/sr2 %1 iso9660 ro 0 0\n").arg(Escaped(lowered)) + QStringLiteral("broken line\n\n");

    const std::vector<ioPath> drives = Util::Details::MountedDVDFrom(table);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].string(), image.toStdString());
    EXPECT_EQ(drives[1].string(), disc.toStdString());
    EXPECT_EQ(drives[2].string(), lowered.toStdString());
}

TEST(MountedDVD, ReadsTheRealMountTableWithoutFailing)
{
    // With no disc mounted the loop has nothing to check, and the test then shows just that the
    // call returns.
    for (const ioPath& drive : Util::MountedDVD()) {
        EXPECT_TRUE(QDir(QString::fromStdString(drive.string())).exists());
    }
}
