/*
 * Checks which folder PrivateRuntimeFolder picks when XDG_RUNTIME_DIR is unset and names in the
 * temporary folder already belong to another user. The test plants such folders, points the
 * environment at them through ScopedEnv and expects a folder below the cache directory instead.
 * That folder must belong to the current user and be closed to group and others. Changing owners
 * needs root, so the test skips itself otherwise.
 */
#include "base/AppPaths/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    // A value of nullopt removes the variable for the lifetime of the object.
    ScopedEnv(const char* name, const std::optional<QString>& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied, because the pointer from getenv may no longer hold the old text after
            // setenv.
            m_old = std::string(old);
        }
        if (value) {
            setenv(name, value->toLocal8Bit().constData(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            // A variable that did not exist is removed again; setting it to an empty string would
            // be a different state.
            unsetenv(m_name);
        }
    }

private:
    // The pointer is used again in the destructor, so the name must live as long as the object;
    // the callers pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Without a session's runtime folder, the names in the shared temporary folder are open to
// anybody: one that another user made first is not used, whoever made it.
TEST(PrivateRuntimeFolder, AFolderAnotherUserMadeFirstIsNotTaken)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "making folders that another user owns needs root";
    }
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString temp = base.filePath(QStringLiteral("tmp"));
    const QString cache = base.filePath(QStringLiteral("cache"));
    ASSERT_TRUE(QDir().mkpath(temp));
    ::chmod(QFile::encodeName(temp).constData(), 0777);
    const uid_t other = 65534;
    for (const QString& planted : { temp + QStringLiteral("/runtime-root"),
             temp + QStringLiteral("/mediaostrel-") + QString::number(getuid()) }) {
        // mkpath is subject to the umask, so the mode is set afterwards. With 0777 the folder
        // would be usable by this process, which leaves the foreign owner as the reason to refuse
        // it.
        ASSERT_TRUE(QDir().mkpath(planted));
        ::chmod(QFile::encodeName(planted).constData(), 0777);
        ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), other, other), 0);
    }
    // The three guards are named variables so that they last to the end of the test; an unnamed
    // temporary would restore the environment at once.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv tmpdir("TMPDIR", temp);
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache);

    const QString folder = Zelmar::Core::PrivateRuntimeFolder();
    EXPECT_EQ(folder.toStdString(), (cache + QStringLiteral("/mediaostrel-runtime")).toStdString());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), getuid());
    // Masks out the owner's bits and requires the six for group and others to be clear.
    EXPECT_EQ(info.permissions()
            & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
        QFileDevice::Permissions());
}

} // namespace
