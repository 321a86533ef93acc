#pragma once

#include <QIdentityProxyModel>

// The file chooser's list with sizes and dates written the way the default
// locale writes them, which follows the program's language. Qt's own list
// writes both in the system's locale whatever the program speaks; names and
// types pass through unchanged (the types follow the default locale there
// already).
class ChooserFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
