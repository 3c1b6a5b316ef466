/*
 * Joins the crop's use case to the frame over the picture and to the crop panel. Commands go down
 * to the area presenter, the panel presenter or both, and events from either come back up through
 * m_observers. The chosen ratio is held in m_aspect and the source's own in m_sourceAspect, which
 * later preset clicks and orientation switches read. The area presenter may be set late or be
 * null, so its uses are checked; the panel presenter must exist from construction on.
 */
#include "Features/Crop/Adapters/CropPresenter.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>
#include <utility>

namespace Zelmar::Ostrel::Adapters {

using UseCases::ICropPresenterObserver;
using Type = ICropPanelPresenter::AspectType;

namespace {

double FirstScreenRatio()
{
    // With no screen the ratio is 1.0, which leaves the rectangle in SetFrameRect unscaled.
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 1.0 : screens.front()->devicePixelRatio();
}

} // namespace

// An empty pixelRatio is replaced because calling an empty std::function throws. The function is
// kept rather than its result, so SetFrameRect reads the current scale at each call.
CropPresenter::CropPresenter(
    const std::shared_ptr<ICropPanelPresenter>& panelPresenter, std::function<double()> pixelRatio)
    : m_panelPresenter(panelPresenter)
    , m_pixelRatio(pixelRatio ? std::move(pixelRatio) : std::function<double()>(FirstScreenRatio))
{
    m_panelPresenter->RegisterEventHandler(this);
}

CropPresenter::~CropPresenter()
{
    // Both presenters are shared and may outlive this object, and they were given a bare this, so
    // each registration has to be taken back here.
    m_panelPresenter->UnregisterEventHandler(this);
    if (m_areaPresenter) {
        m_areaPresenter->UnregisterEventHandler(this);
    }
}

void CropPresenter::RegisterEventHandler(ICropPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CropPresenter::UnregisterEventHandler(ICropPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

Type CropPresenter::AspectTypeFromRatio(double ratio)
{
    static const std::pair<double, Type> presets[] = {
        { 16.0 / 9.0, Type::SixteenToNine },
        { 3.0 / 2.0, Type::ThreeToTwo },
        { 1.0, Type::OneToOne },
        { 4.0 / 3.0, Type::FourToThree },
        { 9.0 / 16.0, Type::NineToSixteen },
        { 3.0 / 4.0, Type::ThreeToFour },
        { 2.0 / 3.0, Type::TwoToThree },
    };
    // Only a ratio computed as the preset's own is that preset: a frame dragged near it is not.
    for (const auto& [value, type] : presets) {
        // 1920.0 / 1080.0 is the same double as 16.0 / 9.0 and matches, while 1366.0 / 768.0
        // (about 1.7786) ends as Unknown. NaN and infinity fail this comparison for each preset
        // and end as Unknown too.
        if (std::abs(value - ratio) < std::numeric_limits<double>::epsilon()) {
            return type;
        }
    }
    return Type::Unknown;
}

void CropPresenter::SetCropAreaPresenter(const std::shared_ptr<UseCases::ICropAreaPresenter>& presenter)
{
    // Setting the same presenter again must not register this object a second time.
    if (m_areaPresenter == presenter) {
        return;
    }
    if (m_areaPresenter) {
        m_areaPresenter->UnregisterEventHandler(this);
    }
    // A null presenter only detaches the old one. A new one is sent nothing here; UpdateFrameRect
    // passes it the stored work rectangle.
    m_areaPresenter = presenter;
    if (m_areaPresenter) {
        m_areaPresenter->RegisterEventHandler(this);
    }
}

void CropPresenter::SetFrameRect(const QRectF& rect)
{
    // Device pixels become logical ones: at a ratio of 1.5, (0, 150, 1920, 1080) is stored as (0,
    // 100, 1280, 720). The result is kept even without an area presenter.
    const double ratio = m_pixelRatio();
    m_frameRect = QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio);
    UpdateFrameRect();
}

void CropPresenter::UpdateFrameRect()
{
    if (m_areaPresenter) {
        m_areaPresenter->SetWorkRect(m_frameRect);
    }
}

void CropPresenter::SetCropRect(const QRectF& rect)
{
    if (m_areaPresenter) {
        m_areaPresenter->SetCropRect(rect);
    }
}

void CropPresenter::SetCropEnabled(bool enabled)
{
    if (m_areaPresenter) {
        m_areaPresenter->SetEnabled(enabled);
    }
}

void CropPresenter::SetAspectRatio(double aspectRatio)
{
    // Remembered even with no frame to shape, since OnFrameOrientationChanged inverts this value
    // later.
    m_aspect = aspectRatio;
    if (m_areaPresenter) {
        m_areaPresenter->SetAspectRatio(aspectRatio);
    }
    m_panelPresenter->SetAspectType(AspectTypeFromRatio(aspectRatio));
}

void CropPresenter::SetKeepAspectRatio(bool keep)
{
    if (!m_areaPresenter) {
        return;
    }
    // The frame is told first: the panel reports a change of its box like the user's own toggle,
    // so the next call may come back through OnKeepAspectRatioToggled.
    m_areaPresenter->SetKeepAspectRatio(keep);
    m_panelPresenter->SetKeepAspectRatio(keep);
}

void CropPresenter::SetOutputResolution(const Entities::CropFrameSize& size)
{
    m_panelPresenter->SetOutputResolution(size);
}

void CropPresenter::SetSourceFrameSize(const Entities::CropFrameSize& size)
{
    // A picture not known yet (height 0) has no preset of its own.
    m_sourceAspect = double(size.width) / double(size.height);
    m_panelPresenter->SetSourceAspectType(AspectTypeFromRatio(*m_sourceAspect));
}

void CropPresenter::SetCropSize(const Entities::CropFrameSize& size)
{
    m_panelPresenter->SetCropSize(size);
}

void CropPresenter::OnFramePressedOrReleased()
{
    m_observers.Notify(&ICropPresenterObserver::OnCropFrameTouched);
}

void CropPresenter::OnCropRectChanged(const QRectF& normalizedRect, double aspectRatio)
{
    m_observers.Notify(&ICropPresenterObserver::OnCropRectChanged, normalizedRect, aspectRatio);
}

void CropPresenter::OnCursorChanged(Qt::CursorShape shape)
{
    m_observers.Notify(&ICropPresenterObserver::OnCursorChanged, shape);
}

void CropPresenter::OnFrameResized()
{
    // A frame resized by hand no longer has the preset's shape, unless that shape is kept.
    m_panelPresenter->ClearAspectSelection();
}

void CropPresenter::OnCropRectMoving(const QRectF& normalizedRect)
{
    m_observers.Notify(&ICropPresenterObserver::OnCropRectMoving, normalizedRect);
}

void CropPresenter::OnAspectTypeSelected(ICropPanelPresenter::AspectType type)
{
    switch (type) {
    case Type::SixteenToNine:
        m_aspect = 16.0 / 9.0;
        break;
    case Type::FourToThree:
        m_aspect = 4.0 / 3.0;
        break;
    case Type::ThreeToTwo:
        m_aspect = 3.0 / 2.0;
        break;
    case Type::NineToSixteen:
        m_aspect = 9.0 / 16.0;
        break;
    case Type::ThreeToFour:
        m_aspect = 3.0 / 4.0;
        break;
    case Type::TwoToThree:
        m_aspect = 2.0 / 3.0;
        break;
    case Type::OneToOne:
        m_aspect = 1.0;
        break;
    default:
        // Original and Unknown both land here and take the source's ratio, which is empty until
        // SetSourceFrameSize has been called.
        m_aspect = m_sourceAspect;
        break;
    }
    // The 1.0 is only sent out, not stored: m_aspect stays empty, so a later orientation switch
    // does nothing.
    const double ratio = m_aspect.value_or(1.0);
    if (m_areaPresenter) {
        m_areaPresenter->SetAspectRatio(ratio);
    }
    m_observers.Notify(&ICropPresenterObserver::OnAspectRatioChanged, ratio);
}

void CropPresenter::OnKeepAspectRatioToggled(bool keep)
{
    if (m_areaPresenter) {
        m_areaPresenter->SetKeepAspectRatio(keep);
    }
    m_observers.Notify(&ICropPresenterObserver::OnKeepAspectRatioChanged, keep);
}

void CropPresenter::OnFrameOrientationChanged(FrameOrientation)
{
    if (!m_aspect) {
        return;
    }
    // The new orientation itself is not read: each event inverts the ratio, so 16:9 (about 1.778)
    // becomes 0.5625 and the next event turns it back. This works for ratios that match no preset
    // as well.
    m_aspect = 1.0 / *m_aspect;
    if (m_areaPresenter) {
        m_areaPresenter->SetAspectRatio(*m_aspect);
    }
    m_observers.Notify(&ICropPresenterObserver::OnAspectRatioChanged, *m_aspect);
}

} // namespace Zelmar::Ostrel::Adapters
