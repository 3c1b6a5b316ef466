#pragma once

#include "Features/Cut/Adapters/ICutItemCollectionDelegate.h"

#include <QScrollArea>

#include <cstdint>
#include <memory>

namespace Zelmar::Ostrel::Details {

// The scrolling list of segment rows of the trim window's side panel.
class CutItemCollection : public QScrollArea {
    Q_OBJECT
public:
    explicit CutItemCollection(QWidget* parent = nullptr);
    ~CutItemCollection() override;

    // The row belongs to the list (as a child widget); the pointer does not own it.
    Adapters::ICutItemCollectionDelegate* AddItem(
        const unsigned int& number, const std::int64_t& start, const std::int64_t& end);
    void ClearItems();
    void EnsureItemVisible(Adapters::ICutItemCollectionDelegate* item);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
