#include "ui/qt/file_details.h"

#include "ui/qt/file_dialog_children.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

// Dates in the locale's short form, day and time; sizes as the locale writes them.
class TFileDetailsInLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& Index, int Role) const override
    {
        const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const bool Detail = Index.column() == SizeColumn || Index.column() == DateColumn;
        if (!Files || Role != Qt::DisplayRole || !Detail)
            return QIdentityProxyModel::data(Index, Role);
        const QModelIndex File = mapToSource(Index);
        if (Index.column() == DateColumn)
            return QLocale().toString(Files->lastModified(File), QLocale::ShortFormat);
        // Folders have no size of their own; the model shows none for them.
        if (Files->isDir(File))
            return QIdentityProxyModel::data(Index, Role);
        return QLocale().formattedDataSize(Files->size(File));
    }
};

}  // namespace

void ShowFileDetailsInLocale(QFileDialog* Dialog)
{
    Dialog->setProxyModel(new TFileDetailsInLocale(Dialog));
    FileDialogChildren::FitDetailColumns(Dialog, SizeColumn, DateColumn);
}
