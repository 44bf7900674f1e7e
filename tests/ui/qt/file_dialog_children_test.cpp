/*
 * Checks the FileDialogChildren functions, which refine Qt's own file dialog by finding its inner
 * widgets by name. One test runs the refinements on an ordinary dialog, another renames the inner
 * widgets first and expects each function to return false while the dialog goes on working, and a
 * third looks at the labels of the boxes. QtsOwnDialog builds the dialog for all three, on the
 * temporary folder that init makes anew for each test.
 */
#include "ui/qt/file_dialog_children.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Column numbers of QFileSystemModel: 0 is the name, 1 the size, 2 the type and 3 the date.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

// The patterns the form would give: "*.fx" for the first filter, none for the others.
QStringList ResourcePatterns(const QString& FilterText)
{
    return FilterText.startsWith(u"Resources") ? QStringList{QStringLiteral("*.fx")} : QStringList{};
}

// A native dialog would have none of the child widgets looked for here, so Qt's own is forced. The
// two filters let a test change from one that ResourcePatterns answers to one for which it returns
// an empty list.
std::unique_ptr<QFileDialog> QtsOwnDialog(const QString& Folder)
{
    auto Dialog = std::make_unique<QFileDialog>();
    Dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dialog->setFileMode(QFileDialog::AnyFile);
    Dialog->setNameFilters({QStringLiteral("Resources (*.fx *.res)"), QStringLiteral("Everything (*)")});
    Dialog->setDirectory(Folder);
    return Dialog;
}

// A dialog as a Qt that names its children otherwise would make it.
void RenamePrivateChildren(QFileDialog* Dialog)
{
    // The child must exist before it is renamed; otherwise the test would pass on a Qt whose names
    // already differ, without having tested anything.
    for (const char* Name : {"fileTypeCombo", "listView", "treeView", "lookInLabel"}) {
        QObject* Child = Dialog->findChild<QObject*>(QString::fromLatin1(Name));
        QVERIFY2(Child, Name);
        Child->setObjectName(QStringLiteral("renamed_") + QString::fromLatin1(Name));
    }
}

}  // namespace

class TFileDialogChildrenTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Work = std::make_unique<QTemporaryDir>();
        QVERIFY(Work->isValid());
    }

    void qtsOwnDialogTakesEveryRefinement()
    {
        const auto Dialog = QtsOwnDialog(Work->path());
        auto* Model = Dialog->findChild<QFileSystemModel*>();
        auto* Types = Dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(Model && Types);

        // The form's patterns apply at once, without a filter being chosen first: the model lists
        // *.fx although the dialog's own filter also names *.res.
        QVERIFY(FileDialogChildren::ListByPatterns(Dialog.get(), ResourcePatterns));
        QCOMPARE(Model->nameFilters(), QStringList{QStringLiteral("*.fx")});
        // Chosen in the box and back: the dialog's own patterns, then the form's again.
        Dialog->selectNameFilter(Dialog->nameFilters().value(1));
        QTRY_COMPARE(Model->nameFilters(), QStringList{QStringLiteral("*")});
        // Setting the index by code does not emit activated, which Qt sends for a user's choice,
        // so the test emits it itself.
        Types->setCurrentIndex(0);
        emit Types->activated(0);
        QTRY_COMPARE(Model->nameFilters(), QStringList{QStringLiteral("*.fx")});

        QVERIFY(FileDialogChildren::LetChooseSeveral(Dialog.get()));
        for (const char* Name : {"listView", "treeView"}) {
            auto* View = Dialog->findChild<QAbstractItemView*>(QString::fromLatin1(Name));
            QVERIFY2(View, Name);
            QCOMPARE(View->selectionMode(), QAbstractItemView::ExtendedSelection);
        }

        QVERIFY(FileDialogChildren::FitDetailColumns(Dialog.get(), SizeColumn, DateColumn));
        auto* Header = Dialog->findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        QCOMPARE(Header->sectionResizeMode(SizeColumn), QHeaderView::ResizeToContents);
        QCOMPARE(Header->sectionResizeMode(DateColumn), QHeaderView::ResizeToContents);
    }

    // A Qt that renamed its children: each refinement is left out, and the dialog still
    // lists by its own filters and takes a choice.
    void aMissingChildCostsOnlyItsRefinement()
    {
        const auto Dialog = QtsOwnDialog(Work->path());
        RenamePrivateChildren(Dialog.get());
        auto* Model = Dialog->findChild<QFileSystemModel*>();
        QVERIFY(Model);
        // Taken before the refinements are tried, as the value that the model must still have
        // after they have failed.
        const QStringList OwnPatterns = Model->nameFilters();

        QVERIFY(!FileDialogChildren::ListByPatterns(Dialog.get(), ResourcePatterns));
        QVERIFY(!FileDialogChildren::LetChooseSeveral(Dialog.get()));
        QVERIFY(!FileDialogChildren::FitDetailColumns(Dialog.get(), SizeColumn, DateColumn));
        QVERIFY(!FileDialogChildren::LabelBoxes(Dialog.get()));
        // Lets queued work run first, so that a late change of the filters would show in the
        // comparison.
        QCoreApplication::processEvents();
        QCOMPARE(Model->nameFilters(), OwnPatterns);
        for (auto* View : Dialog->findChildren<QAbstractItemView*>(QStringLiteral("renamed_listView")))
            QCOMPARE(View->selectionMode(), QAbstractItemView::SingleSelection);

        const QString Chosen = Work->filePath(QStringLiteral("a.fx"));
        QFile File(Chosen);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.close();
        Dialog->show();
        Dialog->selectFile(Chosen);
        // QFileDialog declares accept protected, while QDialog has it public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(Dialog.get())->accept();
        QCOMPARE(Dialog->result(), int(QDialog::Accepted));
        QCOMPARE(Dialog->selectedFiles(), QStringList{Chosen});
    }

    // Each box is its label's buddy, which is what gives it its name for screen readers.
    void boxesTakeTheirLabels()
    {
        const auto Dialog = QtsOwnDialog(Work->path());
        QVERIFY(FileDialogChildren::LabelBoxes(Dialog.get()));
        for (const auto& [LabelName, BoxName] :
             {std::pair{"lookInLabel", "lookInCombo"}, std::pair{"fileTypeLabel", "fileTypeCombo"}}) {
            auto* Label = Dialog->findChild<QLabel*>(QString::fromLatin1(LabelName));
            auto* Box = Dialog->findChild<QComboBox*>(QString::fromLatin1(BoxName));
            QVERIFY2(Label && Box, LabelName);
            QCOMPARE(Label->buddy(), Box);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> Work;
};

QTEST_MAIN(TFileDialogChildrenTest)
#include "file_dialog_children_test.moc"
