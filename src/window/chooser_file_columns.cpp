#include "window/chooser_file_columns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of Qt's file system model.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

QVariant ChooserFileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        // Folders show no size, as in Qt's own list.
        return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
    case DateColumn:
        return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}
