#pragma once

#include <memory>

namespace Zelmar {
class DataItem;
class TranscoderModel;
}

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Details {

// The process-wide control through which features put new items into the file list (the pieces
// of a cut file, for instance); start-up gives it the conversion core's model. GUI thread only.
class AddItemControlProxy {
public:
    static AddItemControlProxy& GetInstance();

    AddItemControlProxy(const AddItemControlProxy&) = delete;
    AddItemControlProxy& operator=(const AddItemControlProxy&) = delete;

    // Not owned: the model outlives every user of the proxy.
    void SetTranscoderModel(TranscoderModel* model) { m_model = model; }
    TranscoderModel* GetTranscoderModel() const { return m_model; }

    // Puts item into the list after reference (at the end when reference is not listed). Without
    // a model nothing happens.
    void AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>& reference);
    void RemoveItem(const std::shared_ptr<DataItem>& item);

private:
    AddItemControlProxy() = default;

    TranscoderModel* m_model = nullptr;
};

} // namespace Details
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
