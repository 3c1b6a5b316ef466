#pragma once

#include "media/OstrelCore/Transcoder/ITranscoderFeaturesHandler.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QList>
#include <QObject>

#include <map>
#include <string>

class QListWidget;
class QListWidgetItem;

namespace Zelmar {

// Tells the preset lists which fast conversion each preset can use here (the fast stream-copy
// mode, or Intel, NVIDIA or AMD hardware encoding), from the table the conversion core reports.
// The core may report on any thread; the items are marked on the GUI thread only.
class AccelerationCapabilitiesHandler : public QObject, public virtual ITranscoderFeaturesHandler {
    Q_OBJECT
public:
    static constexpr int AccelerationRole = 273;
    enum Kind { KindNone = 268, KindHyperpass = 269, KindIntel = 270, KindNvidia = 271, KindAmd = 272 };

    explicit AccelerationCapabilitiesHandler(QObject* parent = nullptr);

    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override;
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) override;

    // The lists whose items are marked again when the table changes.
    void AddList(QListWidget* list);
    // Marks one item from the table; group tiles and items without a preset are left alone.
    void UpdateItemAcceleration(QListWidgetItem* item) const;
    void UpdateList(QListWidget* list) const;
    static Kind KindOf(TranscodingFeatures features);

signals:
    void UpdateCurrentPresetAcceleration();

private:
    void ApplyFeatures(const std::map<std::string, TranscodingFeatures>& features);

    Util::FunctorExecutionForwarder m_forwarder;
    std::map<std::string, TranscodingFeatures> m_features;
    QList<QListWidget*> m_lists;
};

} // namespace Zelmar
