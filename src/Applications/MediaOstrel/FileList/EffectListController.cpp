/*
 * Shows a pop-up of the effect groups applied to the current item and turns a removal request from
 * it into signals. Opening the list stores the groups found at that moment, and a later request is
 * looked up by name in that stored map. Without an item both paths do nothing.
 */
#include "FileList/EffectListController.h"

#include "Effect/AppliedEffects.h"
#include "FileList/EffectListWidget.h"
#include "ui/GuiToolkit/DropDownButton.h"
#include "media/OstrelCore/DataItem.h"

namespace Zelmar {

EffectListController::EffectListController(QObject* parent)
    : QObject(parent)
    , m_popup(new EffectListWidget(nullptr))
{
    // The pop-up was created without a parent, so the destructor deletes it.
    connect(m_popup, &EffectListWidget::RemoveEffectsGroupRequested, this,
        &EffectListController::OnRemoveEffectsGroupRequested);
}

EffectListController::~EffectListController()
{
    delete m_popup;
}

void EffectListController::ShowEffectsList(QWidget* requester)
{
    if (!m_item) {
        return;
    }
    m_groups = Ostrel::FindAppliedEffectGroups(*m_item);
    QStringList keys;
    for (const auto& entry : m_groups) {
        keys << QString::fromStdString(entry.first);
    }
    m_popup->SetEffectGroups(keys);
    auto* button = qobject_cast<GUI::DropDownButton*>(requester);
    if (!button) {
        return;
    }
    button->ShowDropDown(m_popup, false);
    // Beside the button rather than under it.
    m_popup->move(button->mapToGlobal(button->rect().topRight()) + QPoint(2, -1));
    // Serves one closing only: the handler disconnects itself, otherwise each opening would add
    // another call. With the button as context, the connection also ends if the button is
    // destroyed.
    connect(m_popup, &EffectListWidget::Closed, button, [this, button] {
        button->OnHideDropDown();
        disconnect(m_popup, &EffectListWidget::Closed, button, nullptr);
    });
}

void EffectListController::OnRemoveEffectsGroupRequested(const QString& effectGroup)
{
    if (!m_item) {
        return;
    }
    const auto found = m_groups.find(effectGroup.toStdString());
    if (found == m_groups.end()) {
        return;
    }
    // Copied because a slot run by the signal could refill m_groups and leave the iterator
    // dangling.
    const std::set<GUIEffectId> ids = found->second;
    emit RemoveEffects(m_item->GetUid(), ids);
    emit NeedToTrackRemoveEffect(effectGroup.toStdString());
}

} // namespace Zelmar
