#pragma once

#include "Effect/AbstractItemEditor.h"

#include "Effect/SettingsWidgets/StyleSheetMargins.h"

#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace Zelmar::Ostrel {

class OGLEffectsController;
class VisualEffectPreview;

// The effects tool: the one-click looks as a grid of tiles that the person switches on and
// off. The panel writes nothing itself: every click is reported with the tile's key, and the
// effects controller writes the look into the working copy and sets the tiles back.
class EffectsSettingsWidget : public AbstractItemEditor, public StyleSheetMargins {
    Q_OBJECT
    ZELMAR_STYLE_SHEET_MARGINS
public:
    explicit EffectsSettingsWidget(QWidget* parent = nullptr);
    ~EffectsSettingsWidget() override;

    // The controller that answers the panel's signals; owned by the panel from here on.
    void SetEffectsController(std::unique_ptr<OGLEffectsController> controller);
    OGLEffectsController* GetEffectsController() const { return m_controller.get(); }
    std::shared_ptr<DataItem> EditedItem() const { return GetEditedItem(); }

    void SetEffectChecked(const std::string& effectId, bool checked);
    void SetApplyState(bool state);
    const std::vector<VisualEffectPreview*>& GetTiles() const { return m_tiles; }
    VisualEffectPreview* FindTile(const std::string& effectId) const;
    QLabel* GetLinkLabel() const { return m_link; }

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override { }
    bool IsDefaultState() const override;

signals:
    void EffectStateChanged(bool state, std::string effectName);
    void ResetAllEffects();
    void RequestEffectsUpdate();
    void MoreEffectsClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    bool AnyChecked() const;

    std::vector<VisualEffectPreview*> m_tiles;
    QLabel* m_header = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_note = nullptr;
    std::unique_ptr<OGLEffectsController> m_controller;
};

} // namespace Zelmar::Ostrel
