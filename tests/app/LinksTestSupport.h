#pragma once

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"

#include <QMap>
#include <QString>

#include <map>

namespace Zelmar {
namespace LinksTest {

// Links resolved from a fixed table, like the product settings' "Links/<KEY>"; a key missing from
// the table has no address, and nothing is ever opened.
class TableLinks : public App::ILinksManager {
public:
    std::map<URLKeys, QString> urls;
    QString GetUrl(const QString&) override { return QString(); }
    QString GetUrl(URLKeys key) override { return urls.count(key) ? urls[key] : QString(); }
    QString GenerateUrl(const QString&, QMap<QString, QString>) override { return QString(); }
    bool OpenUrl(const QString&) const override { return false; }
    bool OpenUrl(URLKeys) const override { return false; }
};

} // namespace LinksTest
} // namespace Zelmar
