#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;
class IDataItemSource;

namespace Ostrel {

// The base of every tool panel of the effect editor. A panel edits the effect controller's
// working copy of one list item: it writes its processing settings onto the copy's streams at
// once and reports through four signals what the editor's Apply and Reset buttons and the tool
// bar should show. GUI thread only.
class AbstractItemEditor : public QWidget {
    Q_OBJECT
    // The item editor proxy of the features reads the panel through its meta-object.
    Q_PROPERTY(bool applied READ IsApplied)
public:
    explicit AbstractItemEditor(QWidget* parent = nullptr);
    ~AbstractItemEditor() override;

    // Written by the effect controller right after the panels are made; not owned.
    void SetItemSource(IDataItemSource* source) { m_itemSource = source; }
    IDataItemSource* GetItemSource() const { return m_itemSource; }
    // The CLASS_ID strings of the settings this panel writes.
    const std::vector<std::string>& GetSettingsClassList() const { return m_settingsClasses; }
    std::uint32_t GetCurrentItemId() const { return m_currentItemId; }

    virtual void SetCurrentItem(std::uint32_t itemId);
    virtual void SetEditorActive();
    virtual void ReleaseItem();
    virtual bool HasItem() const;
    virtual bool IsApplied() const;
    virtual void ResetEffect(const std::string& ownerId);
    // Puts the controls back to their defaults without writing to the item.
    virtual void ResetControls() = 0;
    // True when the controls hold nothing that could be applied.
    virtual bool IsDefaultState() const;
    // The owner id of this panel's settings on the streams.
    virtual std::string GetEffectId() const;

    // Whether item carries settings of one of classes under panel's owner id; for the cut filter
    // class, whether one of its segments is deleted.
    static bool HasEffectSettings(
        const AbstractItemEditor& panel, const std::shared_ptr<DataItem>& item, const std::vector<std::string>& classes);
    bool IsAppliedToCurrentItem() const;
    void SetAppliedFlag(bool applied) { m_applied = applied; }

public slots:
    virtual void Apply();

signals:
    void ChangeResetState(bool state);
    void ChangeApplyState(bool state);
    void ChangeAppliedState(bool state);
    void ItemChanged();

protected:
    // Called once by the derived constructor.
    void SetSettingsClassList(std::vector<std::string> classes) { m_settingsClasses = std::move(classes); }
    std::shared_ptr<DataItem> GetEditedItem() const { return m_editedItem; }
    std::shared_ptr<DataItem> CurrentSourceItem() const;

private:
    IDataItemSource* m_itemSource = nullptr;
    std::shared_ptr<DataItem> m_editedItem;
    std::uint32_t m_currentItemId = 0;
    std::vector<std::string> m_settingsClasses;
    bool m_applied = false;
};

} // namespace Ostrel
} // namespace Zelmar
