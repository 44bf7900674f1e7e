/*
 * Adjusts Qt's file dialog through child widgets found by type or object name. Each function looks
 * its children up afresh, keeps no state of its own, and returns false when one is missing, so the
 * dialog must have built its widgets before the call.
 */
#include "ui/qt/file_dialog_children.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include <utility>

namespace FileDialogChildren {

bool ListByPatterns(QFileDialog* Dialog, std::function<QStringList(const QString& FilterText)> PatternsOf)
{
    auto* Model = Dialog->findChild<QFileSystemModel*>();
    auto* Types = Dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!Model || !Types)
        return false;
    // The lambda holds bare pointers; with Dialog as the connection's context, Qt drops the
    // connection when the dialog is destroyed.
    auto Apply = [Dialog, Model, PatternsOf = std::move(PatternsOf)] {
        if (QStringList Patterns = PatternsOf(Dialog->selectedNameFilter()); !Patterns.isEmpty())
            Model->setNameFilters(Patterns);
    };
    // Queued, so that it runs once the dialog has set its own patterns for the filter.
    QObject::connect(Types, &QComboBox::currentIndexChanged, Dialog, Apply, Qt::QueuedConnection);
    // The filter already chosen sends no change signal, so its patterns are set directly.
    Apply();
    return true;
}

bool LetChooseSeveral(QFileDialog* Dialog)
{
    bool Found = false;
    for (auto* View : Dialog->findChildren<QAbstractItemView*>())
        if (View->objectName() == u"listView" || View->objectName() == u"treeView") {
            View->setSelectionMode(QAbstractItemView::ExtendedSelection);
            Found = true;
        }
    return Found;
}

bool FitDetailColumns(QFileDialog* Dialog, int SizeColumn, int DateColumn)
{
    auto* Details = Dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!Details)
        return false;
    // In this mode the header sizes the columns itself, and the user can no longer drag them.
    for (int Column : {SizeColumn, DateColumn})
        Details->header()->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    return true;
}

bool LabelBoxes(QFileDialog* Dialog)
{
    // A missing pair does not stop the other from being linked, so false can mean that one of the
    // two was made.
    bool Found = true;
    for (const auto& [LabelName, BoxName] :
         {std::pair{"lookInLabel", "lookInCombo"}, std::pair{"fileTypeLabel", "fileTypeCombo"}}) {
        auto* Label = Dialog->findChild<QLabel*>(QString::fromLatin1(LabelName));
        auto* Box = Dialog->findChild<QComboBox*>(QString::fromLatin1(BoxName));
        if (Label && Box)
            Label->setBuddy(Box);
        else
            Found = false;
    }
    return Found;
}

}  // namespace FileDialogChildren
