#pragma once

#include "PlayerTestSupport.h"

#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Mediators/EffectMediator.h"
#include "Player/PlayerController.h"
#include "media/OstrelCore/DataItem.h"
#include "support/InMemorySettingsManager.h"

#include <QAbstractButton>

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace PlayerTest {

// The editor's window on the items of a source, with a player shown in it, as the tools that
// play what they edit have it; the player goes before the editor.
class EditorWithPlayerTest : public PlayingSuite {
protected:
    void SetUp() override
    {
        effects = std::make_unique<EffectMediator>(items, nullptr, settings);
        window = effects->GetEffectController()->GetPlayerWidget();
        controller = std::make_unique<PlayerController>(items, settings);
        ShowIn(*controller, *window);
    }

    void TearDown() override
    {
        controller.reset();
        effects.reset();
    }

    QAbstractButton* ApplyButton() const { return window->GetEffectsWidget()->GetApplyButton(); }
    QAbstractButton* ResetButton() const { return window->GetEffectsWidget()->GetResetButton(); }
    std::shared_ptr<DataItem> ListItem() const { return items.GetItem(uid); }

    ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<EffectMediator> effects;
    PlayerWidget* window = nullptr;
    std::unique_ptr<PlayerController> controller;
    std::uint32_t uid = 0;
};

} // namespace PlayerTest
} // namespace Zelmar
