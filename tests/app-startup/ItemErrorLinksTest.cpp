/*
 * Checks that the error text of a file-list item holds filled-in links for its status. Each case
 * builds an application, gives it a links manager whose addresses end in the key's number, puts an
 * item into a failed state, and searches the text from GetItemErrorMessage for those addresses.
 * The last test asks for the text without building an application.
 */
#include "FileList/ItemErrorMessage.h"
#include "OstrelApplication.h"

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

using namespace Zelmar;

namespace {

// Every link resolves to an address that names its key, so a text shows which link it holds.
class NumberedLinks : public App::ILinksManager {
public:
    QString GetUrl(const QString& key) override { return QStringLiteral("https://links.example.org/") + key; }
    QString GetUrl(URLKeys key) override
    {
        return QStringLiteral("https://links.example.org/%1").arg(static_cast<int>(key));
    }
    QString GenerateUrl(const QString& key, QMap<QString, QString>) override { return GetUrl(key); }
    bool OpenUrl(const QString&) const override { return false; }
    bool OpenUrl(URLKeys) const override { return false; }
};

// The \1 repeats the quote that opened the attribute, so the address must end right after the
// number: a pattern for key 1 does not match the address of key 12.
QRegularExpression Href(URLKeys key)
{
    return QRegularExpression(
        QStringLiteral("href=([\"'])https://links\\.example\\.org/%1\\1").arg(static_cast<int>(key)));
}

struct LinkCase {
    const char* name;
    DataItemStatus status;
    // 0 attaches no processing error, so the item has its status alone.
    int errorCode;
    // Links the text must hold; the test does not reject further ones.
    std::vector<URLKeys> links;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LinkCase& value, std::ostream* os)
{
    *os << value.name;
}

class ItemErrorLinksTest : public ::testing::TestWithParam<LinkCase> {
protected:
    // Qt keeps using argc and argv while the application exists, so they belong to the fixture,
    // which outlives the application local to the test.
    int argc = 1;
    char name[16] = "MediaOstrel";
    char* argv[2] = { name, nullptr };
    TranscoderModel model;
};

} // namespace

TEST_P(ItemErrorLinksTest, TheRowTextLinksToTheAddressOfItsLink)
{
    OstrelApplication application(argc, argv, model);
    application.SetLinksManager(std::make_shared<NumberedLinks>());

    const LinkCase& param = GetParam();
    auto item = std::make_shared<DataItem>(ioPath("/media/clip.mp4"), nullptr);
    item->SetStatus(param.status);
    if (param.errorCode != 0) {
        item->SetProcessingError(Proc::ProcessingError(param.errorCode, "failed"));
    }
    const QString text = GetItemErrorMessage(item);
    // Stops here on an empty text, which would pass the next check without proving anything.
    ASSERT_FALSE(text.isEmpty());
    // Matches a quote followed at once by the same quote, that is an href with no address.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("href=([\"'])\\1")))) << text.toStdString();
    for (URLKeys key : param.links) {
        EXPECT_TRUE(text.contains(Href(key))) << text.toStdString();
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Statuses, ItemErrorLinksTest,
    ::testing::Values(LinkCase { "CannotOpen", DataItemStatusCannotOpen, 0,
                          { URLKeys::BAD_CODECS_PAGE_URL_other, URLKeys::CONTACT_SUPPORT_URL_menu } },
        LinkCase { "UnknownConversionError", DataItemStatusFailed, 12, { URLKeys::CONTACT_SUPPORT_URL_menu } },
        LinkCase { "DiskFull", DataItemStatusFailed, 22, { URLKeys::CONTACT_SUPPORT_URL_menu } },
        LinkCase { "ExportAppMissing", DataItemStatusExportAppMissing, 0, { URLKeys::UPLOAD_ITUNES_URL_other } }),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(ItemErrorLinksWithoutApplication, TheTextStillReadsWithEmptyLinks)
{
    auto item = std::make_shared<DataItem>(ioPath("/media/clip.mp4"), nullptr);
    item->SetStatus(DataItemStatusCannotOpen);
    EXPECT_TRUE(GetItemErrorMessage(item).contains(QStringLiteral("Support Center")));
}
