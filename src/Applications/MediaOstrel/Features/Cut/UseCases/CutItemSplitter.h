/*
 * Declares the splitter that puts the kept segments of a trimmed item into the item list as items
 * of their own. SetKeepSourceItem has to come before Split, which reads the flag once the clones
 * are added.
 */
#pragma once

#include "Features/Cut/UseCases/ICutControllerFactory.h"
#include "Features/Cut/UseCases/ICutItemSplitter.h"

#include <memory>

namespace Zelmar::Ostrel {

namespace Entities {
class IItem;
}
namespace Items::Details {
class AddItemControlProxy;
}

namespace UseCases {

class ICutPresenter;

class CutItemSplitter : public ICutItemSplitter {
public:
    CutItemSplitter(std::shared_ptr<Entities::IItem> item, std::shared_ptr<ICutPresenter> cutPresenter,
        std::shared_ptr<ICutControllerFactory> controllerFactory, Items::Details::AddItemControlProxy* addItemControl);
    ~CutItemSplitter() override;

    void Split() override;
    void SetKeepSourceItem(bool keep) override;

private:
    struct Impl;
    // The item list control inside is a plain pointer and is not owned.
    std::unique_ptr<Impl> m_impl;
};

} // namespace UseCases
} // namespace Zelmar::Ostrel
