/*
 * Carries the main window's place, size, maximised flag and toolbar state from one run to the next
 * through the application settings. On restore, the stored values and the current screens go into
 * ComputePlacement, which reads no widget or settings, and ApplyPlacement then carries out its
 * result on the window. The byte array of the window state is applied last. SaveWindowState writes
 * the same keys that RestoreWindowState reads, so the two have to change together.
 */
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormInternal.h"

#include "MainWindow/MainFormWebServices.h"
#include "MainWindow/MainFormSignals.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/StringConv/StringConv.h"
#include "components/Gui/DragAndDropArea.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

using namespace MainFormInternal;

namespace {

// Values already saved sit under these strings; changing one makes the next start behave as if
// that value had never been stored.
const std::string GeometryKey = "appWindowGeometry";
const std::string StateKey = "appWindowState";
const std::string GeometryFixXKey = "appWindowGeometryFixX";
const std::string GeometryFixYKey = "appWindowGeometryFixY";
const std::string GeometryFixWKey = "appWindowGeometryFixW";
const std::string GeometryFixHKey = "appWindowGeometryFixH";
const std::string GeometryFixMaxKey = "appWindowGeometryFixMax";

const int DefaultWindowWidth = 1134;
const int DefaultWindowHeight = 690;

} // namespace

// Works in order: take the stored or the default rectangle, move it if its screen has gone, then
// choose the kind. With an available area of 1920x1040 at 0,0, a 30 pixel title bar and nothing
// stored, the result is 1134x690 at 392,174.
MainForm::Placement MainForm::ComputePlacement(
    const StoredPlacement& stored, const QRect& available, int titleHeight, const QList<QRect>& screens)
{
    Placement placement;
    // On a low screen the minimum height shrinks with it: 768 available pixels give 614, while
    // 1040 give the full 690.
    placement.minimum = QSize(DefaultWindowWidth, qMin(int(available.height() * 0.8), DefaultWindowHeight));
    // The place a first start takes, and where a window whose screen has gone moves to.
    const auto centred = [&](int width, int height) {
        // The title bar lies above this rectangle, so its height is taken off the room for the
        // window and added to the lowest allowed y. A window wider than the area starts at the
        // left edge.
        const int h = qMin(height, available.height() - titleHeight);
        const int x = qMax(available.center().x() - width / 2, available.left());
        const int y = qMax(available.top() + titleHeight, available.center().y() - h / 2);
        return QRect(x, y, width, h);
    };
    QRect rect;
    if (stored.hasGeometry) {
        rect = stored.normal;
        // Only the height is cut to fit; the stored corner and width stay as they were.
        if (rect.height() > available.height() - titleHeight) {
            rect.setHeight(available.height() - titleHeight);
        }
    } else {
        rect = centred(DefaultWindowWidth, DefaultWindowHeight);
    }
    // The top left corner alone decides: a window hanging over the right or bottom edge stays
    // where it was left.
    const bool onAScreen = std::any_of(
        screens.begin(), screens.end(), [&](const QRect& screen) { return screen.contains(rect.topLeft()); });
    if (rect.width() > 0 && rect.height() > 0 && !onAScreen) {
        rect = centred(qMin(rect.width(), available.width()), rect.height());
    }
    // Tested before the empty check, so a maximised window is still maximised when no usable
    // rectangle was stored. The invalid QRect() then makes ApplyPlacement leave the normal
    // geometry alone.
    if (stored.hasGeometry && stored.maximized) {
        placement.kind = Placement::Maximized;
        placement.rect = rect.width() > 0 && rect.height() > 0 ? rect : QRect();
        return placement;
    }
    // A stored width or height of zero ends here, with the kind still at its initial value and
    // only the minimum size filled in.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return placement;
    }
    placement.kind = Placement::Geometry;
    placement.rect = rect;
    return placement;
}

// The minimum goes first, since Qt holds the geometry set afterwards to it.
void MainForm::ApplyPlacement(const Placement& placement)
{
    setMinimumSize(placement.minimum);
    switch (placement.kind) {
    case Placement::Maximized:
        // Shown maximised by the show that follows; un-maximising comes back to the stored place.
        if (placement.rect.isValid()) {
            setGeometry(placement.rect);
        }
        // Adding the flag with a bitwise or keeps the other window state bits.
        setWindowState(windowState() | Qt::WindowMaximized);
        break;
    case Placement::Geometry:
        setGeometry(placement.rect);
        break;
    case Placement::AdjustSize:
        adjustSize();
        break;
    }
}

void MainForm::RestoreWindowState()
{
    auto settings = ApplicationSettings();
    // Before the native window exists there is no handle to ask, so the primary screen is used.
    // With no screen at all nothing is restored.
    QScreen* screen
        = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    StoredPlacement stored;
    if (settings) {
        // The saved bytes only show that a geometry was stored; the rectangle itself comes from
        // the four integers.
        stored.hasGeometry = !settings->GetByteArray(GeometryKey, {}).empty();
        stored.maximized = settings->GetBool(GeometryFixMaxKey, false);
        stored.normal = QRect(settings->GetInt(GeometryFixXKey, 0), settings->GetInt(GeometryFixYKey, 0),
            settings->GetInt(GeometryFixWKey, 0), settings->GetInt(GeometryFixHKey, 0));
    }
    QList<QRect> screens;
    for (QScreen* present : QGuiApplication::screens()) {
        screens << present->geometry();
    }
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    ApplyPlacement(ComputePlacement(stored, screen->availableGeometry(), titleHeight, screens));
    if (!settings) {
        return;
    }
    const std::vector<unsigned char> state = settings->GetByteArray(StateKey, {});
    if (!state.empty()) {
        restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), int(state.size())));
    }
}

void MainForm::SaveWindowState()
{
    auto settings = ApplicationSettings();
    if (!settings) {
        return;
    }
    // Qt packs both into opaque byte arrays; they are stored byte for byte, as restoreState needs
    // them unchanged.
    const QByteArray geometry = saveGeometry();
    const QByteArray state = saveState();
    settings->SetByteArray(GeometryKey, std::vector<unsigned char>(geometry.begin(), geometry.end()));
    settings->SetByteArray(StateKey, std::vector<unsigned char>(state.begin(), state.end()));
    // The normal rectangle, so that a maximised window comes back to where it was before.
    const QRect normal = normalGeometry();
    settings->SetInt(GeometryFixXKey, normal.x());
    settings->SetInt(GeometryFixYKey, normal.y());
    settings->SetInt(GeometryFixWKey, normal.width());
    settings->SetInt(GeometryFixHKey, normal.height());
    settings->SetBool(GeometryFixMaxKey, isMaximized());
}

} // namespace Zelmar
