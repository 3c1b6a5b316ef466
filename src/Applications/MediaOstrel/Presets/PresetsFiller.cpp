/*
 * Turns the catalogue into items for the preset browser. Popular and Users get preset tiles, the
 * other tabs get group tiles plus a map from group tag to preset ids, and the pop-ups get row
 * widgets laid over their items. FillRecentPresets reloads the history, looks its ids up in the
 * storage and lets AddFeaturedPresets use the places left. The storage has to be set, while the
 * settings may be null, in which case the default length applies.
 */
#include "Presets/PresetsFiller.h"

#include "Presets/InGroupItem.h"
#include "Presets/PresetsWidget.h"
#include "Utils/AccessibleItemView.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "media/OstrelCore/Settings.h"

#include <QListWidget>
#include <QStringList>
#include <limits>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

// A tag shorter than the prefix does not match, because compare() stops at the end of the tag:
// "format_mp" fails against "format_mp4", while "format_mp4_x" passes.
bool BeginsWithAny(const std::string& tag, const std::vector<std::string>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
        [&](const std::string& prefix) { return tag.compare(0, prefix.size(), prefix) == 0; });
}

} // namespace

// The settings pointer is copied into m_settings and then moved into m_history. This relies on the
// declaration order, which initialises m_settings first.
PresetsFiller::PresetsFiller(
    boost::intrusive_ptr<ClientAPI::PresetStorage> storage, std::shared_ptr<App::ISettingsManager> settings)
    : m_storage(std::move(storage))
    , m_settings(settings)
    , m_history(std::move(settings))
{
}

bool PresetsFiller::IsVideoGroup(const std::string& tag)
{
    static const std::vector<std::string> prefixes { "format_general_video", "format_dvd_video", "format_hd_video",
        "format_4k_video", "format_upscale", "format_html5_video", "format_online_video", "format_web_compatible_video",
        "format_3gpp__gsm", "format_3gpp2__cdma", "format_avi", "format_flv__flash_video", "format_m2ts__mpeg2_ts",
        "format_mkv", "format_mov__quicktime", "format_mp4", "format_hevc", "format_mpg", "format_ogv", "format_swf",
        "format_m4v", "format_mxf", "format_webm_vp8", "format_wmv" };
    return BeginsWithAny(tag, prefixes);
}

bool PresetsFiller::IsAudioGroup(const std::string& tag)
{
    // Short prefixes reach further than they look: "format_au" also accepts "format_audio_apple"
    // and any other tag that starts that way.
    static const std::vector<std::string> prefixes { "format_general_audio", "format_aac", "format_audio_apple",
        "format_flac", "format_mp3", "format_ogg", "format_wav", "format_aiff", "format_ac3", "format_au", "format_f4a",
        "format_mka", "format_wma" };
    return BeginsWithAny(tag, prefixes);
}

void PresetsFiller::AddPresetRow(QListWidget* list, QListWidgetItem* item, const Conf::IPresetPtr& preset)
{
    // The screen reader reads the row widget through the item's accessible roles.
    Util::ExposeRowWidgets(list);
    // Made without a parent and measured only once it sits in the list: a row polished for one
    // parent is polished all over again for the next, and the style sheet makes each polish dear.
    auto* row = new InGroupItem();
    // The blank text and icon keep the view from painting under the row widget. The search is
    // unaffected, as it reads the name from PresetNameRole.
    item->setData(Qt::DisplayRole, QString());
    item->setData(Qt::DecorationRole, QIcon());
    row->SetPresetItem(item);
    row->SetIcon(PresetItemCreator::PresetIcon(preset));
    // The item has to be in the list before setItemWidget can attach the row to it. The list owns
    // the item and the row from then on.
    list->addItem(item);
    list->setItemWidget(item, row);
    item->setSizeHint(row->sizeHint());
}

void PresetsFiller::RefreshPresetRows(QListWidget* list)
{
    // A null list is accepted, and an item without an InGroupItem widget is passed over because
    // the cast gives null.
    for (int index = 0; list && index < list->count(); ++index) {
        QListWidgetItem* item = list->item(index);
        if (auto* row = qobject_cast<InGroupItem*>(list->itemWidget(item))) {
            row->SetPresetItem(item);
        }
    }
}

int PresetsFiller::FeaturedLength() const
{
    return m_settings ? App::GetIntInRange(*m_settings, Settings::featuredPresetsHistoryLength,
               Settings::featuredPresetsHistoryLengthDefault, 0, std::numeric_limits<int>::max())
                      : Settings::featuredPresetsHistoryLengthDefault;
}

void PresetsFiller::FillRecentPresets(QListWidget* list, std::vector<Conf::IPresetPtr> presets)
{
    list->clear();
    m_history.LoadHistory();
    // The history runs oldest first and each preset is put at the front, which reverses it:
    // history a, b, c with the given presets x, b ends as c, b, a, x. An id the storage does not
    // find is skipped but stays in the history.
    for (const std::string& id : m_history.GetHistory()) {
        const Conf::IPresetPtr preset = m_storage->GetPreset(id);
        if (!preset) {
            LOG(WARNING) << "Can not load one of last used presets by id: " << id;
            continue;
        }
        // A preset the caller also asked for is shown once, at its place in the history.
        presets.erase(std::remove(presets.begin(), presets.end(), preset), presets.end());
        presets.insert(presets.begin(), preset);
    }
    AddFeaturedPresets(presets);
    for (const Conf::IPresetPtr& preset : presets) {
        list->addItem(m_creator.CreatePresetItem(preset, m_storage->LocalizedName(preset), 0));
    }
}

void PresetsFiller::AddFeaturedPresets(std::vector<Conf::IPresetPtr>& presets) const
{
    const int length = FeaturedLength();
    // Besides sparing the lookup, this return guarantees that length exceeds presets.size(), so
    // the unsigned subtraction for room below cannot wrap.
    if (length <= 0 || static_cast<int>(presets.size()) >= length) {
        return;
    }
    std::vector<Conf::IPresetPtr> featured = m_storage->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET);
    featured.erase(std::remove_if(featured.begin(), featured.end(),
                       [&](const Conf::IPresetPtr& preset) {
                           return std::find(presets.begin(), presets.end(), preset) != presets.end();
                       }),
        featured.end());
    // Duplicates are gone by now, so each place goes to a new preset. With a length of 10 and 7
    // presets there is room for 3, and of 5 featured ones the first 3 are added.
    const std::size_t room = static_cast<std::size_t>(length) - presets.size();
    presets.insert(presets.end(), featured.begin(), featured.begin() + std::min(room, featured.size()));
}

void PresetsFiller::FillTabList(
    QListWidget* list, GroupMap& groups, int tab, const std::function<bool(const std::string&)>& acceptGroup)
{
    list->clear();
    // The Users tab has no groups to open, so the caller's map is kept. For a tab the switch does
    // not handle, list and map are left empty.
    if (tab != PresetsWidget::UsersTab) {
        groups.clear();
    }
    std::string kind;
    switch (tab) {
    case PresetsWidget::DevicesTab:
        kind = ClientAPI::PresetStorage::PresetGroupDevice;
        break;
    case PresetsWidget::VideoTab:
    case PresetsWidget::AudioTab:
        kind = ClientAPI::PresetStorage::PresetGroupFormat;
        break;
    case PresetsWidget::ImagesTab:
        kind = ClientAPI::PresetStorage::PresetGroupImages;
        break;
    case PresetsWidget::UsersTab:
        kind = ClientAPI::PresetStorage::PresetGroupCustom;
        break;
    default:
        return;
    }
    for (const std::string& tag : m_storage->GetGroupTags(kind)) {
        // An empty acceptGroup lets every tag through.
        if (acceptGroup && !acceptGroup(tag)) {
            continue;
        }
        const std::vector<Conf::IPresetPtr> members = m_storage->GetPresetsByTag(tag);
        if (tab == PresetsWidget::UsersTab) {
            for (const Conf::IPresetPtr& preset : members) {
                list->addItem(m_creator.CreatePresetItem(preset, m_storage->LocalizedName(preset), tab));
            }
            continue;
        }
        // A group without presets still gets its tile and an empty id list.
        std::vector<std::string>& ids = groups[tag];
        ids.clear();
        for (const Conf::IPresetPtr& preset : members) {
            ids.push_back(preset->GetId());
        }
        list->addItem(m_creator.CreateGroupItem(tag, m_storage->LocalizedName(tag)));
    }
}

void PresetsFiller::FillGroupList(QListWidget* list, const std::vector<Conf::IPresetPtr>& presets)
{
    list->clear();
    AppendGroupRows(list, presets, 0, presets.size());
}

std::size_t PresetsFiller::AppendGroupRows(
    QListWidget* list, const std::vector<Conf::IPresetPtr>& presets, std::size_t first, std::size_t count)
{
    // The inner min keeps the subtraction from wrapping when first is past the end. With 25
    // presets, first 20 and count 10 give 25; first 30 gives 30 and adds nothing.
    const std::size_t end = first + std::min(count, presets.size() - std::min(first, presets.size()));
    for (std::size_t index = first; index < end; ++index) {
        // A null entry gets no row but still counts towards the returned index, which is a
        // position in presets and not a row number.
        if (const Conf::IPresetPtr& preset = presets[index]) {
            AddPresetRow(list,
                m_creator.CreatePresetItem(preset, m_storage->LocalizedName(preset), PresetsWidget::NoTab), preset);
        }
    }
    return end;
}

} // namespace Zelmar
