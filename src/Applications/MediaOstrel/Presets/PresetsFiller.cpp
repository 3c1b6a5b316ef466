#include "Presets/PresetsFiller.h"

#include "Presets/PresetsWidget.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "media/OstrelCore/Settings.h"

#include <QListWidget>
#include <QStringList>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {

namespace {

bool BeginsWithAny(const std::string& tag, const std::vector<std::string>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
        [&](const std::string& prefix) { return tag.compare(0, prefix.size(), prefix) == 0; });
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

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
    static const std::vector<std::string> prefixes { "format_general_audio", "format_aac", "format_audio_apple",
        "format_flac", "format_mp3", "format_ogg", "format_wav", "format_aiff", "format_ac3", "format_au", "format_f4a",
        "format_mka", "format_wma" };
    return BeginsWithAny(tag, prefixes);
}

QIcon PresetsFiller::PresetIcon(const Conf::IPresetPtr& preset)
{
    bool video = false;
    bool audio = false;
    for (std::size_t i = 0; preset && i < preset->GetStreamCount(); ++i) {
        video = video || preset->GetStreamKind(i) == Conf::IPreset::StreamKindVideo;
        audio = audio || preset->GetStreamKind(i) == Conf::IPreset::StreamKindAudio;
    }
    const QString container = preset ? Utf8(preset->GetContainer()) : QString();
    const bool image = container == QLatin1String("image2") || container == QLatin1String("gif");
    return QIcon::fromTheme(image ? QStringLiteral("image-x-generic")
            : video               ? QStringLiteral("video-x-generic")
            : audio               ? QStringLiteral("audio-x-generic")
                                  : QStringLiteral("text-x-generic"));
}

QListWidgetItem* PresetsFiller::CreatePresetItem(const Conf::IPresetPtr& preset, const QString& name, int listKind)
{
    auto* item = new QListWidgetItem(PresetIcon(preset), name);
    item->setData(PresetsWidget::PresetIdRole, Utf8(preset->GetId()));
    item->setData(PresetsWidget::PresetNameRole, name);
    item->setData(PresetsWidget::PresetIconRole, item->icon());
    item->setData(PresetsWidget::ListKindRole, listKind);
    item->setData(PresetsWidget::FormatNameRole, Utf8(preset->GetFormatName()).toUpper());
    QStringList tags;
    for (const std::string& tag : preset->GetTags()) {
        tags.append(Utf8(tag));
    }
    item->setData(PresetsWidget::TagsRole, tags.join(QLatin1Char(' ')));
    item->setToolTip(name);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return item;
}

QListWidgetItem* PresetsFiller::CreateGroupItem(const std::string& tag, const QString& name)
{
    const QString tagText = Utf8(tag);
    const bool device = tagText.startsWith(QLatin1String("device_"));
    auto* item
        = new QListWidgetItem(QIcon::fromTheme(device ? QStringLiteral("phone") : QStringLiteral("folder")), name);
    item->setData(PresetsWidget::GroupTagRole, tagText);
    item->setData(PresetsWidget::PresetNameRole, name);
    item->setToolTip(name);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return item;
}

int PresetsFiller::FeaturedLength() const
{
    return m_settings
        ? m_settings->GetInt(Settings::featuredPresetsHistoryLength, Settings::featuredPresetsHistoryLengthDefault)
        : Settings::featuredPresetsHistoryLengthDefault;
}

void PresetsFiller::FillRecentPresets(QListWidget* list, std::vector<Conf::IPresetPtr> presets)
{
    list->clear();
    m_history.LoadHistory();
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
        list->addItem(CreatePresetItem(preset, Utf8(m_storage->LocalizedName(preset)), 0));
    }
}

void PresetsFiller::AddFeaturedPresets(std::vector<Conf::IPresetPtr>& presets) const
{
    const int length = FeaturedLength();
    if (length <= 0 || static_cast<int>(presets.size()) >= length) {
        return;
    }
    std::vector<Conf::IPresetPtr> featured = m_storage->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET);
    featured.erase(std::remove_if(featured.begin(), featured.end(),
                       [&](const Conf::IPresetPtr& preset) {
                           return std::find(presets.begin(), presets.end(), preset) != presets.end();
                       }),
        featured.end());
    const std::size_t room = static_cast<std::size_t>(length) - presets.size();
    presets.insert(presets.end(), featured.begin(), featured.begin() + std::min(room, featured.size()));
}

void PresetsFiller::FillTabList(
    QListWidget* list, GroupMap& groups, int tab, const std::function<bool(const std::string&)>& acceptGroup)
{
    list->clear();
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
        if (acceptGroup && !acceptGroup(tag)) {
            continue;
        }
        const std::vector<Conf::IPresetPtr> members = m_storage->GetPresetsByTag(tag);
        if (tab == PresetsWidget::UsersTab) {
            for (const Conf::IPresetPtr& preset : members) {
                list->addItem(CreatePresetItem(preset, Utf8(m_storage->LocalizedName(preset)), tab));
            }
            continue;
        }
        std::vector<std::string>& ids = groups[tag];
        ids.clear();
        for (const Conf::IPresetPtr& preset : members) {
            ids.push_back(preset->GetId());
        }
        list->addItem(CreateGroupItem(tag, Utf8(m_storage->LocalizedName(tag))));
    }
}

void PresetsFiller::FillGroupList(QListWidget* list, const std::vector<Conf::IPresetPtr>& presets)
{
    list->clear();
    for (const Conf::IPresetPtr& preset : presets) {
        if (preset) {
            QListWidgetItem* item
                = CreatePresetItem(preset, Utf8(m_storage->LocalizedName(preset)), PresetsWidget::NoTab);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            list->addItem(item);
        }
    }
}

} // namespace Zelmar
