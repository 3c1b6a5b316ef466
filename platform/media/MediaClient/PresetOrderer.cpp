/*
 * Reads an order file into maps from name to rank and sorts presets and group tags by them. Create
 * returns an orderer even when the file is missing or unusable; its maps are then empty and
 * sorting leaves the items as they were. The maps are filled in Create alone, and the ordering
 * methods just read them.
 */
#include "media/MediaClient/PresetOrderer.h"

#include "base/FilePath/RegularFile.h"
#include "base/RefCount/RefCountImpl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {
namespace ClientAPI {

namespace {

std::map<std::string, std::size_t> Ranks(const QJsonArray& names)
{
    std::map<std::string, std::size_t> ranks;
    // The rank is the map's size before insertion, so a repeated name leaves no gap: b, a, b, c
    // gives b 0, a 1, c 2.
    for (const QJsonValue& name : names) {
        // A name listed twice keeps its first place.
        ranks.emplace(name.toString().toStdString(), ranks.size());
    }
    return ranks;
}

template <class Container, class Key>
void StableOrder(Container& items, const std::map<std::string, std::size_t>& ranks, Key key)
{
    if (ranks.empty()) {
        return;
    }
    // One more than the highest rank, so unlisted items sort behind the listed ones.
    const std::size_t unranked = ranks.size();
    auto rank = [&](const auto& item) {
        const auto found = ranks.find(key(item));
        return found == ranks.end() ? unranked : found->second;
    };
    // Sorting needs random access, which a std::list lacks, so a vector is sorted and copied back.
    // With b ranked 0 and a ranked 1, the items x, a, y, b become b, a, x, y; stability keeps x
    // before y.
    std::vector<typename Container::value_type> sorted(items.begin(), items.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    items = Container(sorted.begin(), sorted.end());
}

} // namespace

boost::intrusive_ptr<PresetOrderer> PresetOrderer::Create(const ioPath& orderFile)
{
    boost::intrusive_ptr<PresetOrderer> orderer(new RefCountImpl<PresetOrderer>());
    QByteArray bytes;
    const Core::RegularFileRead read = orderFile.empty()
        ? Core::RegularFileRead {}
        : Core::ReadRegularFile(QString::fromStdString(orderFile.ToUtf8()), 16 * 1024 * 1024, bytes);
    if (read.status == Core::RegularFileRead::Status::Missing) {
        LOG(INFO) << "No preset order file " << orderFile.ToUtf8() << "; the catalogue's order is kept";
        return orderer;
    }
    if (read.status != Core::RegularFileRead::Status::Read) {
        LOG(ERROR) << "Can not read the preset order file " << orderFile.ToUtf8() << ": " << read.why.toStdString();
        return orderer;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject()) {
        LOG(ERROR) << "The preset order file " << orderFile.ToUtf8() << " is not a JSON object ("
                   << error.errorString().toStdString() << " at offset " << error.offset << "); it is ignored";
        return orderer;
    }
    const QJsonObject root = document.object();
    // A missing or mistyped entry gives an empty array, hence no ranks and no reordering.
    orderer->m_presetRanks = Ranks(root.value("presets").toArray());
    const QJsonObject groups = root.value("groups").toObject();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        orderer->m_groupRanks[it.key().toStdString()] = Ranks(it.value().toArray());
    }
    return orderer;
}

void PresetOrderer::OrderPresets(std::vector<Conf::IPresetPtr>& presets) const
{
    StableOrder(presets, m_presetRanks, [](const Conf::IPresetPtr& preset) { return preset->GetId(); });
}

void PresetOrderer::OrderGroupTags(const std::string& groupKind, std::list<std::string>& tags) const
{
    const auto found = m_groupRanks.find(groupKind);
    if (found != m_groupRanks.end()) {
        StableOrder(tags, found->second, [](const std::string& tag) { return tag; });
    }
}

} // namespace ClientAPI
} // namespace Zelmar
