/*
 * Builds the list items that stand for presets and preset groups. What a row or tile needs is
 * stored on the item under numbered data roles, so display code such as InGroupItem can work from
 * the item alone. For a preset, the texts come from its stream properties and pass through the
 * localization manager. Icons come from a chain of fallbacks: the preset's own picture, its
 * group's picture, then one made from the kind of file. Each finished item belongs to no list yet,
 * so the caller has to take it over.
 */
#include "Presets/PresetItemCreator.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetPicture.h"
#include "Utils/PresetResolutionText.h"
#include "app/Localization/LocalizationManager.h"
#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecVideo.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QStringList>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include <list>
#include <stdexcept>

namespace Zelmar {

namespace {

// %1 takes the name and %2 the state suffix. An empty suffix names the plain file, such as
// "device_default.png".
const QString PresetPictures = QStringLiteral(":/PresetsWidget/PresetIcons/Presets/%1%2.png");
const QString GroupPictures = QStringLiteral(":/PresetsWidget/PresetIcons/Groups/%1%2.png");
const QString NormalSuffix = QStringLiteral("_normal");
const QString PressedSuffix = QStringLiteral("_pressed");
const QString DisabledSuffix = QStringLiteral("_disabled");

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

QString Tr(const char* text)
{
    // The context must stay equal to the one in the QT_TRANSLATE_NOOP marks, otherwise the lookup
    // finds no translation.
    return QCoreApplication::translate("PresetItemCreator", text);
}

bool BeginsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The picture of a group among the resources: its own, or the default picture of a device's or
// a format's group; null when the resources have neither.
QPixmap GroupPicture(const std::string& groupTag, const QString& suffix)
{
    const QString tag = Utf8(groupTag);
    // The suffixed pictures are tried first and the plain ones after them. An empty suffix asks
    // for the normal state.
    QPixmap picture = PresetItemCreator::FindIconPixmap(GroupPictures, tag, suffix.isEmpty() ? NormalSuffix : suffix);
    if (picture.isNull()) {
        picture = PresetItemCreator::FindIconPixmap(GroupPictures, tag, QString());
    }
    if (picture.isNull()) {
        const bool device = BeginsWith(groupTag, Conf::IPreset::DEVICE_TAG_PREFIX);
        // A failed load leaves the pixmap null, which is how the callers learn that they need
        // another picture.
        picture.load(
            GroupPictures.arg(device ? QStringLiteral("device_default") : QStringLiteral("format_default"), QString()));
    }
    return picture;
}

// The picture of the kind of file a preset writes, with its format's name, for a preset with no
// picture of its own and no group to borrow one from.
QIcon KindIcon(const Conf::IPresetPtr& preset)
{
    bool video = false;
    bool audio = false;
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        video = video || preset->GetStreamKind(i) == Conf::IPreset::StreamKindVideo;
        audio = audio || preset->GetStreamKind(i) == Conf::IPreset::StreamKindAudio;
    }
    const std::string container = preset->GetContainer();
    // The container outranks the streams: a "gif" preset with a video stream gets the image icon.
    // Without a known container or stream the text icon remains.
    const bool image = container == "image2" || container == "gif";
    return PresetPicture::Make(image ? QStringLiteral("image-x-generic")
            : video                  ? QStringLiteral("video-x-generic")
            : audio                  ? QStringLiteral("audio-x-generic")
                                     : QStringLiteral("text-x-generic"),
        Utf8(preset->GetFormatName()).toUpper());
}

} // namespace

PresetItemCreator::PresetItemCreator()
    : m_localization(Core::GetLocalizationManagerForDomain("core"))
{
}

PresetItemCreator::~PresetItemCreator() = default;

std::string PresetItemCreator::Translate(const std::string& text) const
{
    // Without a localization manager the text passes through unchanged.
    return m_localization ? m_localization->Translate(text) : text;
}

PresetItemCreator::StreamTexts PresetItemCreator::ReadStreamTexts(const Conf::IPresetPtr& preset) const
{
    StreamTexts texts;
    // An exception is logged and goes no further, so one malformed preset does not stop its item
    // from being made. Texts read before it are kept and the others stay empty.
    try {
        const Core::Property* video = nullptr;
        const Core::Property* audio = nullptr;
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            const Core::Property& stream = preset->GetStreamProperty(i);
            // A stream without a type cannot be told apart as video or audio and is passed over.
            if (!stream.ChildExists(Conf::IPreset::KEY_TYPE_ID)) {
                continue;
            }
            const std::string type = stream.Child(Conf::IPreset::KEY_TYPE_ID).GetString();
            // Where a kind comes more than once, the last stream of it speaks.
            if (type == Conf::IPreset::STREAM_TYPE_VIDEO) {
                video = &stream;
            } else if (type == Conf::IPreset::STREAM_TYPE_AUDIO) {
                audio = &stream;
            }
        }
        if (audio) {
            texts.audioCodec = Utf8(Translate(audio->Child(Conf::IPreset::KEY_FILTER_AUDIO_CODEC)
                                                  .Child(Conf::IFormatCodec::TAG_CODEC_ID)
                                                  .GetString()));
        }
        if (video) {
            texts.videoCodec = Utf8(Translate(video->Child(Conf::IPreset::KEY_FILTER_VIDEO_CODEC)
                                                  .Child(Conf::IFormatCodec::TAG_CODEC_ID)
                                                  .GetString()));
            texts.resolution
                = Utf8(PresetResolutionText(*video, [this](const std::string& text) { return Translate(text); }));
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "Exception has been caught while processing preset with name " << preset->GetName()
                   << ". Details: " << boost::diagnostic_information(error);
    }
    if (texts.videoCodec.isEmpty()) {
        texts.videoCodec = Tr(QT_TRANSLATE_NOOP("PresetItemCreator", "No video"));
    }
    return texts;
}

QListWidgetItem* PresetItemCreator::CreatePresetItem(
    const Conf::IPresetPtr& preset, const std::string& name, int listKind) const
{
    if (!preset) {
        BOOST_THROW_EXCEPTION(std::invalid_argument("Preset can't be NULL"));
    }
    const QString displayName = Utf8(name);
    const StreamTexts texts = ReadStreamTexts(preset);
    const QString format = Utf8(preset->GetFormatName()).toUpper();
    const QIcon icon = PresetIcon(preset);
    // The null parent puts the item in no list; whoever receives it owns it until a list widget
    // takes it.
    auto* item = new QListWidgetItem(nullptr, QListWidgetItem::Type);
    item->setData(Qt::DisplayRole, displayName);
    item->setData(Qt::DecorationRole, icon);
    // The literal numbers from here on are a contract with the readers: InGroupItem uses 257, 259
    // and 264 to 267 under names of its own. Change both places together.
    item->setData(257, Utf8(preset->GetId()));
    item->setData(259, displayName);
    item->setData(260, icon);
    item->setData(261, PresetIcon(preset, std::string(), PressedSuffix));
    // The empty group tag lets PresetIcon find the group from the preset's tags. Where no pressed
    // or disabled picture exists, the result is the same plain picture as the main icon's
    // fallback.
    item->setData(262, PresetIcon(preset, std::string(), DisabledSuffix));
    item->setData(263, listKind);
    item->setData(264, format);
    item->setData(265, texts.resolution);
    item->setData(266, texts.videoCodec);
    item->setData(267, texts.audioCodec);
    // The role is written even without a handler, so readers find a valid value; the row delegate
    // draws no mark for KindNone.
    item->setData(AccelerationCapabilitiesHandler::AccelerationRole, int(AccelerationCapabilitiesHandler::KindNone));
    QStringList tags;
    for (const std::string& tag : preset->GetTags()) {
        tags.append(Utf8(tag));
    }
    item->setData(TagsRole, tags.join(QLatin1Char(' ')));
    item->setData(Qt::AccessibleTextRole, displayName);
    QStringList description { format, texts.resolution, texts.videoCodec, texts.audioCodec };
    // Dropping the empty parts avoids doubled commas: an audio preset without a resolution reads
    // "MP3, No video, MP3".
    description.removeAll(QString());
    item->setData(Qt::AccessibleDescriptionRole, description.join(QStringLiteral(", ")));
    item->setToolTip(displayName);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This comes last so that the handler gets an item with all its other roles filled in.
    if (m_acceleration) {
        m_acceleration->UpdateItemAcceleration(item);
    }
    return item;
}

QListWidgetItem* PresetItemCreator::CreateGroupItem(const std::string& groupTag, const std::string& groupName) const
{
    const QString name = Utf8(groupName);
    auto* item = new QListWidgetItem(nullptr, QListWidgetItem::Type);
    item->setData(Qt::DisplayRole, name);
    item->setData(Qt::DecorationRole, PresetGroupIcon(groupTag));
    item->setData(261, PresetGroupIcon(groupTag, PressedSuffix));
    item->setData(262, PresetGroupIcon(groupTag, DisabledSuffix));
    // The tag goes under 258 and role 257 stays unset, which tells a group item from a preset
    // item.
    item->setData(258, Utf8(groupTag));
    item->setData(274, false);
    item->setData(259, name);
    item->setData(Qt::AccessibleTextRole, name);
    item->setToolTip(name);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return item;
}

QPixmap PresetItemCreator::FindIconPixmap(const QString& pattern, const QString& name, const QString& suffix)
{
    // Looks for a picture under ever shorter names, cutting at the last underscore: "mpeg__hd_720"
    // is tried first, then "mpeg__hd", then "mpeg". Related presets can so share one picture.
    QString part = name;
    while (!part.isEmpty()) {
        // The two-argument arg fills both places in one pass, so a percent sign inside the name is
        // not taken for a place marker.
        const QPixmap picture(pattern.arg(part, suffix));
        if (!picture.isNull()) {
            return picture;
        }
        int cut = part.lastIndexOf(QLatin1Char('_'));
        // A run of underscores is cut as a whole; otherwise "mpeg__hd" would next be tried as
        // "mpeg_".
        while (cut > 0 && part.at(cut - 1) == QLatin1Char('_')) {
            --cut;
        }
        // With no underscore left, or only leading ones, the name becomes empty and the loop ends.
        // Each round shortens the name, so it cannot run on.
        part = cut > 0 ? part.left(cut) : QString();
    }
    return QPixmap();
}

QIcon PresetItemCreator::PresetGroupIcon(const std::string& groupTag, const QString& suffix)
{
    // An empty tag is an error here, whereas PresetIcon takes it as a request to find the group
    // itself.
    if (groupTag.empty()) {
        BOOST_THROW_EXCEPTION(std::invalid_argument("Preset group name can't be empty"));
    }
    const QPixmap picture = GroupPicture(groupTag, suffix);
    if (!picture.isNull()) {
        return QIcon(picture);
    }
    // Without pictures of our own, one drawn from the desktop theme's icon of the kind of group.
    return PresetPicture::Make(PresetPicture::GroupIconName(Utf8(groupTag)));
}

QIcon PresetItemCreator::PresetIcon(const Conf::IPresetPtr& preset, const std::string& groupTag, const QString& suffix)
{
    if (!preset) {
        BOOST_THROW_EXCEPTION(std::invalid_argument("Preset can't be NULL"));
    }
    // A user's preset looks like the preset it was made from.
    const QString key
        = Utf8(preset->IsUserPreset() && !preset->GetParentId().empty() ? preset->GetParentId() : preset->GetId());
    // Each search goes through all the shortened names before the next begins, so a suffixed
    // picture of a shorter name beats the plain picture of the full one. For the key "a_b" the
    // order is "a_b_normal", "a_normal", "a_b", "a".
    QPixmap picture = FindIconPixmap(PresetPictures, key, suffix.isEmpty() ? NormalSuffix : suffix);
    if (picture.isNull()) {
        picture = FindIconPixmap(PresetPictures, key, QString());
    }
    if (!picture.isNull()) {
        return QIcon(picture);
    }
    // The group's plain picture stands in, whatever variant was asked for; where the resources
    // have no group picture either, the picture of the preset's kind of file and format.
    std::string group = groupTag;
    // The tags are held in one local list because the loop's begin and end must belong to the same
    // container.
    const std::list<std::string> tags = preset->GetTags();
    // The first format or device tag wins, in the order of the preset's list. A group given by the
    // caller skips the loop.
    for (auto tag = tags.begin(); group.empty() && tag != tags.end(); ++tag) {
        if (BeginsWith(*tag, Conf::IPreset::FORMAT_TAG_PREFIX) || BeginsWith(*tag, Conf::IPreset::DEVICE_TAG_PREFIX)) {
            group = *tag;
        }
    }
    if (group.empty()) {
        // A preset in no group (a user's preset whose parent is gone, say) must not stop the
        // list from filling.
        LOG(WARNING) << "Found invalid preset without groups: " << preset->GetId();
        // Returning here also keeps an empty tag away from the group picture search.
        return KindIcon(preset);
    }
    const QPixmap groupPicture = GroupPicture(group, QString());
    return groupPicture.isNull() ? KindIcon(preset) : QIcon(groupPicture);
}

} // namespace Zelmar
