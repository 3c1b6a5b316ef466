#pragma once

#include "media/OstrelCore/IDataItemSource.h"

#include <QObject>
#include <QPointer>

namespace Zelmar {

class EffectController;

// What the preview plays: while the editor holds a working copy of an item, that copy, so that
// an edit shows before it is applied; every other item as the list has it.
class PreviewItemSource : public QObject, public IDataItemSource {
    Q_OBJECT
public:
    PreviewItemSource(const IDataItemSource& list, EffectController* editor, QObject* parent = nullptr);

    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override;

private:
    const IDataItemSource& m_list;
    QPointer<EffectController> m_editor;
};

} // namespace Zelmar
