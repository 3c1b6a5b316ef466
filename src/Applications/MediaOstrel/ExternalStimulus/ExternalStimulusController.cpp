/*
 * Translates numbered groups into action names and blocks, unblocks, executes or removes those
 * actions in the gateway's storage. Apply does one operation on one group, and Perform lifts a
 * group's block before applying the operation to it. The state lives in the gateway, which is
 * shared with callers.
 */
#include "ExternalStimulus/ExternalStimulusController.h"

#include "ExternalStimulus/ExternalStimulusGateway.h"
#include "app/AppUtil/ActionStorage.h"

namespace Zelmar { namespace Ostrel {

struct ExternalStimulusController::Impl {
    // Shared, so a caller of GetGateway can keep the gateway beyond the controller's life.
    std::shared_ptr<ExternalStimulusGateway> gateway = std::make_shared<ExternalStimulusGateway>();
};

ExternalStimulusController::ExternalStimulusController()
    : m_impl(std::make_unique<Impl>())
{
    // Blocked before anyone can get the gateway, so no stimulus can come earlier.
    Apply(Block, AfterInstallation);
}

ExternalStimulusController::~ExternalStimulusController() = default;

std::shared_ptr<ExternalStimulus::IGateway> ExternalStimulusController::GetGateway() const
{
    return m_impl->gateway;
}

// All has no names of its own and gives an empty list, like an unknown number; Apply handles it
// separately for Execute and Remove.
std::vector<std::string> ExternalStimulusController::GetActionIds(int group)
{
    switch (group) {
    case AfterInstallation:
        return {"THANK_FOR_INSTALL"};
    case AutoUpdateCheck:
        return {"REQUEST_CHECK_AUTO_UPDATE"};
    default:
        return {};
    }
}

void ExternalStimulusController::Apply(int operation, int group)
{
    ExternalStimulus::ActionStorage& storage = m_impl->gateway->Storage();
    const std::vector<std::string> ids = GetActionIds(group);
    switch (operation) {
    case Block:
    case Unblock:
        storage.SetBlock(ids, operation == Block);
        break;
    case Execute:
        if (group == All) {
            storage.ExecAll();
        } else {
            for (const std::string& id : ids) {
                storage.Exec(id);
            }
        }
        break;
    case Remove:
        if (group == All) {
            storage.Clear();
        } else {
            for (const std::string& id : ids) {
                storage.Remove(id);
            }
        }
        break;
    default:
        break;
    }
}

// Groups are handled in the given order. Blocking a group that is already blocked lifts the block
// and sets it again, so it ends blocked.
void ExternalStimulusController::Perform(int operation, const std::vector<int>& groups)
{
    for (int group : groups) {
        if (IsBlocked(group)) {
            m_impl->gateway->Storage().SetBlock(GetActionIds(group), false);
        }
        Apply(operation, group);
    }
}

// One blocked name is enough; a group without names is not blocked.
bool ExternalStimulusController::IsBlocked(int group) const
{
    for (const std::string& id : GetActionIds(group)) {
        if (m_impl->gateway->IsBlocked(id)) {
            return true;
        }
    }
    return false;
}

}} // namespace Zelmar::Ostrel
