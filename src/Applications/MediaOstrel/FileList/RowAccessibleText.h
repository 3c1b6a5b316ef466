#pragma once

#include <QModelIndex>
#include <QString>

namespace Zelmar {

// What a screen reader says for a file list row, built from the list model's roles so that it
// reads what the row shows: the name is the source file's name; the description goes on with
// the source's format, size and duration, the output's name, format and predicted size, and the
// row's status or error.
QString RowAccessibleName(const QModelIndex& index);
QString RowAccessibleDescription(const QModelIndex& index);

} // namespace Zelmar
