#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace Zelmar {

// The output presets under the file list: one tile per preset, the current one selected. Tiles
// carry the preset's name (role 259), its icon (role 260) and its identifier (Qt::UserRole).
class PresetsWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int PresetNameRole = 259;
    static constexpr int PresetIconRole = 260;
    static constexpr int PresetIdRole = Qt::UserRole;

    struct Entry {
        QString id;
        QString name;
        QIcon icon;
    };

    explicit PresetsWidget(QWidget* parent = nullptr);
    ~PresetsWidget() override;

    void SetPresets(const std::vector<Entry>& entries);
    // Selects the tile of that preset without telling anyone; false when there is none.
    bool SetCurrentPresetId(const QString& id);
    QString GetCurrentPresetId() const;
    QListWidgetItem* GetCurrentItem() const;
    QListWidget* GetList() const { return m_list; }
    QSize sizeHint() const override;

public slots:
    // Shows the current preset again (after a status change took the selection away).
    void SelectCurrentPreset();

signals:
    void CurrentPresetChanged(QListWidgetItem* item);
    // The user picked a preset.
    void PresetIsChosen();

private:
    QListWidget* m_list;
    QString m_currentId;
};

} // namespace Zelmar
