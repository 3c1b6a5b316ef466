#pragma once

#include <QString>

#include <memory>

namespace Zelmar {

class DataItem;

// The message the user reads about an item's status and processing error; may hold HTML links.
// Empty when there is nothing to say, also for no item. GUI thread only.
QString GetItemErrorMessage(const std::shared_ptr<DataItem>& item);

} // namespace Zelmar
