#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

// An effect key ("$$GUI_EFFECT_WATERMARK$$", "$$FILTER_CUT_CONTROLLER$$") as signals carry it.
using GUIEffectId = std::string;

class QWidget;

namespace Zelmar {

class DataItem;

// Holds the item whose applied tools the list shows. Stand-in of the rows' controller of the
// applied-effects drop-down: it keeps the item and carries the signals the list relays, and shows
// nothing yet.
class EffectListController : public QObject {
    Q_OBJECT
public:
    explicit EffectListController(QObject* parent = nullptr);
    ~EffectListController() override;

    void SetCurrentItem(const std::shared_ptr<DataItem>& item) { m_item = item; }
    std::shared_ptr<DataItem> GetCurrentItem() const { return m_item; }

    void ShowEffectsList(QWidget* requester);

signals:
    void RemoveEffects(uint32_t itemUid, std::set<GUIEffectId> effectIds);
    void NeedToTrackRemoveEffect(std::string effectName);

private:
    std::shared_ptr<DataItem> m_item;
};

} // namespace Zelmar
