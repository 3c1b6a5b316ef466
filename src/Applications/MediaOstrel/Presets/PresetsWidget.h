#pragma once

#include "Presets/PresetItemCreator.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace Zelmar {

class PresetItemDelegate;

class AccelerationCapabilitiesHandler;

// The preset panel under the file list: six tabs (Popular, Devices, Video, Audio, Images, Users)
// of tiles, a search field with a popup of matching presets, a popup of a group's presets above
// its tile, and the current preset item that describes the chosen preset to the rest of the
// program. What the lists hold is the presets controller's business; this widget draws, filters,
// places the popups and reports clicks.
class PresetsWidget : public QWidget {
    Q_OBJECT
public:
    enum Tab { PopularTab = 0, DevicesTab = 1, VideoTab = 2, AudioTab = 3, ImagesTab = 4, UsersTab = 5, NoTab = 6 };

    static constexpr int PresetIdRole = 257;
    static constexpr int GroupTagRole = 258;
    static constexpr int PresetNameRole = 259;
    static constexpr int PresetIconRole = 260;
    static constexpr int ListKindRole = 263;
    static constexpr int FormatNameRole = 264;
    static constexpr int PressedIconRole = 261;
    static constexpr int DisabledIconRole = 262;
    static constexpr int ResolutionRole = 265;
    static constexpr int VideoCodecRole = 266;
    static constexpr int AudioCodecRole = 267;
    static constexpr int GroupMarkRole = 274;

    explicit PresetsWidget(QWidget* parent = nullptr);
    ~PresetsWidget() override;

    // Throws std::invalid_argument for a null storage.
    void Initialize(boost::intrusive_ptr<ClientAPI::PresetStorage> storage);

    // The list of a tab, null for any other number.
    QListWidget* GetListWidget(int tab) const;
    // The Popular list.
    QListWidget* GetList() const { return GetListWidget(PopularTab); }
    QListWidget* GetSearchList() const { return m_searchList; }
    QListWidget* GetGroupList() const { return m_groupList; }
    QLineEdit* GetSearchField() const { return m_search; }
    int GetCurrentTab() const;
    void SetCurrentTab(int tab);

    // A new current preset item for the preset, announced through CurrentPresetChanged.
    void SetCurrentPreset(const Conf::IPresetPtr& preset, int listKind);
    QListWidgetItem* GetCurrentItem() const { return m_currentItem; }
    QString GetCurrentPresetId() const;
    void SelectPresetItem(const Conf::IPresetPtr& preset);
    void MarkCurrentGroup(const std::string& tag, int tab);
    // Opens the popup of a group's presets above the group tile (groupRect in the visible list).
    void ShowGroupPresets(const std::vector<std::string>& ids, const QRect& groupRect);

    // Marks the acceleration of the presets in every list; the conversion core's reports reach
    // the lists through this handler.
    AccelerationCapabilitiesHandler* GetAccelerationCapabilitiesHandler() const { return m_acceleration; }
    void UpdateAccelerationMarks();

    // Asked before a user preset is deleted; true goes ahead. The default asks with a message box.
    void SetDeleteConfirmation(std::function<bool(const QString& name)> confirm);
    // Deletes the selected user preset of the Users tab, after asking.
    void DeleteSelectedUserPreset();

    // The first item of the list whose data in the role equals value; null when none.
    static QListWidgetItem* FindItem(QListWidget* list, const QString& value, int role);

    QSize sizeHint() const override;

    // The window's state: on a maximised window the tiles share the spare width of the row.
    void SetWindowState(Qt::WindowStates state);
    // The pixels each tile gets beyond its own width.
    int GetExtraWidth() const { return m_extraWidth; }
    static int ExtraTileWidth(int listWidth, Qt::WindowStates state);
    void UpdateListsLayout();

public slots:
    void UpdateUserPresetsTab();
    void ClearSelection();
    // Shows the current preset again (after a status change took the selection away).
    void SelectCurrentPreset();
    void FilterSearchList(const QString& text);

signals:
    void CurrentPresetChanged(QListWidgetItem* item);
    void TabIndexChanged(int tab);
    void GroupItemActivated(QListWidgetItem* item);
    void NeedToRefillPresets();
    // A search is about to filter the search pop-up: its rows must all be there.
    void SearchListNeeded();
    // The user picked a preset.
    void PresetIsChosen();
    void RemoveFromFeaturedClicked(const std::string& presetId);
    void DevicesTabClicked(int tab);
    void DeviceDetectButtonClicked(bool showMessageAnyway);
    // The user asks for a preset of their own.
    void NewPresetClicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnPresetItemActivated(QListWidgetItem* item);
    void OnGroupItemActivated(QListWidgetItem* item);
    void OnTabGroupClicked(int tab);
    void OnShowItemContextMenu(const QPoint& pos);
    void UpdateScrollButtonsEnabled();

private:
    QListWidget* GetCurrentListWidget() const;
    void SetGroupMark(const std::string& tag, int tab, bool value);
    // Above the anchor (global coordinates), inside the window and the screen.
    void PlacePopup(QWidget* popup, const QRect& anchor, int height);
    // Gives a pop-up list the row delegate for its number of rows.
    static void SetRowDelegate(QListWidget* list, bool wide);
    void Retranslate();

    QList<QListWidget*> m_lists;
    QList<QToolButton*> m_tabButtons;
    QListWidget* m_groupList;
    QListWidget* m_searchList;
    QListWidgetItem* m_lastGroupItem = nullptr;
    std::string m_markedTag;
    int m_markedTab = NoTab;
    QButtonGroup* m_tabGroup;
    QLineEdit* m_search;
    QPushButton* m_clearSearchButton;
    QPushButton* m_deviceDetectButton;
    QPushButton* m_newPresetButton;
    QPushButton* m_scrollLeftButton;
    QPushButton* m_scrollRightButton;
    QStackedWidget* m_stack;
    QTimer* m_searchTimer;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;
    QListWidgetItem* m_currentItem = nullptr;
    std::function<bool(const QString&)> m_confirmDelete;
    AccelerationCapabilitiesHandler* m_acceleration;
    PresetItemCreator m_itemCreator;
    Qt::WindowStates m_windowState = Qt::WindowNoState;
    int m_extraWidth = 0;
    PresetItemDelegate* m_tileDelegate = nullptr;
};

} // namespace Zelmar
