/*
 * Shows a caption over the preview by turning a property tree into calls on a text item that sits
 * in the scene. ApplyParameters reads the values and passes them to UpdateTextItem, which touches
 * the item only for those that changed; then it takes the time span, picture size and frame. Fonts
 * and colours arrive as hex text of QDataStream bytes. An overlay is reported only when there is
 * text, the presenter is visible and the playback position lies within the span.
 */
#include "Player/CaptionsEffectPresenter.h"

#include "Constants/EffectKeys.h"
#include "Player/TextWatermarkItem.h"
#include "base/PropertyTree/Property.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QGraphicsScene>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// Checks the input first because QByteArray::fromHex silently skips invalid characters, which
// would shift or shorten the data. "0aff" gives the two bytes 10 and 255; an empty string gives
// none.
QByteArray FromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("not enough input");
    }
    const QByteArray bytes = QByteArray::fromStdString(hex);
    for (char c : bytes) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            throw std::invalid_argument("non-hex input");
        }
    }
    return QByteArray::fromHex(bytes);
}

template <typename T> T Read(const std::string& hex)
{
    QByteArray bytes = FromHex(hex);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    // The byte layout of a streamed QFont or QColor depends on the stream version, so this must
    // match the version the data was written with.
    stream.setVersion(QDataStream::Qt_5_12);
    T value;
    stream >> value;
    return value;
}

} // namespace

CaptionsEffectPresenter::CaptionsEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
    : m_scene(scene)
    , m_item(std::make_unique<Gui::TextWatermarkItem>(handler))
{
    m_visible = true;
    if (m_scene) {
        m_scene->addItem(m_item.get());
    }
}

CaptionsEffectPresenter::~CaptionsEffectPresenter()
{
    // Adding the item gave the scene ownership as well, so it is taken out before m_item deletes
    // it. The scene must outlive this object, since a dying scene deletes the items still in it.
    if (m_scene && m_item->scene() == m_scene) {
        m_scene->removeItem(m_item.get());
    }
}

std::string CaptionsEffectPresenter::GetId() const
{
    return Keys::GUI_EFFECT_CAPTIONS;
}

bool CaptionsEffectPresenter::HasOverlay() const
{
    return !m_item->GetText().isEmpty() && IsVisible() && IsShownAt(m_position);
}

bool CaptionsEffectPresenter::IsShownAt(avTime position) const
{
    // With from 2000 and until 5000, position 2000 is shown and 5000 is not. With until 0, every
    // position from 2000 on is shown.
    return position >= m_showFrom && (m_showUntil <= m_showFrom || position < m_showUntil);
}

void CaptionsEffectPresenter::GetParametersFromProperty(const Core::Property& parameters, std::string& text,
    std::string& font, std::string& fill, std::string& outline, int& transparency)
{
    if (parameters.ChildExists(Keys::CAPTIONS_TEXT)) {
        text = parameters.Child(Keys::CAPTIONS_TEXT).GetString();
    }
    if (parameters.ChildExists(Keys::CAPTIONS_FONT)) {
        font = parameters.Child(Keys::CAPTIONS_FONT).GetString();
    }
    if (parameters.ChildExists(Keys::CAPTIONS_FILL_COLOR)) {
        fill = parameters.Child(Keys::CAPTIONS_FILL_COLOR).GetString();
    }
    if (parameters.ChildExists(Keys::CAPTIONS_OUTLINE_COLOR)) {
        outline = parameters.Child(Keys::CAPTIONS_OUTLINE_COLOR).GetString();
    }
    if (parameters.ChildExists(Keys::CAPTIONS_TRANSPARENCY)) {
        const std::int64_t value = parameters.Child(Keys::CAPTIONS_TRANSPARENCY).GetInt64();
        // The cast turns a negative value into a huge unsigned one, so this single comparison
        // rejects both -1 and 256.
        if (static_cast<std::uint64_t>(value) > 255) {
            throw std::logic_error("Invalid transparency value");
        }
        transparency = int(value);
    }
}

void CaptionsEffectPresenter::ApplyParameters(const Core::Property& parameters)
{
    // Parameters that arrive while hidden are dropped, not stored, so they have to be applied
    // again once the presenter is visible.
    if (!IsVisible()) {
        return;
    }
    // These start empty instead of from the members, so a tree without a text key clears the
    // caption.
    std::string text;
    std::string font;
    std::string fill;
    std::string outline;
    int transparency = 255;
    // An invalid transparency throws here, before the item or the span has been changed.
    GetParametersFromProperty(parameters, text, font, fill, outline, transparency);
    UpdateTextItem(text, font, fill, outline, transparency);
    // A tree that names no span keeps the one already held.
    if (parameters.ChildExists(Keys::CAPTIONS_SHOW_FROM)) {
        m_showFrom = std::max<std::int64_t>(0, parameters.Child(Keys::CAPTIONS_SHOW_FROM).GetInt64());
    }
    if (parameters.ChildExists(Keys::CAPTIONS_SHOW_UNTIL)) {
        m_showUntil = std::max<std::int64_t>(0, parameters.Child(Keys::CAPTIONS_SHOW_UNTIL).GetInt64());
    }
    if (parameters.ChildExists(Keys::CAPTIONS_PICTURE_WIDTH) && parameters.ChildExists(Keys::CAPTIONS_PICTURE_HEIGHT)) {
        m_item->SetPictureSize(QSize(int(parameters.Child(Keys::CAPTIONS_PICTURE_WIDTH).GetInt64()),
            int(parameters.Child(Keys::CAPTIONS_PICTURE_HEIGHT).GetInt64())));
    }
    if (parameters.ChildExists(Keys::SELECTION_FRAME_X) && parameters.ChildExists(Keys::SELECTION_FRAME_Y)
        && parameters.ChildExists(Keys::SELECTION_FRAME_WIDTH)
        && parameters.ChildExists(Keys::SELECTION_FRAME_HEIGHT)) {
        m_item->SetRelativeFrameInScene(QRectF(parameters.Child(Keys::SELECTION_FRAME_X).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_Y).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_WIDTH).GetDouble(),
            parameters.Child(Keys::SELECTION_FRAME_HEIGHT).GetDouble()));
    }
}

void CaptionsEffectPresenter::UpdateTextItem(const std::string& text, const std::string& font, const std::string& fill,
    const std::string& outline, int transparency)
{
    // Each member is stored after the item's call, so a font or colour that fails to decode leaves
    // the old value in place and the next call tries again.
    if (text != m_text) {
        m_item->SetText(QString::fromStdString(text));
        m_text = text;
    }
    if (font != m_font) {
        // An empty string leaves the item's font as it is but is still remembered, so the same
        // font sent afterwards is decoded and set again. The colours below work the same way.
        if (!font.empty()) {
            m_item->SetFont(Read<QFont>(font));
        }
        m_font = font;
    }
    if (fill != m_fill) {
        if (!fill.empty()) {
            m_item->SetFillColor(Read<QColor>(fill));
        }
        m_fill = fill;
    }
    if (outline != m_outline) {
        if (!outline.empty()) {
            m_item->SetOutlineColor(Read<QColor>(outline));
        }
        m_outline = outline;
    }
    if (transparency != m_transparency) {
        m_item->SetTransparency(transparency);
        m_transparency = transparency;
    }
}

void CaptionsEffectPresenter::SetWorkRect(const QRectF& rect)
{
    EffectPresenter::SetWorkRect(rect);
    m_item->SetWorkRect(rect);
}

void CaptionsEffectPresenter::SetFrameRect(const QRectF& rect)
{
    EffectPresenter::SetFrameRect(rect);
    m_item->SetFrameInScene(rect);
}

} // namespace Zelmar
