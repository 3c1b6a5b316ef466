#pragma once

#include "Effect/AbstractItemEditor.h"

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
class EffectsSettingsWidget : public AbstractItemEditor {
    Q_OBJECT
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)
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

    int GetLeftContentMargin() const { return m_left; }
    void SetLeftContentMargin(int value);
    int GetRightContentMargin() const { return m_right; }
    void SetRightContentMargin(int value);
    int GetTopContentMargin() const { return m_top; }
    void SetTopContentMargin(int value);
    int GetBottomContentMargin() const { return m_bottom; }
    void SetBottomContentMargin(int value);
    int GetMargin() const { return m_margin; }
    void SetMargin(int value);

signals:
    void EffectStateChanged(bool state, std::string effectName);
    void ResetAllEffects();
    void RequestEffectsUpdate();
    void MoreEffectsClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void ApplyMargins();
    bool AnyChecked() const;

    std::vector<VisualEffectPreview*> m_tiles;
    std::vector<QLayout*> m_layouts;
    QLabel* m_header = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_note = nullptr;
    std::unique_ptr<OGLEffectsController> m_controller;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_margin = 0;
};

} // namespace Zelmar::Ostrel
