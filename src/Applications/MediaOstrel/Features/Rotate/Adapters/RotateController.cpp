/*
 * Applies turn and mirror commands to the item by rewriting its stored orientation. A command
 * reads the current orientation through a temporary CropController, combines it with the requested
 * step and writes the result back, so commands build on one another. Observers are then told that
 * the state changed.
 */
#include "Features/Rotate/Adapters/RotateController.h"

#include "Features/Crop/Adapters/CropController.h"
#include "Features/Crop/Entities/CropGeometry.h"

namespace Zelmar::Ostrel::Adapters {

using Type = UseCases::IRotatePresenterObserver::EffectType;

void RotateController::RegisterEventHandler(UseCases::IRotateControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void RotateController::UnregisterEventHandler(UseCases::IRotateControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void RotateController::SetItem(const std::shared_ptr<DataItem>& item)
{
    m_item = item;
}

void RotateController::SetEffectState(bool apply, const Type& type)
{
    // Commands are one-time steps, not switches: false undoes nothing and tells no one. To take
    // back a clockwise turn, the counterclockwise command is sent.
    if (!apply) {
        return;
    }
    if (m_item) {
        // The turn and the mirrorings are kept together: one mirroring under a quarter turn is
        // the other mirroring of the stored picture.
        CropController writer;
        writer.SetItem(m_item);
        const Entities::Orientation now = writer.GetOrientation();
        switch (type) {
        case Type::RotateCounterClockwise:
            writer.SetOrientation(Entities::TurnCounterClockwise(now));
            break;
        case Type::RotateClockwise:
            writer.SetOrientation(Entities::TurnClockwise(now));
            break;
        case Type::FlipVertically:
            writer.SetOrientation(Entities::FlipVertically(now));
            break;
        case Type::FlipHorizontally:
            writer.SetOrientation(Entities::FlipHorizontally(now));
            break;
        }
    }
    // Sent even when no item is set and nothing was written.
    m_observers.Notify(&UseCases::IRotateControllerObserver::OnEffectStateChanged);
}

bool RotateController::HasEffect()
{
    // Asks the item's stored orientation instead of remembering past commands, so it also sees one
    // written elsewhere.
    CropController reader;
    reader.SetItem(m_item);
    return !reader.GetOrientation().IsIdentity();
}

} // namespace Zelmar::Ostrel::Adapters
