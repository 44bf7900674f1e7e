#pragma once

#include <QStringList>

#include <functional>

class QFileDialog;

// The open dialog's refinements that go through children Qt's own QFileDialog keeps
// private: its file model and file type box ("fileTypeCombo"), its list view ("listView")
// and its detail view ("treeView"), the folder box ("lookInCombo") and the labels of the
// two boxes ("lookInLabel", "fileTypeLabel"), as Qt 6.4.2 names them. They are looked up here and
// nowhere else. A Qt that renames or drops one loses only the refinement made through it,
// and the dialog works as Qt's own: each refinement says whether it could be made.
namespace FileDialogChildren {

// Lists the files that PatternsOf gives for the filter chosen (its patterns, or none to
// leave the dialog's own), whenever a filter is chosen, by the user or by code, and now
// for the filter chosen already. QFileDialog takes the patterns from the brackets of a
// filter's text, and reads "*.*" as names that hold a dot.
bool ListByPatterns(QFileDialog* Dialog, std::function<QStringList(const QString& FilterText)> PatternsOf);

// Lets several files be chosen at once in the list and the details; QFileDialog allows
// that only where every name must exist, which would refuse a name typed without its
// extension.
bool LetChooseSeveral(QFileDialog* Dialog);

// The details' size and date columns take the width of what they show; the dialog's fixed
// widths cut them short.
bool FitDetailColumns(QFileDialog* Dialog, int SizeColumn, int DateColumn);

// Makes the labels beside the folder box and the file type box their buddies, as the file
// name's label is already: screen readers then call each box by its label (and find the
// label through its relation), not by the folder or the filter it shows.
bool LabelBoxes(QFileDialog* Dialog);

}  // namespace FileDialogChildren
