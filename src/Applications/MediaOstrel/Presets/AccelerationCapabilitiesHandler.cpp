/*
 * Keeps the last reported table of preset features and writes the matching Kind into the items of
 * the registered lists. A report passes through the forwarder to ApplyFeatures, which stores the
 * table, marks the lists and then signals. UpdateItemAcceleration reads the stored table, so a
 * list filled later can be marked without a new report.
 */
#include "Presets/AccelerationCapabilitiesHandler.h"

#include "Presets/PresetsWidget.h"

#include <QListWidget>

namespace Zelmar {

AccelerationCapabilitiesHandler::AccelerationCapabilitiesHandler(QObject* parent)
    : QObject(parent)
{
}

AccelerationCapabilitiesHandler::Kind AccelerationCapabilitiesHandler::KindOf(TranscodingFeatures features)
{
    switch (features) {
    case TranscodingFeaturesHyperpass:
        return KindHyperpass;
    case TranscodingFeaturesIntel:
        return KindIntel;
    case TranscodingFeaturesNvidia:
        return KindNvidia;
    case TranscodingFeaturesAmd:
        return KindAmd;
    default:
        return KindNone;
    }
}

void AccelerationCapabilitiesHandler::OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features)
{
    // The forwarder drops what is still queued when this handler goes.
    m_forwarder.Forward([this, features = std::move(features)] { ApplyFeatures(features); });
}

void AccelerationCapabilitiesHandler::OnItemCapabilitiesChanged(unsigned int, TranscodingFeatures, bool)
{
    // The rows of the file list show their own acceleration; the preset lists need none of it.
}

void AccelerationCapabilitiesHandler::AddList(QListWidget* list)
{
    // A list is held once however often it is added. Adding marks nothing: its items wait for
    // UpdateList or for the next changed table.
    if (list && !m_lists.contains(list)) {
        m_lists.append(list);
        // The list is already being destroyed here, so its pointer is only compared, not used.
        connect(list, &QObject::destroyed, this, [this, list] { m_lists.removeAll(list); });
    }
}

void AccelerationCapabilitiesHandler::UpdateItemAcceleration(QListWidgetItem* item) const
{
    if (!item) {
        return;
    }
    const QVariant id = item->data(PresetsWidget::PresetIdRole);
    if (!id.isValid()) {
        return;
    }
    const auto found = m_features.find(id.toString().toStdString());
    // A preset the table lacks gets KindNone. An unmarked item reads as 0, which is no Kind, so
    // its first mark is written even when it is KindNone.
    const int kind = found == m_features.end() ? KindNone : KindOf(found->second);
    // An unchanged kind is not written: the views would repaint for nothing.
    if (item->data(AccelerationRole).toInt() != kind) {
        item->setData(AccelerationRole, kind);
    }
}

void AccelerationCapabilitiesHandler::UpdateList(QListWidget* list) const
{
    for (int row = 0; list && row < list->count(); ++row) {
        UpdateItemAcceleration(list->item(row));
    }
}

void AccelerationCapabilitiesHandler::ApplyFeatures(const std::map<std::string, TranscodingFeatures>& features)
{
    if (features == m_features) {
        return;
    }
    // Stored before the lists are marked, because UpdateItemAcceleration looks the presets up in
    // m_features.
    m_features = features;
    for (QListWidget* list : m_lists) {
        UpdateList(list);
    }
    emit UpdateCurrentPresetAcceleration();
}

} // namespace Zelmar
