#pragma once

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

// An effect key ("$$GUI_EFFECT_WATERMARK$$", "$$FILTER_CUT_CONTROLLER$$") as signals carry it.
using GUIEffectId = std::string;

class QWidget;

namespace Zelmar {

class DataItem;
class EffectListWidget;

// The applied-edits list of a row: it sorts what the item carries into tool groups, shows them in
// a pop-up beside the row's button, and asks for a group to be taken off the item.
class EffectListController : public QObject {
    Q_OBJECT
public:
    explicit EffectListController(QObject* parent = nullptr);
    ~EffectListController() override;

    void SetCurrentItem(const std::shared_ptr<DataItem>& item) { m_item = item; }
    void SetItem(const std::shared_ptr<DataItem>& item) { m_item = item; }
    std::shared_ptr<DataItem> GetCurrentItem() const { return m_item; }

    void ShowEffectsList(QWidget* requester);
    void OnRemoveEffectsGroupRequested(const QString& effectGroup);
    EffectListWidget* GetPopup() const { return m_popup; }

signals:
    void RemoveEffects(uint32_t itemUid, std::set<GUIEffectId> effectIds);
    void NeedToTrackRemoveEffect(std::string effectName);

private:
    std::shared_ptr<DataItem> m_item;
    EffectListWidget* m_popup;
    std::map<std::string, std::set<GUIEffectId>> m_groups;
};

} // namespace Zelmar
