#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"

#include "Statistics/SubtitlesStatisticsHandler.h"
#include "Utils/AccessibleItemRows.h"

#include "components/Editor/SubtitleEditorPanelProxy.h"
#include "components/Subtitles/EditingPanel.h"
#include "components/Subtitles/SubtitleChoice.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Items/ItemControllerProxy.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPointer>

namespace Zelmar::Ostrel {

namespace {

using Editor::Details::SubtitleEditorPanelProxy;
using Subtitles::SubtitleChoice;
using Subtitles::Details::EditingPanel;

} // namespace

// Hears of subtitle changes announced for an item for as long as the tool lives, and holds the
// borrowed editing panel.
class SubtitlesSettingsProxy::Impl : public Items::Adapters::IItemControllerProxyEventObserver {
public:
    explicit Impl(SubtitlesSettingsProxy* owner)
        : owner(owner)
    {
        Items::Adapters::ItemControllerProxy::GetInstance().RegisterEventHandler(this);
    }
    ~Impl() override
    {
        if (editingPanel) {
            editingPanel->UnregisterEventObserver(&SubtitlesStatisticsHandler::GetInstance());
            // The panel is the editor's: it outlives this page.
            editingPanel->setParent(nullptr);
        }
        Items::Adapters::ItemControllerProxy::GetInstance().UnregisterEventHandler(this);
    }
    void ApplySubtitleSettings(unsigned int) override { }
    void RefreshSubtitleSettings(unsigned int itemUid) override
    {
        if (owner) {
            owner->RefreshSubtitleSettings(itemUid);
        }
    }

    QPointer<SubtitlesSettingsProxy> owner;
    QPointer<EditingPanel> editingPanel;
    // Set at every load; Apply and Reset clear it, so the load that follows them keeps the
    // editor's own state instead of reading it back from the item.
    bool refreshPending = true;
};

SubtitlesSettingsProxy::SubtitlesSettingsProxy(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    setStyle(Util::SharedFusionStyle());
    SetSettingsClassList({ Proc::SettingsSubtitleMixer::CLASS_ID });
}

SubtitlesSettingsProxy::~SubtitlesSettingsProxy() = default;

void SubtitlesSettingsProxy::SetCurrentItem(std::uint32_t itemId)
{
    AbstractItemEditor::SetCurrentItem(itemId);
    // Files added as tracks are no stream setting: the item's whole subtitle state counts.
    const std::shared_ptr<DataItem> item = CurrentSourceItem();
    SetAppliedFlag(item && SubtitleChoice::HasSubtitles(*item));
}

void SubtitlesSettingsProxy::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    AttachEditingPanel();
    emit ChangeResetState(IsApplied());
    SubtitlesStatisticsHandler::GetInstance().OnTabOpened();
}

void SubtitlesSettingsProxy::AttachEditingPanel()
{
    SubtitleEditorPanelProxy& editor = SubtitleEditorPanelProxy::GetInstance();
    const std::shared_ptr<EditingPanel> panel = editor.GetEditingPanel();
    if (!panel) {
        return;
    }
    m_impl->editingPanel = panel.get();
    // The editor edits the working copy the controller gave this tool.
    editor.SetItem(GetEditedItem());
    if (m_impl->refreshPending) {
        editor.Refresh();
    }
    m_impl->refreshPending = true;
    if (panel->parentWidget() != this) {
        panel->setParent(this);
    }
    if (!layout()) {
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(panel.get());
        connect(panel.get(), &EditingPanel::SubtitlesEdited, this, &SubtitlesSettingsProxy::OnSubtitlesEdited);
        panel->RegisterEventObserver(&SubtitlesStatisticsHandler::GetInstance());
        // The panel's lists and choices answer a screen reader's press and toggle as a click does.
        for (QAbstractItemView* rows : panel->findChildren<QAbstractItemView*>()) {
            Util::ExposeItemRows(rows);
        }
    } else if (layout()->indexOf(panel.get()) < 0) {
        // Another page borrowed the panel meanwhile.
        layout()->addWidget(panel.get());
    }
    panel->show();
}

void SubtitlesSettingsProxy::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    if (m_impl->editingPanel && m_impl->editingPanel->parentWidget() == this) {
        SubtitleEditorPanelProxy::GetInstance().SetItem(nullptr);
    }
    SubtitlesStatisticsHandler::GetInstance().OnTabClosed();
}

void SubtitlesSettingsProxy::ResetEffect(const std::string& /*ownerId*/)
{
    SubtitleEditorPanelProxy::GetInstance().ResetEffect();
    // The tool's settings have no owner of their own.
    AbstractItemEditor::ResetEffect(std::string());
    m_impl->refreshPending = false;
}

void SubtitlesSettingsProxy::ResetControls() { }

void SubtitlesSettingsProxy::Apply()
{
    SubtitleEditorPanelProxy::GetInstance().ApplyEffect();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (item && SubtitleChoice::HasSubtitles(*item)) {
        AbstractItemEditor::Apply();
    } else {
        // Everything was taken off: applying leaves the file without subtitles.
        SetAppliedFlag(false);
        emit ChangeAppliedState(false);
    }
    m_impl->refreshPending = false;
}

void SubtitlesSettingsProxy::OnSubtitlesEdited(std::uint32_t itemId)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item || item->GetUid() != itemId) {
        return;
    }
    emit ItemChanged();
    emit currentSubtitlesChanged(itemId);
    emit ChangeResetState(true);
}

void SubtitlesSettingsProxy::RefreshSubtitleSettings(std::uint32_t itemId)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item || item->GetUid() != itemId) {
        return;
    }
    if (SubtitleChoice::HasSubtitles(*item)) {
        // Whether that leaves something to apply is the controller's to say, from the copy.
        emit ItemChanged();
        emit currentSubtitlesChanged(itemId);
        emit ChangeResetState(true);
    } else {
        SetAppliedFlag(false);
        emit ChangeResetState(false);
        emit ChangeAppliedState(false);
    }
}

} // namespace Zelmar::Ostrel
