/*
 * Exercises the settings store against real files: values go in through one manager and come back
 * through the same one, through another on the same path, or straight from the bytes on disk. The
 * SettingsFile fixture gives each test its own temporary path, and the parameterized fixtures
 * built on it run one test body over a table of lambdas. Notices about damaged and unwritable
 * files are collected in state shared by the whole process, so tests that count them drain them
 * first with the Take functions. Steps that might block run in a detached thread with a time
 * limit, and log output is gathered through a glog sink.
 */
#include "app/SettingsStore/SettingsManager.h"
#include "app/SettingsStore/ApplicationSettingsManager.h"
#include "app/SettingsStore/ISettingsManagerObserver.h"
#include "app/SettingsStore/InstallerSettingsManager.h"
#include "app/SettingsStore/MailSettingsManager.h"
#include "app/SettingsStore/ProductSettingsManager.h"
#include "app/SettingsStore/UserSettingsManager.h"
#include "support/Unprivileged.h"

#include <glog/logging.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace boost {

// Readable expectations on previous values.
template <class T> void PrintTo(const optional<T>& value, std::ostream* out)
{
    *out << (value ? ::testing::PrintToString(*value) : std::string("none"));
}

} // namespace boost

using namespace Zelmar::App;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::UnorderedElementsAre;

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened reads as empty, just like a file with nothing in it. Comparing with
// non-empty content therefore also fails when the file is missing.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder is made first, because a test may write before any manager has created it.
// ASSERT_TRUE returns from this helper only: a failed open marks the test as failed, but the
// caller carries on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Collects warnings, to check that a damaged file is reported.
class WarningSink : public google::LogSink {
public:
    // glog knows the sink only while the object lives, so the place where a test declares it
    // decides which messages it sees.
    WarningSink() { google::AddLogSink(this); }
    ~WarningSink() override { google::RemoveLogSink(this); }

    // Runs on whichever thread logs, hence the lock. The message is given with its length and need
    // not end in a zero, so the string is built from both. Severities rise from INFO through
    // WARNING to ERROR, so the comparison drops INFO alone.
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
        const char* message, size_t length) override
    {
        if (severity >= google::GLOG_WARNING) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text += std::string(message, length) + "\n";
        }
    }

    // Returns a copy made under the lock, which lets a test keep one snapshot and compare it with
    // a later one.
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

// With gmock, a method that has no expectation at all only prints a warning when called, while a
// call that matches none of the expectations set on its method fails the test. The tests below
// rely on that difference.
class MockObserver : public ISettingsManagerObserver {
public:
    MOCK_METHOD(void, OnBoolChanged, (const std::string&, bool, const boost::optional<bool>&), (override));
    MOCK_METHOD(void, OnIntChanged, (const std::string&, int, const boost::optional<int>&), (override));
    MOCK_METHOD(void, OnStringChanged, (const std::string&, const std::string&, const boost::optional<std::string>&),
        (override));
    MOCK_METHOD(
        void, OnByteArrayChanged, (const std::string&, const Bytes&, const boost::optional<Bytes>&), (override));
    MOCK_METHOD(
        void, OnInt64Changed, (const std::string&, std::int64_t, const boost::optional<std::int64_t>&), (override));
    MOCK_METHOD(void, OnDoubleChanged, (const std::string&, double, const boost::optional<double>&), (override));
};

} // namespace

// gtest makes a new fixture for each test, and QTemporaryDir deletes its folder and what is in it
// when the fixture goes, so tests leave no settings to each other.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The settings subfolder is not created here. A manager starts with neither folder nor
        // file, and its first write has to bring both into being.
        m_path = m_folder.filePath(QStringLiteral("settings/Test.ini"));
    }

    QTemporaryDir m_folder;
    QString m_path;
};

// Every value is written by one manager and read by a manager made afterwards on the same
// file, as a restart would.
struct RoundTrip {
    const char* name;
    std::function<void(ISettingsManager&)> write;
    // Runs twice, on the writer and again on the reader of the copied file. It takes a const
    // reference so that it cannot store what it is meant to find.
    std::function<void(const ISettingsManager&)> check;
};

class SettingsRoundTrip : public SettingsFile, public ::testing::WithParamInterface<RoundTrip> { };

TEST_P(SettingsRoundTrip, SameManagerAtOnceAndFreshManagerAfterwards)
{
    {
        // The inner scope destroys the writer before the file is copied, so the copy is taken from
        // what the manager leaves behind for good.
        SettingsManager writer(m_path);
        GetParam().write(writer);
        GetParam().check(writer);
    }
    // A copy under another name is read from disk, not from the settings already in memory.
    const QString copy = m_folder.filePath(QStringLiteral("restart.ini"));
    // QFile::copy refuses to overwrite an existing target. That cannot happen here, as the folder
    // is new for this test.
    ASSERT_TRUE(QFile::copy(m_path, copy));
    SettingsManager reader(copy);
    GetParam().check(reader);
}

// Gives 257 bytes: 0 to 255 and then one more 0. Zeros at both ends reveal a store that stops at a
// zero byte or trims the end. The counter is an int because an unsigned char wraps from 255 to 0
// and would never reach 256.
Bytes AllByteValues()
{
    Bytes bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<unsigned char>(i));
    }
    bytes.push_back(0);
    return bytes;
}

// The checks pass a default that differs from the stored value, so a lost value cannot pass for a
// kept one: zero is read with default 1, for instance. The exception is the lower-case key at the
// end, which must be absent and so has to give its default.
INSTANTIATE_TEST_SUITE_P(Types, SettingsRoundTrip,
    ::testing::Values(RoundTrip { "Bool",
                          [](ISettingsManager& s) {
                              s.SetBool("autoUpdate", true);
                              s.SetBool("sendStatistics", false);
                          },
                          [](const ISettingsManager& s) {
                              EXPECT_TRUE(s.GetBool("autoUpdate", false));
                              EXPECT_FALSE(s.GetBool("sendStatistics", true));
                          } },
        RoundTrip { "Int",
            [](ISettingsManager& s) {
                s.SetInt("min", std::numeric_limits<int>::min());
                s.SetInt("max", std::numeric_limits<int>::max());
                s.SetInt("zero", 0);
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetInt("min", 1), std::numeric_limits<int>::min());
                EXPECT_EQ(s.GetInt("max", 1), std::numeric_limits<int>::max());
                EXPECT_EQ(s.GetInt("zero", 1), 0);
            } },
        RoundTrip { "Int64",
            [](ISettingsManager& s) {
                s.SetInt64("min", std::numeric_limits<std::int64_t>::min());
                s.SetInt64("max", std::numeric_limits<std::int64_t>::max());
                // One more than 2 to the power of 53, the first whole number a double cannot hold.
                // A store that passed the value through a double would return 9007199254740992.
                s.SetInt64("TotalProgramExecutionsCount", 9007199254740993ll);
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetInt64("min", 1), std::numeric_limits<std::int64_t>::min());
                EXPECT_EQ(s.GetInt64("max", 1), std::numeric_limits<std::int64_t>::max());
                EXPECT_EQ(s.GetInt64("TotalProgramExecutionsCount", 1), 9007199254740993ll);
            } },
        RoundTrip { "Double",
            [](ISettingsManager& s) {
                s.SetDouble("tenth", 0.1);
                // Six digits, as in 0.333333, would read back as a different double, and EXPECT_EQ
                // allows no tolerance. The text in the file must carry enough digits to restore
                // the exact value.
                s.SetDouble("third", 1.0 / 3.0);
                s.SetDouble("largest", std::numeric_limits<double>::max());
                // The smallest positive double, about 4.9e-324. It turns into 0 if writing or
                // parsing rounds subnormal numbers away.
                s.SetDouble("denormal", std::numeric_limits<double>::denorm_min());
                s.SetDouble("negativeZero", -0.0);
                s.SetDouble("infinity", -std::numeric_limits<double>::infinity());
                s.SetDouble("nan", std::numeric_limits<double>::quiet_NaN());
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetDouble("tenth", 0), 0.1);
                EXPECT_EQ(s.GetDouble("third", 0), 1.0 / 3.0);
                EXPECT_EQ(s.GetDouble("largest", 0), std::numeric_limits<double>::max());
                EXPECT_EQ(s.GetDouble("denormal", 0), std::numeric_limits<double>::denorm_min());
                // -0.0 compares equal to 0.0, so only the sign bit shows that the minus survived.
                // NaN is equal to nothing, not even itself, and needs isnan below for the same
                // reason.
                EXPECT_TRUE(std::signbit(s.GetDouble("negativeZero", 1)));
                EXPECT_EQ(s.GetDouble("infinity", 0), -std::numeric_limits<double>::infinity());
                EXPECT_TRUE(std::isnan(s.GetDouble("nan", 0)));
            } },
        RoundTrip { "String",
            [](ISettingsManager& s) {
                s.SetString("plain", "Dark");
                s.SetString("empty", "");
                // QSettings reads unquoted commas in an INI value as separators of a list. The
                // text has to come back as one string, with the space after the first comma
                // intact.
                s.SetString("list", "a, b,c");
                // These signs have a meaning in the INI format: @ opens a typed value, semicolon
                // starts a comment, brackets name a section, and quotes and backslashes do the
                // escaping. All must come back as plain text.
                s.SetString("markers", "@Variant(x) = ; # [section] \"quoted\" \\ back");
                s.SetString("lines", "one\ntwo\r\n\tthree ");
                s.SetString("unicode", "Ünïcødé 映画 ✓");
                // The leading zeros show that digits stored as a string stay a string and do not
                // come back as 42.
                s.SetString("number", "0042");
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetString("plain", "x"), "Dark");
                EXPECT_EQ(s.GetString("empty", "x"), "");
                // An empty value still counts as present, which is how a caller can tell it from a
                // key that was never set.
                EXPECT_TRUE(s.Contains("empty"));
                EXPECT_EQ(s.GetString("list", "x"), "a, b,c");
                EXPECT_EQ(s.GetString("markers", "x"), "@Variant(x) = ; # [section] \"quoted\" \\ back");
                EXPECT_EQ(s.GetString("lines", "x"), "one\ntwo\r\n\tthree ");
                EXPECT_EQ(s.GetString("unicode", "x"), "Ünïcødé 映画 ✓");
                EXPECT_EQ(s.GetString("number", "x"), "0042");
            } },
        RoundTrip { "ByteArray",
            [](ISettingsManager& s) {
                s.SetByteArray("appWindowGeometry", AllByteValues());
                s.SetByteArray("empty", Bytes());
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetByteArray("appWindowGeometry", Bytes { 1 }), AllByteValues());
                EXPECT_EQ(s.GetByteArray("empty", Bytes { 1 }), Bytes());
            } },
        RoundTrip { "Keys",
            [](ISettingsManager& s) {
                s.SetInt("Usage/UPDATE_FIRST_SHOW", 1);
                s.SetInt("Группа/ключ", 2);
                // QSettings uses the section General for keys that have no group, so a group that
                // really bears this name must be kept apart and still be found under its full key.
                s.SetInt("General/key", 3);
                // The space, equals sign, semicolon and hash belong to the key here. If they were
                // written unescaped, the line would be split in the wrong place when read.
                s.SetInt("with space/a=b;c#d", 4);
                s.SetInt("dont_show_file_merge_tooltip", 5);
            },
            [](const ISettingsManager& s) {
                EXPECT_EQ(s.GetInt("Usage/UPDATE_FIRST_SHOW", 0), 1);
                EXPECT_EQ(s.GetInt("Группа/ключ", 0), 2);
                EXPECT_EQ(s.GetInt("General/key", 0), 3);
                EXPECT_EQ(s.GetInt("with space/a=b;c#d", 0), 4);
                EXPECT_EQ(s.GetInt("dont_show_file_merge_tooltip", 0), 5);
                EXPECT_EQ(s.GetInt("usage/update_first_show", 0), 0) << "keys are case-sensitive";
            } }),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AbsentOrMistypedValuesGiveTheDefault)
{
    SettingsManager settings(m_path);
    // The same missing key is asked for with both defaults, so a getter that returned a fixed
    // value would fail one of the two checks.
    EXPECT_FALSE(settings.GetBool("never", false));
    EXPECT_TRUE(settings.GetBool("never", true));
    EXPECT_EQ(settings.GetString("never", "unknown"), "unknown");
    EXPECT_EQ(settings.GetByteArray("never", Bytes { 7 }), Bytes { 7 });
    EXPECT_FALSE(settings.Contains("never"));

    settings.SetString("word", "maybe");
    settings.SetDouble("fraction", 2.5);
    EXPECT_EQ(settings.GetInt("word", -1), -1);
    EXPECT_EQ(settings.GetInt64("word", -1), -1);
    EXPECT_EQ(settings.GetDouble("word", -1), -1);
    // Both defaults are tried because a plain QVariant conversion would turn the word maybe into
    // true: it takes non-empty text other than 0 and false as true. The getter must reject such a
    // word and hand back the default.
    EXPECT_TRUE(settings.GetBool("word", true));
    EXPECT_FALSE(settings.GetBool("word", false));
    EXPECT_EQ(settings.GetInt("fraction", -1), -1) << "a fraction is not an int";
    // The other direction does convert: a stored number can be read as text, so 2.5 gives its
    // digits and not the default.
    EXPECT_EQ(settings.GetString("fraction", ""), "2.5");

    // A key-less write is refused instead of landing somewhere unexpected.
    settings.SetInt("", 5);
    EXPECT_EQ(settings.GetInt("", 0), 0);
    EXPECT_FALSE(settings.Contains(""));
}

// A value the type cannot hold (a hand edit, a number past the type's range) gives the default,
// and the log says which key and what it held, once.
TEST_F(SettingsFile, AnUnreadableValueThatGivesTheDefaultIsLogged)
{
    // cores has twenty digits and exceeds even a 64-bit integer, while volume and shown hold words
    // where a double and a bool are asked for. fine is the control that converts, and absent is
    // not in the file at all.
    WriteFile(m_path, "[General]\ncores=99999999999999999999\nvolume=loud\nshown=perhaps\nfine=3\n");
    SettingsManager settings(m_path);
    // Declared after the manager, so what it collects comes from the reads below and not from
    // opening the file.
    WarningSink warnings;
    EXPECT_EQ(settings.GetInt("cores", 2), 2);
    // Asked a second time on purpose: the default must come back again, but without a second log
    // entry.
    EXPECT_EQ(settings.GetInt("cores", 2), 2);
    EXPECT_EQ(settings.GetDouble("volume", 0.5), 0.5);
    EXPECT_TRUE(settings.GetBool("shown", true));
    EXPECT_EQ(settings.GetInt("fine", 0), 3);
    EXPECT_EQ(settings.GetInt("absent", 7), 7);
    const std::string text = warnings.Text();
    EXPECT_NE(text.find("Setting cores"), std::string::npos) << text;
    EXPECT_NE(text.find("99999999999999999999"), std::string::npos) << text;
    EXPECT_NE(text.find("Setting volume"), std::string::npos) << text;
    EXPECT_NE(text.find("Setting shown"), std::string::npos) << text;
    // Looks again from one past the first hit, and finding nothing means the key was reported a
    // single time. The check that the first hit exists comes earlier, since npos + 1 wraps to 0
    // and would make this one pass on an empty log.
    EXPECT_EQ(text.find("Setting cores", text.find("Setting cores") + 1), std::string::npos) << "once: " << text;
    // Neither a value that converts nor a missing key is worth a warning. The bare words are
    // searched for, so they must not turn up in any message.
    EXPECT_EQ(text.find("fine"), std::string::npos) << text;
    EXPECT_EQ(text.find("absent"), std::string::npos) << text;
}

TEST_F(SettingsFile, WrittenToTheFileAtOnce)
{
    SettingsManager settings(m_path);
    settings.SetInt("Group/count", 12);
    settings.SetString("locale", "de");
    settings.SetDouble("ratio", 0.1);
    // What another process would read now, while this manager still lives.
    const QByteArray text = ReadFile(m_path);
    // The text is matched with its section header and its line end: a bare count=12 would also be
    // found in count=120. In the same way ratio=0.1 with the line end rules out a longer form such
    // as 0.10000000000000001.
    EXPECT_TRUE(text.contains("[Group]\ncount=12\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("locale=de\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("ratio=0.1\n")) << text.toStdString();
    // The lock stands beside the file only during a write. One left behind would be in the way of
    // the next writer.
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral(".lock")));
}

// The file's inode and change time: a file replaced by a new one differs in one or the other.
std::pair<ino_t, long long> FileIdentity(const QString& path)
{
    struct stat status { };
    // A file that cannot be examined gives a pair of zeros. The caller has to rule that out,
    // because two missing files would compare as equal.
    if (::stat(path.toLocal8Bit().constData(), &status) != 0) {
        return { 0, 0 };
    }
    // The inode alone is not enough, since a file system may give the number of a deleted file to
    // the next one. The change time is joined into nanoseconds, seconds times 1000000000 plus the
    // rest, which needs a 64-bit type.
    return { status.st_ino, status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec };
}

// Every write is synced to the disk, and a start writes many keys it already holds (read back as
// text after a restart): a value that is already there costs no rewrite of the file.
TEST_F(SettingsFile, WritingTheValueAKeyHoldsLeavesTheFileAlone)
{
    {
        SettingsManager settings(m_path);
        settings.SetString("locale", "de");
        settings.SetInt("Group/count", 12);
        settings.SetBool("autoUpdate", true);
        settings.SetInt64("total", 7);
    }
    const auto written = FileIdentity(m_path);
    // Without this, a file that was never written would have the same identity before and after,
    // and the comparison below would prove nothing.
    ASSERT_NE(written.first, ino_t(0));
    SettingsManager restarted(m_path);
    restarted.SetString("locale", "de");
    restarted.SetInt("Group/count", 12);
    restarted.SetBool("autoUpdate", true);
    restarted.SetInt64("total", 7);
    // Set again within the same manager: the earlier call compared 12 with the text read from the
    // file, this one with whatever state that call left.
    restarted.SetInt("Group/count", 12);
    EXPECT_EQ(FileIdentity(m_path), written) << "the file was written again with what it held";

    restarted.SetInt("Group/count", 13);
    // The counterpart to the check above: a real change must show in the identity, or an unchanged
    // identity would say nothing about writes.
    EXPECT_NE(FileIdentity(m_path), written);
    restarted.SetString("empty", "");
    EXPECT_TRUE(ReadFile(m_path).contains("empty=")) << "a new key is written even when its value is empty";
    SettingsManager later(m_path);
    EXPECT_EQ(later.GetInt("Group/count", 0), 13);
    EXPECT_EQ(later.GetString("locale", ""), "de");
    EXPECT_TRUE(later.GetBool("autoUpdate", false));
}

TEST_F(SettingsFile, TwoManagersOnOneFileSeeEachOtherAfterSyncAndLoseNothing)
{
    SettingsManager first(m_path);
    SettingsManager second(m_path);
    first.SetInt("a", 1);
    // second was made before a was written, so Sync is what is relied on to bring the key in from
    // the file.
    second.Sync();
    EXPECT_EQ(second.GetInt("a", 0), 1);

    // No Sync stands between these two writes, so first has not been told of b when it writes c.
    // Its write must merge with what the file holds; writing only its own view would wipe out b.
    second.SetInt("b", 2);
    first.SetInt("c", 3);
    first.Sync();
    second.Sync();
    for (const SettingsManager* settings : { &first, &second }) {
        EXPECT_EQ(settings->GetInt("a", 0), 1);
        EXPECT_EQ(settings->GetInt("b", 0), 2);
        EXPECT_EQ(settings->GetInt("c", 0), 3);
    }

    first.Remove("b");
    // A removal has to travel too. Sync must drop a key that has gone from the file and not hold
    // on to the copy it read before.
    second.Sync();
    EXPECT_FALSE(second.Contains("b"));
}

TEST_F(SettingsFile, Groups)
{
    SettingsManager settings(m_path);
    settings.SetInt("top", 0);
    settings.SetInt("Presets/history", 1);
    settings.SetInt("Presets/Video/last", 2);
    settings.SetInt("Presets/Audio/last", 3);
    settings.SetInt("Presets/Audio/Deep/x", 4);
    settings.SetInt("Папка/ключ", 5);

    // Both lookups go one level down and return bare names. Presets holds history directly,
    // whereas Presets/Video/last shows up only as the subgroup Video. Where two names are
    // expected, the order is left open.
    EXPECT_THAT(settings.GetGroupKeys("Presets"), ElementsAre("history"));
    EXPECT_THAT(settings.GetSubgroups("Presets"), UnorderedElementsAre("Video", "Audio"));
    EXPECT_THAT(settings.GetSubgroups("Presets/Audio"), ElementsAre("Deep"));
    // The empty name stands for the top level: keys without a slash, and the first part of those
    // that have one.
    EXPECT_THAT(settings.GetGroupKeys(""), ElementsAre("top"));
    EXPECT_THAT(settings.GetSubgroups(""), UnorderedElementsAre("Presets", "Папка"));
    EXPECT_THAT(settings.GetGroupKeys("Папка"), ElementsAre("ключ"));
    EXPECT_TRUE(settings.GetGroupKeys("Missing").empty());

    EXPECT_TRUE(settings.ContainsGroup("Presets"));
    EXPECT_TRUE(settings.ContainsGroup("Presets/Audio/Deep"));
    EXPECT_FALSE(settings.ContainsGroup("Presets/history")) << "a key is not a group";
    EXPECT_FALSE(settings.ContainsGroup("Missing"));

    // A group exists only through its keys. Deep held nothing but x, so the group goes with it.
    settings.Remove("Presets/Audio/Deep/x");
    EXPECT_FALSE(settings.ContainsGroup("Presets/Audio/Deep"));
    // Reading a group leaves later full-key reads unaffected.
    EXPECT_EQ(settings.GetInt("Presets/history", 0), 1);
}

TEST_F(SettingsFile, ObserversHearEveryWriteWithThePreviousValue)
{
    SettingsManager settings(m_path);
    MockObserver observer;
    MockObserver removed;
    // Registered twice, yet the expectations below allow one call for each write, so a repeated
    // registration must not lead to double calls. A null observer has to be ignored in the same
    // way, as the writes below would otherwise call through it.
    settings.RegisterObserver(&observer);
    settings.RegisterObserver(&observer);
    settings.RegisterObserver(nullptr);
    settings.RegisterObserver(&removed);
    settings.UnregisterObserver(&removed);

    {
        ::testing::InSequence order;
        // gmock needs expectations to be set before the calls. The sequence also fixes their
        // order, which ties each previous value to the right write. The second entry shows that
        // writing 5 over 5 still tells observers, with 5 as the previous value, although the file
        // need not change for it.
        EXPECT_CALL(observer, OnIntChanged("count", 5, Eq(boost::optional<int>())));
        EXPECT_CALL(observer, OnIntChanged("count", 5, Eq(boost::optional<int>(5))));
        EXPECT_CALL(observer, OnBoolChanged("autoUpdate", true, Eq(boost::optional<bool>())));
        EXPECT_CALL(observer, OnStringChanged("locale", "fr", Eq(boost::optional<std::string>())));
        EXPECT_CALL(observer, OnStringChanged("locale", "de", Eq(boost::optional<std::string>("fr"))));
        EXPECT_CALL(observer, OnByteArrayChanged("geometry", Bytes { 1, 2 }, Eq(boost::optional<Bytes>())));
        EXPECT_CALL(observer, OnInt64Changed("total", 7, Eq(boost::optional<std::int64_t>())));
        EXPECT_CALL(observer, OnDoubleChanged("ratio", 0.5, Eq(boost::optional<double>())));
        // A previous value of another type that does not convert counts as none.
        EXPECT_CALL(observer, OnIntChanged("locale", 3, Eq(boost::optional<int>())));
    }
    // The zero must be spelled out: with no expectation on this method, a call to the unregistered
    // observer would only print a warning.
    EXPECT_CALL(removed, OnIntChanged(_, _, _)).Times(0);

    settings.SetInt("count", 5);
    settings.SetInt("count", 5);
    settings.SetBool("autoUpdate", true);
    settings.SetString("locale", "fr");
    settings.SetString("locale", "de");
    settings.SetByteArray("geometry", Bytes { 1, 2 });
    settings.SetInt64("total", 7);
    settings.SetDouble("ratio", 0.5);
    settings.SetInt("locale", 3);

    settings.UnregisterObserver(&observer);
    // A count of 6 matches none of the expectations above, so a call after unregistering would
    // fail the test.
    settings.SetInt("count", 6);
}

TEST_F(SettingsFile, ObserverMayUnregisterWhileBeingTold)
{
    SettingsManager settings(m_path);
    MockObserver first;
    MockObserver second;
    settings.RegisterObserver(&first);
    settings.RegisterObserver(&second);
    // The callback changes the list of observers while the manager is working through it, and
    // calls back into the manager as well. That must neither deadlock nor make the manager skip
    // second. WillOnce allows first a single call, so the later write of false must not reach it.
    EXPECT_CALL(first, OnBoolChanged("flag", true, _)).WillOnce([&](auto&&...) {
        settings.UnregisterObserver(&first);
        EXPECT_TRUE(settings.GetBool("flag", false)) << "stored before observers are told";
    });
    // Hears both writes: the one during which first leaves the list, and the one after it.
    EXPECT_CALL(second, OnBoolChanged("flag", _, _)).Times(2);
    settings.SetBool("flag", true);
    settings.SetBool("flag", false);
}

TEST_F(SettingsFile, DamagedFileGivesDefaultsAndIsKeptAside)
{
    // The section header lacks its closing bracket and the typed value its closing parenthesis.
    // The doubled backslashes put the escapes into the file as text, not as zero bytes.
    const QByteArray damaged("[General\nautoUpdate=false\n[Presets]\nhistory=@Variant(\\0\\0\\0\\x7f\n");
    WriteFile(m_path, damaged);
    // Has to be in place before the manager, since the damage may already be reported from the
    // constructor.
    WarningSink warnings;

    SettingsManager settings(m_path);
    // The file does have a readable line that says false. The default of true must win all the
    // same, because a damaged file is given up as a whole and not mined for usable lines.
    EXPECT_TRUE(settings.GetBool("autoUpdate", true));
    EXPECT_THAT(warnings.Text(), ::testing::HasSubstr("is damaged"));
    EXPECT_EQ(ReadFile(m_path + QStringLiteral(".damaged")), damaged);

    settings.SetInt("count", 1);
    EXPECT_EQ(SettingsManager(m_path).GetInt("count", 0), 1);
    EXPECT_EQ(ReadFile(m_path + QStringLiteral(".damaged")), damaged) << "the kept copy is never written over";

    // A second damaged file is kept beside the first.
    WriteFile(m_path, "[broken");
    SettingsManager again(m_path);
    // The plain .damaged name is already taken by the first file, so the second gets a number and
    // both copies survive.
    EXPECT_EQ(ReadFile(m_path + QStringLiteral(".damaged.1")), QByteArray("[broken"));
}

// Files that are no settings of the program: each is kept aside, the manager starts from
// defaults, the user is told once, and later writes go to a clean file without false warnings.
struct UnusableFile {
    const char* name;
    // A function and not the bytes themselves, so the content, over 6 MB in one case, is built
    // only when its case runs and not when the table is set up.
    std::function<QByteArray()> content;
};

class UnusableSettingsFile : public SettingsFile, public ::testing::WithParamInterface<UnusableFile> { };

TEST_P(UnusableSettingsFile, IsKeptAsideWithOneNoticeAndDefaults)
{
    const QByteArray content = GetParam().content();
    WriteFile(m_path, content);
    // Throws away notices left by earlier tests in the same process. It has to come before the
    // manager is made, or the notice this test waits for would be lost.
    SettingsManager::TakeDamagedFiles();
    WarningSink warnings;

    SettingsManager settings(m_path);
    EXPECT_EQ(settings.GetInt("General/count", 7), 7);
    EXPECT_TRUE(settings.GetGroupKeys("").empty()) << "nothing of the file is taken for keys";
    const auto notices = SettingsManager::TakeDamagedFiles();
    // Must be an ASSERT: calling front() on an empty list is undefined, so the test has to end
    // here if no notice came.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().path, m_path);
    EXPECT_EQ(notices.front().keptAs, m_path + QStringLiteral(".damaged"));
    EXPECT_EQ(ReadFile(m_path + QStringLiteral(".damaged")), content);

    settings.SetInt("count", 1);
    settings.SetString("name", "clip");
    EXPECT_THAT(warnings.Text(), ::testing::Not(::testing::HasSubstr("could not be written")));
    const QByteArray written = ReadFile(m_path);
    // A header and two short lines, such as count=1 and name=clip, come to about 30 bytes. Had the
    // random or the oversized content been carried over, the file would be far past 100.
    EXPECT_LT(written.size(), 100) << "only what was written since";
    SettingsManager later(m_path);
    EXPECT_EQ(later.GetInt("count", 0), 1);
    EXPECT_TRUE(SettingsManager::TakeDamagedFiles().empty()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Settings, UnusableSettingsFile,
    ::testing::Values(UnusableFile { "RandomBytes",
                          [] {
                              // Random bytes that QSettings would read as a few odd keys.
                              QByteArray bytes;
                              // The fixed start value gives the same 4000 bytes in each run, so a
                              // failure can be repeated. Unsigned arithmetic wraps by definition,
                              // and the byte is taken from bits 16 to 23 because the low bits of
                              // such a generator repeat in short cycles.
                              unsigned state = 12345;
                              for (int i = 0; i < 4000; ++i) {
                                  state = state * 1103515245u + 12345u;
                                  bytes.append(char((state >> 16) & 0xff));
                              }
                              return bytes;
                          } },
        UnusableFile { "Empty", [] { return QByteArray(); } },
        UnusableFile { "ControlCharacters", [] { return QByteArray("[General]\ncount=\x01\x02\x03\n"); } },
        UnusableFile { "NotKeysAndValues", [] { return QByteArray("[General]\ncount=4\nthis is no setting\n"); } },
        UnusableFile { "FarTooLarge",
            [] {
                // Well-formed, but past any file the program writes: reading it would stall the start.
                QByteArray bytes("[General]\n");
                // The loop ends by size, at 6291456 bytes or just over, and not by the counter. i
                // only makes the keys differ: key0, key1 and so on.
                for (int i = 0; bytes.size() < 6 * 1024 * 1024; ++i) {
                    bytes += "key" + QByteArray::number(i) + "=some value of the key\n";
                }
                return bytes;
            } }),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return std::string(info.param.name); });

// What stands at a settings path and is no regular file. Opening a named pipe waits for good for
// a writer, a device gives endless bytes: each is kept aside under its own kind, never opened, and
// the manager starts from defaults and writes a file of its own. Each case makes the thing and
// checks what was kept.
struct NotAFile {
    const char* name;
    std::function<void(const QString& path)> make;
    std::function<void(const QString& kept)> check;
};

class NotAFileSettings : public SettingsFile, public ::testing::WithParamInterface<NotAFile> { };

namespace {

// lstat does not follow links, so a link is reported as a link and not as the thing it leads to.
// It opens nothing either, so a pipe cannot block it. The result 0, for a path with nothing there,
// matches none of the kinds the tests compare with.
mode_t KindAt(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Runs what may block in a thread of its own: a manager that waits on what it opened would hang
// the whole test program, so this one ends instead, and says why.
template <class Work> void WithinAMinute(const char* what, Work work)
{
    // The thread is detached, so neither side can count on outliving the other. The shared pointer
    // keeps the promise alive until both are done with it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work]() mutable {
        // The promise is fulfilled only after the work has returned, and the caller waits for
        // that. This is what lets the tests capture this in their lambdas: the fixture cannot go
        // away under a thread that is still working.
        work();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return within a minute: it waits on what it opened\n", what);
        // Ends the process without running destructors or exit handlers, which could themselves
        // wait on the thread that is still stuck.
        std::_Exit(1);
    }
}

int MakeSocketAt(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // bind creates the socket's entry in the file system at this path. sun_path is a small fixed
    // array, so at most its size less one is copied, and the zero from the initialised struct
    // still ends the name. A longer path would be cut and bind somewhere else.
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    return fd;
}

} // namespace

TEST_P(NotAFileSettings, IsKeptAsideUnopenedWithOneNoticeAndDefaults)
{
    // Neither mkfifo nor linking creates missing folders, so the parent must exist before the case
    // puts its thing at the path.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    GetParam().make(m_path);
    SettingsManager::TakeDamagedFiles();
    SettingsManager::TakeUnwritableFiles();
    WarningSink warnings;

    // Construction, a read and a write all run under the time limit, since each of them could be
    // the one that opens the path. The manager is also destroyed in there, so the checks below see
    // the final state on disk.
    WithinAMinute("Making the manager", [this] {
        SettingsManager settings(m_path);
        EXPECT_EQ(settings.GetInt("count", 7), 7);
        settings.SetInt("count", 1);
    });
    const auto notices = SettingsManager::TakeDamagedFiles();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().path, m_path);
    EXPECT_EQ(notices.front().keptAs, m_path + QStringLiteral(".damaged"));
    EXPECT_THAT(warnings.Text(), ::testing::HasSubstr("not a settings file"));
    GetParam().check(m_path + QStringLiteral(".damaged"));
    EXPECT_EQ(KindAt(m_path), mode_t(S_IFREG)) << "the values went to a file of their own";
    EXPECT_EQ(SettingsManager(m_path).GetInt("count", 0), 1);
    EXPECT_TRUE(SettingsManager::TakeDamagedFiles().empty()) << "told once";
    // Moving the thing aside cleared the path and the write went through, so there must be no
    // complaint about an unwritable file on top of the damage notice.
    EXPECT_TRUE(SettingsManager::TakeUnwritableFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, NotAFileSettings,
    ::testing::Values(
        NotAFile { "NamedPipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0); },
            [](const QString& kept) { EXPECT_EQ(KindAt(kept), mode_t(S_IFIFO)); } },
        NotAFile { "Folder",
            [](const QString& path) {
                ASSERT_TRUE(QDir().mkpath(path));
                // Something inside the folder shows whether it was moved whole; an empty folder of
                // the right name could just as well have been newly made.
                WriteFile(path + QStringLiteral("/inside.txt"), "kept");
            },
            [](const QString& kept) {
                EXPECT_EQ(ReadFile(kept + QStringLiteral("/inside.txt")), QByteArray("kept"));
            } },
        NotAFile { "LinkToDevice",
            [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
            [](const QString& kept) {
                EXPECT_EQ(KindAt(kept), mode_t(S_IFLNK)) << "the link itself is kept, not what it leads to";
                EXPECT_EQ(QFile::symLinkTarget(kept), QStringLiteral("/dev/zero"));
            } },
        NotAFile { "LinkToNamedPipe",
            [](const QString& path) {
                // The target is given as an absolute path, so the link leads to the same pipe
                // under whatever name it is kept.
                const QString pipe = QFileInfo(path).absolutePath() + QStringLiteral("/elsewhere.fifo");
                ASSERT_EQ(::mkfifo(QFile::encodeName(pipe), 0600), 0);
                ASSERT_TRUE(QFile::link(pipe, path));
            },
            [](const QString& kept) {
                EXPECT_EQ(KindAt(kept), mode_t(S_IFLNK));
                // Looks up the target by its old path. Had the pipe been moved or deleted in place
                // of the link, the kind here would be 0.
                EXPECT_EQ(KindAt(QFile::symLinkTarget(kept)), mode_t(S_IFIFO)) << "what it leads to is untouched";
            } },
        NotAFile { "Socket", [](const QString& path) { MakeSocketAt(path); },
            [](const QString& kept) { EXPECT_EQ(KindAt(kept), mode_t(S_IFSOCK)); } }),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

// A named pipe that cannot be moved (its folder is read-only) is still never opened: the values
// last as long as the process, and the user hears that they cannot be kept.
TEST_F(SettingsFile, ANamedPipeThatCannotBeMovedIsNeverOpened)
{
    // Root may write to a folder whatever its permissions say, so the pipe could be moved after
    // all and the case under test would not arise.
    if (Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_path), 0600), 0);
    // Renaming an entry takes write permission on the folder, not on the entry itself. The execute
    // bit stays, because without it the names inside could not be reached and the pipe would not
    // even be recognised.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    SettingsManager::TakeDamagedFiles();
    SettingsManager::TakeUnwritableFiles();
    WithinAMinute("Making the manager", [this] {
        SettingsManager settings(m_path);
        settings.SetInt("count", 3);
        EXPECT_EQ(settings.GetInt("count", 0), 3) << "kept for this run";
    });
    // Write permission comes back before the checks, as a failed ASSERT leaves the test early and
    // QTemporaryDir could then not delete what is in the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto damaged = SettingsManager::TakeDamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    // An empty keptAs is how the notice says that nothing was moved.
    EXPECT_TRUE(damaged.front().keptAs.isEmpty());
    // The two lists are separate: the same path is reported once as damaged and once more as a
    // place where values cannot be kept.
    EXPECT_EQ(SettingsManager::TakeUnwritableFiles().size(), 1u);
    EXPECT_EQ(KindAt(m_path), mode_t(S_IFIFO)) << "left where it is";
}

// QSettings reads a lock file it finds before it writes: a named pipe there would stop the first
// write for good.
TEST_F(SettingsFile, ANamedPipeWhereTheLockGoesDoesNotStopAWrite)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_path + QStringLiteral(".lock")), 0600), 0);
    // Making the manager and its first write both fall under the time limit. The read below goes
    // through a new manager, so the value must have reached the file despite the pipe.
    WithinAMinute("A write", [this] { SettingsManager(m_path).SetInt("count", 2); });
    EXPECT_EQ(SettingsManager(m_path).GetInt("count", 0), 2);
}

// A named pipe put in the file's place while the program runs (by another program of the user) is
// not waited on either: the next write moves it aside and keeps every value.
TEST_F(SettingsFile, ANamedPipePutInThePlaceOfTheFileMeanwhileDoesNotStopAWrite)
{
    SettingsManager::TakeDamagedFiles();
    WithinAMinute("Writing past a named pipe", [this] {
        SettingsManager settings(m_path);
        settings.SetInt("count", 1);
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_path), 0600), 0);
        // The file with count has been deleted and the pipe holds no old content to merge with.
        // count can therefore only come from the manager's memory, and this write must put both
        // keys into the new file.
        settings.SetInt("other", 2);
    });
    EXPECT_EQ(KindAt(m_path + QStringLiteral(".damaged")), mode_t(S_IFIFO));
    SettingsManager later(m_path);
    EXPECT_EQ(later.GetInt("count", 0), 1);
    EXPECT_EQ(later.GetInt("other", 0), 2);
    EXPECT_EQ(SettingsManager::TakeDamagedFiles().size(), 1u);
}

// Settings that cannot be written are told once per run, with the folder that is in the way.
TEST_F(SettingsFile, AFileThatCannotBeWrittenIsToldOnceWithTheFolderInTheWay)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // Occupies the folder's name with a plain file, so the folder cannot be created. Unlike a
    // permission, this holds for root too.
    WriteFile(folder, "a file where the folder should be");
    SettingsManager::TakeUnwritableFiles();
    SettingsManager::TakeDamagedFiles();
    int calls = 0;
    SettingsManager::SetNoticeListener([&calls] { ++calls; });
    {
        SettingsManager settings(m_path);
        settings.SetInt("count", 1);
        settings.SetInt("count", 2);
        EXPECT_EQ(settings.GetInt("count", 0), 2) << "kept for this run";
    }
    // A second manager on the same path fails as well but must add neither a notice nor a call:
    // once means once for the process, not for each manager.
    SettingsManager(m_path).SetInt("count", 3);
    // The listener refers to the local variable calls, so it must be cleared before this test
    // ends. It is done ahead of the ASSERT below, which could leave the function early.
    SettingsManager::SetNoticeListener({});
    const auto unwritable = SettingsManager::TakeUnwritableFiles();
    ASSERT_EQ(unwritable.size(), 1u);
    EXPECT_EQ(unwritable.front().path, m_path);
    EXPECT_EQ(unwritable.front().folder, folder);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SettingsManager::TakeDamagedFiles().empty()) << "nothing was damaged";
}

TEST_F(SettingsFile, AHandWrittenFileIsTakenAsItIs)
{
    // Gathers what editors and people put into such files: a UTF-8 byte order mark, both kinds of
    // line end, both comment signs, spaces around the equals sign, and a value continued on the
    // next line after a backslash. The check for damage must accept all of it.
    const QByteArray content("\xef\xbb\xbf; my settings\r\n[General]\r\ncount = 4\r\n\r\n# more\n"
                             "name=caf\xc3\xa9 \\\n  continued\n[Other]\nflag=true\n");
    WriteFile(m_path, content);
    SettingsManager::TakeDamagedFiles();
    SettingsManager settings(m_path);
    // Getting 4 shows that the byte order mark did not hide the section and that neither the space
    // nor the carriage return became part of the number.
    EXPECT_EQ(settings.GetInt("count", 0), 4);
    EXPECT_TRUE(settings.GetBool("Other/flag", false));
    EXPECT_TRUE(SettingsManager::TakeDamagedFiles().empty());
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral(".damaged")));
}

TEST_F(SettingsFile, OnlyAWriteThatFailsIsLoggedAndTheValueLandsWhenTheFolderIsBack)
{
    SettingsManager settings(m_path);
    settings.SetInt("count", 1);
    WarningSink warnings;
    // A file where the folder was: no write can land, whoever runs the test.
    const QString folder = QFileInfo(m_path).absolutePath();
    // Takes the folder away under a manager that is still alive and has already written to it
    // once.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    WriteFile(folder, "in the way");
    // Two failing writes in a row, of which only the first may be logged. The values stay in
    // memory, with 3 as the latest.
    settings.SetInt("count", 2);
    settings.SetInt("count", 3);
    const std::string failing = warnings.Text();
    size_t count = 0;
    // Counts the hits by restarting the search one past the last one, until nothing more is found.
    for (size_t at = failing.find("could not be written"); at != std::string::npos;
         at = failing.find("could not be written", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << failing;

    // The plain file has to go first, since a folder cannot be created under a name that is taken.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Writes a different key on purpose. The 3 from the failed write is expected in the file
    // afterwards, so a write that succeeds must also bring along what earlier ones could not
    // store.
    settings.SetInt("other", 4);
    EXPECT_EQ(warnings.Text(), failing) << "a write that lands is no failure";
    SettingsManager later(m_path);
    EXPECT_EQ(later.GetInt("count", 0), 3) << "the values written meanwhile are not lost";
    EXPECT_EQ(later.GetInt("other", 0), 4);
}

TEST_F(SettingsFile, RemovingTheLastKeyLeavesNoEmptyFileToBeTakenForDamage)
{
    {
        SettingsManager settings(m_path);
        settings.SetInt("count", 1);
        // An empty file is treated as damaged, as the Empty case above shows. Whatever this
        // removal leaves at the path must therefore be something the next manager accepts.
        settings.Remove("count");
    }
    // Drained after the first manager is gone, so only a notice caused by the next one can make
    // the check fail.
    SettingsManager::TakeDamagedFiles();
    SettingsManager again(m_path);
    EXPECT_TRUE(SettingsManager::TakeDamagedFiles().empty());
}

TEST_F(SettingsFile, UnreadableFileGivesDefaultsAndIsKeptAside)
{
    // Root can read a file without any read permission, so the value 4 would be found and the test
    // would fail for the wrong reason.
    if (Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    WriteFile(m_path, "[General]\ncount=4\n");
    // An empty set of permissions: the owner may neither read nor write the file. Moving it still
    // works, because that depends on the folder.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::Permissions()));
    SettingsManager settings(m_path);
    EXPECT_EQ(settings.GetInt("count", 9), 9);
    // The unreadable file must be out of the way by now, so that this value lands in a new one
    // that the next manager can read.
    settings.SetInt("count", 5);
    EXPECT_TRUE(QFileInfo::exists(m_path + QStringLiteral(".damaged")));
    EXPECT_EQ(SettingsManager(m_path).GetInt("count", 0), 5);
}

TEST_F(SettingsFile, WritesFromSeveralThreadsAllLand)
{
    SettingsManager settings(m_path);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. settings can
        // be taken by reference, since the threads are joined before it is destroyed.
        writers.emplace_back([&settings, t]() {
            for (int i = 0; i < 25; ++i) {
                // Each thread writes 25 keys of its own group, so a lost update shows as a missing
                // key and not as a value someone else replaced. The read straight after must find
                // the thread's own value, whatever the other three are writing.
                settings.SetInt("thread" + std::to_string(t) + "/value" + std::to_string(i), i);
                EXPECT_EQ(settings.GetInt("thread" + std::to_string(t) + "/value" + std::to_string(i), -1), i);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // Made only after the joins, so it finds the final file. 25 keys in each of the 4 groups means
    // that none of the 100 writes was lost.
    SettingsManager reader(m_path);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(reader.GetGroupKeys("thread" + std::to_string(t)).size(), 25u);
    }
}

// The five managers of the program, each on a file of its own in the user's configuration.
TEST(SettingsManagers, EachKeepsItsOwnFileInTheUserConfiguration)
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/MediaOstrel");
    // A file left from an earlier run would satisfy the existence checks without any write. The
    // folder is removed before the managers are made, so they start from nothing.
    QDir(folder).removeRecursively();

    auto application = std::make_shared<ApplicationSettingsManager>(nullptr);
    auto product = std::make_shared<ProductSettingsManager>(nullptr, application);
    auto user = std::make_shared<UserSettingsManager>(nullptr, product);
    auto mail = std::make_shared<MailSettingsManager>();
    auto installer = std::make_shared<InstallerSettingsManager>(nullptr);
    // These are bare pointers, valid only as long as the shared pointers above hold the managers.
    // The order of the list fixes the numbers used below.
    const std::vector<std::pair<ISettingsManager*, QString>> managers
        = { { application.get(), "Application.ini" }, { product.get(), "Product.ini" }, { user.get(), "User.ini" },
              { mail.get(), "Mail.ini" }, { installer.get(), "Installer.ini" } };

    int n = 0;
    for (const auto& [manager, file] : managers) {
        // The same key gets a different number in each manager, 1 to 5. Two managers sharing one
        // file would overwrite each other, and the second loop would then read the wrong number.
        manager->SetInt("which", ++n);
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + file)) << file.toStdString();
    }
    // Reading begins only after all five have written, since a clash shows no earlier. The counter
    // restarts so that the numbers match the list again.
    n = 0;
    for (const auto& [manager, file] : managers) {
        EXPECT_EQ(manager->GetInt("which", 0), ++n) << file.toStdString();
    }
    // A restart reads them back.
    EXPECT_EQ(ProductSettingsManager(nullptr, nullptr).GetInt("which", 0), 2);
    // 5 is the installer's place in the list, as 2 is the product's, so reordering the list
    // changes both expectations.
    EXPECT_EQ(InstallerSettingsManager(nullptr).GetInt("which", 0), 5);
}
