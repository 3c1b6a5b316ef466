#pragma once

#include <cstdint>
#include <optional>

namespace Zelmar {
class TranscoderModel;
}

namespace Zelmar {
namespace Ostrel {
namespace Items {
namespace Details {

// The process-wide meeting point between the file list and this library's item views: start-up
// gives it the conversion core's model, the file list tells it which row is current. GUI thread
// only.
class ItemCollectionViewProxy {
public:
    static ItemCollectionViewProxy& GetInstance();

    ItemCollectionViewProxy(const ItemCollectionViewProxy&) = delete;
    ItemCollectionViewProxy& operator=(const ItemCollectionViewProxy&) = delete;

    // Not owned: the model outlives every view (it is made first and released last).
    void SetTranscoderModel(TranscoderModel* model) { m_model = model; }
    TranscoderModel* GetTranscoderModel() const { return m_model; }

    void SetSelectedItem(std::uint32_t uid) { m_selectedItem = uid; }
    // Empty until the file list reports a current row.
    std::optional<std::uint32_t> GetSelectedItem() const { return m_selectedItem; }

private:
    ItemCollectionViewProxy() = default;

    TranscoderModel* m_model = nullptr;
    std::optional<std::uint32_t> m_selectedItem;
};

} // namespace Details
} // namespace Items
} // namespace Ostrel
} // namespace Zelmar
