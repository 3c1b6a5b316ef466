/*
 * Turns the tiles of the effects panel into settings on the edited item's video streams. A tile
 * change goes through SetEffectState, which edits the streams at once and then updates a per-item
 * set of enabled effects. A second set holds what was last applied, and the panel's apply state is
 * on while the two differ. Applying copies the first set to the second, a reset empties both, and
 * UpdateFromItem rebuilds the enabled set from the streams. The panel's signals start these steps
 * through direct connections, so a step is finished when the emit returns.
 */
#include "Effect/OGLEffectsController.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectFishEye.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"

#include <QUrl>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

namespace Zelmar::Ostrel {

namespace Keys = EffectKeys;

namespace {

// The settings classes ResetEffects may remove. There is one class fewer than there are effects,
// because the two colour looks share one. An effect with a new class must be added here too, or a
// reset leaves it on the streams.
const std::vector<std::string>& HandledClasses()
{
    static const std::vector<std::string> classes = { Proc::SettingsEffectColorFilter::CLASS_ID,
        Proc::SettingsEffectFishEye::CLASS_ID, Proc::SettingsEffectFixVertVideo::CLASS_ID,
        Proc::SettingsEffectSharpen::CLASS_ID, Proc::SettingsEffectVignetteFilter::CLASS_ID,
        Proc::SettingsEffectRetroColors::CLASS_ID };
    return classes;
}

// One object, configured once, shared by every video stream; off takes the class off them all.
template <class T>
void ApplyEffect(const std::shared_ptr<DataItem>& item, bool on, const std::function<void(T&)>& configure)
{
    // With no item there is nothing to edit, and configure is not run, so it may count on an item
    // being there.
    if (!item) {
        return;
    }
    const std::vector<Proc::SettingsEditStreamPtr> streams = item->GetVideoStreams();
    // Switching off leaves before configure runs, so an effect can be removed even where its
    // configuration would throw.
    if (!on) {
        for (const Proc::SettingsEditStreamPtr& stream : streams) {
            stream->RemoveSettings(T::CLASS_ID, std::string());
        }
        return;
    }
    auto settings = std::make_shared<T>();
    // Configured before a stream gets it: if configure throws, the streams keep what they had.
    configure(*settings);
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        stream->SetSettings(settings, std::string());
    }
}

// Rounds up to an even whole number: 785.45 becomes 786, and 100.5 becomes 101 and then 102. The
// small subtraction keeps a floating-point error just above a whole number from adding a step, so
// 1024.0000000001 stays 1024. The value must not be negative, since the result is unsigned.
std::uint32_t CeilEven(double value)
{
    auto result = std::uint32_t(std::ceil(value - 1e-9));
    return result + (result % 2);
}

} // namespace

OGLEffectsController::OGLEffectsController(EffectsSettingsWidget* panel, std::shared_ptr<App::ILinksManager> links)
    : m_panel(panel)
    , m_links(std::move(links))
{
    // Links passed in win; the application's own are the fallback. With no application object
    // m_links stays empty, and OpenMoreEffects then does nothing.
    if (!m_links) {
        if (App::Application* application = App::Application::Instance()) {
            m_links = application->GetLinksManager();
        }
    }
    // The panel is both sender and context, as this class is not the receiver object, so Qt does
    // not drop these connections when the controller goes. The lambdas hold this, which is why the
    // destructor has to cut them.
    QObject::connect(panel, &EffectsSettingsWidget::EffectStateChanged, panel,
        [this](bool state, const std::string& id) { SetEffectState(state, id); }, Qt::DirectConnection);
    QObject::connect(panel, &EffectsSettingsWidget::RequestEffectsUpdate, panel, [this] { UpdateFromItem(); },
        Qt::DirectConnection);
    QObject::connect(panel, &EffectsSettingsWidget::ResetAllEffects, panel, [this] { ResetEffects(); },
        Qt::DirectConnection);
    QObject::connect(panel, &AbstractItemEditor::ChangeAppliedState, panel, [this](bool state) { OnApplied(state); },
        Qt::DirectConnection);
    QObject::connect(panel, &EffectsSettingsWidget::MoreEffectsClicked, panel, [this] { OpenMoreEffects(); },
        Qt::DirectConnection);
}

OGLEffectsController::~OGLEffectsController()
{
    if (m_panel) {
        QObject::disconnect(m_panel, nullptr, m_panel, nullptr);
    }
}

std::shared_ptr<DataItem> OGLEffectsController::Item() const
{
    return m_panel->EditedItem();
}

OGLEffectsController::ItemState& OGLEffectsController::State()
{
    // Creates an empty state the first time an item id is seen. States are kept by id, so
    // switching to another item and back keeps what was applied.
    return m_states[m_panel->GetCurrentItemId()];
}

// Looks without creating, so the const getters report empty sets for an item that has no state
// yet.
const OGLEffectsController::ItemState* OGLEffectsController::FindState() const
{
    const auto found = m_states.find(m_panel->GetCurrentItemId());
    return found == m_states.end() ? nullptr : &found->second;
}

std::set<std::string> OGLEffectsController::GetEnabledEffects() const
{
    const ItemState* state = FindState();
    return state ? state->enabled : std::set<std::string>();
}

std::set<std::string> OGLEffectsController::GetAppliedEffects() const
{
    const ItemState* state = FindState();
    return state ? state->applied : std::set<std::string>();
}

void OGLEffectsController::ReportModified()
{
    const ItemState& state = State();
    // Compares whole sets, so switching an effect on and off again ends with nothing to apply.
    m_panel->SetApplyState(state.enabled != state.applied);
}

// Changes the streams first, then the enabled set, the tile and the apply state. The edit is
// therefore on the item before Apply is pressed; applying only records it as accepted.
void OGLEffectsController::SetEffectState(bool state, const std::string& effectId)
{
    ItemState& current = State();
    const std::shared_ptr<DataItem> item = Item();
    // The two colour looks share one settings class: one replaces the other.
    if (effectId == Keys::EFFECT_EL_GRECO || effectId == Keys::EFFECT_WOOD) {
        const std::string& other = effectId == Keys::EFFECT_EL_GRECO ? Keys::EFFECT_WOOD : Keys::EFFECT_EL_GRECO;
        // Also right when a look is being switched off: removing the shared class takes either
        // look off the streams, so neither may stay in the set.
        if (current.enabled.count(other)) {
            m_panel->SetEffectChecked(other, false);
            current.enabled.erase(other);
        }
    }
    if (effectId == Keys::EFFECT_FIX_VERT_VIDEO) {
        ApplyEffect<Proc::SettingsEffectFixVertVideo>(item, state, [&item](Proc::SettingsEffectFixVertVideo& fill) {
            // Throws if the item has no video stream information. That happens before a stream or
            // the enabled set is changed.
            const Conf::FrameInfo frame = GetFixVertEffectOutputFrameInfo(item);
            fill.width = std::int32_t(frame.width);
            fill.height = std::int32_t(frame.height);
            fill.parNum = std::int32_t(frame.pixelAspectX);
            fill.parDen = std::int32_t(frame.pixelAspectY);
        });
    } else if (effectId == Keys::EFFECT_FISH_EYE) {
        ApplyEffect<Proc::SettingsEffectFishEye>(item, state, [](Proc::SettingsEffectFishEye& lens) { lens.SetDeviation(-0.04); });
    } else if (effectId == Keys::EFFECT_EL_GRECO) {
        // UpdateFromItem tells the looks apart by this number: 5 is read back as this look and
        // another value as the wood look, which writes 33. Change the numbers in both methods
        // together.
        ApplyEffect<Proc::SettingsEffectColorFilter>(item, state, [](Proc::SettingsEffectColorFilter& look) { look.filterType = 5; });
    } else if (effectId == Keys::EFFECT_WOOD) {
        ApplyEffect<Proc::SettingsEffectColorFilter>(item, state, [](Proc::SettingsEffectColorFilter& look) { look.filterType = 33; });
    } else if (effectId == Keys::EFFECT_VIGNETTE) {
        ApplyEffect<Proc::SettingsEffectVignetteFilter>(item, state, [](Proc::SettingsEffectVignetteFilter& vignette) {
            vignette.shape = 0;
            vignette.enabled = 1;
            vignette.inverted = 0;
            vignette.SetColor(0, 0, 0, 200);
            vignette.SetParams(0.5, 0.5, 0.35, 0.5);
        });
    } else if (effectId == Keys::EFFECT_WHITE_BLACK) {
        ApplyEffect<Proc::SettingsEffectRetroColors>(item, state, [](Proc::SettingsEffectRetroColors& retro) { retro.type = 2; });
    } else if (effectId == Keys::EFFECT_SHARPEN_HIGH) {
        ApplyEffect<Proc::SettingsEffectSharpen>(item, state, [](Proc::SettingsEffectSharpen& sharpen) { sharpen.SetLevel(0.8); });
    }
    if (state) {
        current.enabled.insert(effectId);
    } else {
        current.enabled.erase(effectId);
    }
    m_panel->SetEffectChecked(effectId, state);
    ReportModified();
}

void OGLEffectsController::UpdateFromItem()
{
    // The effects that have a settings class to themselves, where its presence alone says the
    // effect is on. The colour looks need their filter type read as well and are handled after
    // this table.
    static const std::vector<std::pair<std::string, std::string>> lookup = {
        { Proc::SettingsEffectFishEye::CLASS_ID, Keys::EFFECT_FISH_EYE },
        { Proc::SettingsEffectFixVertVideo::CLASS_ID, Keys::EFFECT_FIX_VERT_VIDEO },
        { Proc::SettingsEffectSharpen::CLASS_ID, Keys::EFFECT_SHARPEN_HIGH },
        { Proc::SettingsEffectRetroColors::CLASS_ID, Keys::EFFECT_WHITE_BLACK },
        { Proc::SettingsEffectVignetteFilter::CLASS_ID, Keys::EFFECT_VIGNETTE },
    };
    // What the item holds is the truth of its tiles: the enabled set follows it, so that what
    // another item had switched on never counts for this one.
    std::set<std::string> onItem;
    const std::shared_ptr<DataItem> item = Item();
    // Without an item the loop has nothing to walk, and the enabled set becomes empty.
    for (const Proc::SettingsEditStreamPtr& stream : item ? item->GetVideoStreams() : std::vector<Proc::SettingsEditStreamPtr>()) {
        // Started afresh for each stream, so the set matches the tiles, which also show the last
        // stream read. ApplyEffect gives the same settings to the item's video streams, so after
        // its edits they agree.
        onItem.clear();
        for (const auto& [classId, effectId] : lookup) {
            const bool present = stream->GetSettings(classId, std::string()) != nullptr;
            m_panel->SetEffectChecked(effectId, present);
            if (present) {
                onItem.insert(effectId);
            }
        }
        const auto look = std::dynamic_pointer_cast<Proc::SettingsEffectColorFilter>(
            stream->GetSettings(Proc::SettingsEffectColorFilter::CLASS_ID, std::string()));
        // With no filter on the stream look is null, and both tiles are unchecked.
        m_panel->SetEffectChecked(Keys::EFFECT_EL_GRECO, look && look->filterType == 5);
        m_panel->SetEffectChecked(Keys::EFFECT_WOOD, look && look->filterType != 5);
        if (look) {
            onItem.insert(look->filterType == 5 ? Keys::EFFECT_EL_GRECO : Keys::EFFECT_WOOD);
        }
    }
    // The applied set is left as it was, so an effect found on the item but not yet applied turns
    // the apply state on.
    State().enabled = onItem;
    ReportModified();
}

void OGLEffectsController::ResetEffects()
{
    if (const std::shared_ptr<DataItem> item = Item()) {
        for (const Proc::SettingsEditStreamPtr& stream : item->GetVideoStreams()) {
            for (const std::string& classId : stream->GetSettingsClassIds()) {
                // A stream can also hold settings from other tools. Classes outside the list are
                // left in place.
                if (std::find(HandledClasses().begin(), HandledClasses().end(), classId) != HandledClasses().end()) {
                    stream->RemoveSettings(classId, std::string());
                }
            }
        }
    }
    ItemState& state = State();
    // Both sets are emptied together: clearing only one would leave them different and count as a
    // change still to apply.
    state.enabled.clear();
    state.applied.clear();
}

void OGLEffectsController::OnApplied(bool state)
{
    // Only a true state records anything; with false the enabled and applied sets stay as they
    // are.
    if (!state) {
        return;
    }
    ItemState& current = State();
    current.applied = current.enabled;
    // The sets are equal now, so this is the answer ReportModified would give.
    m_panel->SetApplyState(false);
}

// Accepts a link only if it parses strictly, has an http or https scheme and names a host. A bare
// path has no scheme and is refused, and so is a file link.
bool OGLEffectsController::IsOpenableLink(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

void OGLEffectsController::OpenMoreEffects()
{
    if (!m_links) {
        return;
    }
    // The address comes from the links manager at each click, so it is checked each time before it
    // is opened.
    const QString url = m_links->GetUrl(URLKeys::GET_MORE_EFFECTS_URL_effects);
    if (!IsOpenableLink(url)) {
        LOG(WARNING) << "The more effects link is not a web address; not opened";
        return;
    }
    m_links->OpenUrl(url);
}

// Works out the frame the fill effect should produce, in square pixels. The stream's size is
// stretched by its pixel aspect, and a box size from the item's preset replaces the result if
// there is one.
Conf::FrameInfo OGLEffectsController::GetFixVertEffectOutputFrameInfo(const std::shared_ptr<DataItem>& item)
{
    std::vector<ModelStreamInfo> videos = item ? item->GetVideoStreamsInfo() : std::vector<ModelStreamInfo>();
    if (videos.empty()) {
        // A null item ends here too, which is why the item can be used further down without
        // another check.
        throw std::logic_error(std::string(__func__) + ": No video streams info");
    }
    const ModelStreamInfo& last = videos.back();
    Conf::FrameInfo frame;
    // A negative size becomes 0 before the cast; as an unsigned number it would turn huge.
    frame.width = std::uint32_t(std::max(0, last.width));
    frame.height = std::uint32_t(std::max(0, last.height));
    // At least 1, so a missing or zero aspect neither divides by zero nor shrinks the frame to
    // nothing.
    const std::uint32_t n = std::uint32_t(std::max(1, last.parNum));
    const std::uint32_t d = std::uint32_t(std::max(1, last.parDen));
    if (n != d) {
        // Only the side that grows is changed, so no picture detail is dropped. With 720x480 and
        // an aspect of 12:11 the width becomes 720 * 12 / 11 = 785.45, rounded to 786; with 10:11
        // the height becomes 480 * 11 / 10 = 528.
        if (d < n) {
            frame.width = CeilEven(double(frame.width) * n / d);
        } else {
            frame.height = CeilEven(double(frame.height) * d / n);
        }
    }
    frame.pixelAspectX = 1;
    frame.pixelAspectY = 1;
    try {
        if (const Conf::IPresetPtr preset = item->GetPreset()) {
            const OstrelCore::PresetEncoding encoding = OstrelCore::PresetEncoding::Read(*preset);
            // Both sides must be set; a box with only one of them is ignored and the stretched
            // size stays.
            if (encoding.boxWidth > 0 && encoding.boxHeight > 0) {
                frame.width = std::uint32_t(encoding.boxWidth);
                frame.height = std::uint32_t(encoding.boxHeight);
            }
        }
    } catch (const std::exception& error) {
        // A preset that cannot be read is not fatal: the size worked out from the stream is still
        // in frame and is returned.
        LOG(ERROR) << "Exception has been caught while getting frame sizes with custom resolution. Details: "
                   << error.what();
    }
    return frame;
}

} // namespace Zelmar::Ostrel
