#include "tests/ui/qt/modal_watch.h"
#include "ui/qt/application.h"
#include "ui/qt/pellamc.h"

#include "conversion/resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Types a name into an open file dialog's name box, as the user would, and confirms it.
void ConfirmInDialog(QFileDialog* Dialog, const QString& Name)
{
    auto* NameBox = Dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(NameBox);
    NameBox->setText(Name);
    static_cast<QDialog*>(Dialog)->accept();
}

// A resource file: a 128-byte header, zero but for the stored name at offset 64, and
// behind it the carried file.
QByteArray ResourceFile(const QByteArray& StoredName, const QByteArray& Carried)
{
    QByteArray Header(128, '\0');
    Header.replace(64, StoredName.size(), StoredName);
    return Header + Carried;
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

QByteArray ReadFile(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QString Credit()
{
    return QString::fromUtf8(CreditLine);
}

// Sixty bytes: one full Lirra line of 56 and four more.
const QByteArray Carried = "The quick brown fox jumps over the lazy dog; 0123456789ABCDEF";

}  // namespace

class TPellamMainTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InitializeApplication();
        StartDirectory = QDir::currentPath();
    }

    void init()
    {
        Work = std::make_unique<QTemporaryDir>();
        QVERIFY2(Work->isValid(), qPrintable(Work->errorString()));
        QVERIFY(QDir::setCurrent(Work->path()));
        Form = std::make_unique<TPellam_Main>();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        filename = Form->findChild<QComboBox*>("filename");
        Button1 = Form->findChild<QPushButton*>("Button1");
        FileSelect = Form->findChild<QPushButton*>("FileSelect");
        LirraText = Form->findChild<QCheckBox*>("LirraText");
        St = Form->findChild<QStatusBar*>("St");
        QVERIFY(filename && Button1 && FileSelect && LirraText && St);
    }

    void cleanup()
    {
        Form.reset();
        QVERIFY(QDir::setCurrent(StartDirectory));
        Work.reset();
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QRect>("Place");
        QTest::newRow("client area above the status bar") << "ClientArea" << QRect(0, 0, 333, 43);
        QTest::newRow("filename") << "filename" << QRect(4, 4, 249, 20);
        QTest::newRow("Button1") << "Button1" << QRect(280, 4, 49, 21);
        QTest::newRow("FileSelect") << "FileSelect" << QRect(256, 4, 21, 21);
        QTest::newRow("LirraText") << "LirraText" << QRect(8, 28, 253, 13);
        QTest::newRow("St") << "St" << QRect(0, 43, 333, 19);
    }

    void geometry()
    {
        QFETCH(QString, Name);
        QFETCH(QRect, Place);
        QCOMPARE(Form->size(), QSize(333, 62));
        auto* Control = Form->findChild<QWidget*>(Name);
        QVERIFY2(Control, qPrintable("no control named " + Name));
        QCOMPARE(QRect(Control->mapTo(Form.get(), QPoint(0, 0)), Control->size()), Place);
    }

    void checkBoxFitsItsHeight()
    {
        QStyleOptionButton Option;
        Option.initFrom(LirraText);
        QRect Box = LirraText->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &Option, LirraText);
        QVERIFY2(LirraText->rect().contains(Box),
                 qPrintable(QStringLiteral("box %1 x %2 at %3, %4").arg(Box.width()).arg(Box.height()).arg(Box.x()).arg(Box.y())));
    }

    void fixedSizeWithoutMaximise()
    {
        QCOMPARE(Form->minimumSize(), QSize(333, 62));
        QCOMPARE(Form->maximumSize(), QSize(333, 62));
        Form->resize(500, 200);
        QCOMPARE(Form->size(), QSize(333, 62));
        Qt::WindowFlags Flags = Form->windowFlags();
        QVERIFY(!Flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(Flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(Flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!St->isSizeGripEnabled());
    }

    void tabOrder()
    {
        const QList<QWidget*> Expected{filename, Button1, FileSelect, LirraText};
        QList<QWidget*> Chain;
        QWidget* Step = filename;
        for (int Steps = 0; Steps < 100; ++Steps) {
            // A control's inner parts, like the combo box's line edit, count as the control.
            bool Inner = !Chain.isEmpty() && Chain.constLast()->isAncestorOf(Step);
            if (Step->window() == Form.get() && Step->focusPolicy() & Qt::TabFocus && Step->isVisible() && !Inner)
                Chain.append(Step);
            Step = Step->nextInFocusChain();
            if (Step == filename)
                break;
        }
        QCOMPARE(Chain, Expected);

        QApplication::setActiveWindow(Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        filename->setFocus();
        for (QWidget* Next : QList<QWidget*>{Button1, FileSelect, LirraText, filename}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget() == filename->lineEdit() ? filename : QApplication::focusWidget(),
                         Next);
        }
    }

    void startState()
    {
        QCOMPARE(Form->windowTitle(), QStringLiteral("Sorvath Resource<->Text Converter"));
        QVERIFY(filename->isEditable());
        QCOMPARE(filename->count(), 0);
        QCOMPARE(filename->currentText(), QString());
        QCOMPARE(Button1->text(), QStringLiteral("変換(&C)"));
        QVERIFY(!Button1->isDefault() && !Button1->autoDefault());
        QCOMPARE(FileSelect->text(), QString());
        QCOMPARE(FileSelect->toolTip(), QString());
        QCOMPARE(FileSelect->accessibleName(), QStringLiteral("ファイルの選択"));
        QCOMPARE(FileSelect->iconSize(), QSize(12, 12));
        QVERIFY(!FileSelect->icon().isNull());
        QVERIFY(!Form->windowIcon().isNull());
        QCOMPARE(LirraText->text(), QStringLiteral("Lirra 形式のテキストに変換"));
        QVERIFY(!LirraText->isChecked());
        QCOMPARE(Form->StatusText(), Credit());
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown && Shown->isVisible());
        QCOMPARE(Shown->text(), Credit());
    }

    void statusTipLeavesTheStatusText()
    {
        QStatusTipEvent Tip{QString()};
        QApplication::sendEvent(Form.get(), &Tip);
        QStatusTipEvent Other{QStringLiteral("a tip")};
        QApplication::sendEvent(Form.get(), &Other);
        QApplication::sendEvent(Form.get(), &Tip);
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown && Shown->isVisible());
        QCOMPARE(Shown->text(), Credit());
    }

    void fonts()
    {
        QFont FormFont = Form->font();
        QCOMPARE(FormFont.families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(FormFont.families().contains(QStringLiteral("IPAPGothic")));
        QCOMPARE(FormFont.pixelSize(), 12);
        QCOMPARE(FormFont.weight(), QFont::Normal);
        QVERIFY(!FormFont.italic() && !FormFont.underline() && !FormFont.strikeOut());
        const QStringList Usable{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("MS PGothic")};
        QVERIFY2(Usable.contains(QFontInfo(FormFont).family()),
                 qPrintable("the form's font resolves to " + QFontInfo(FormFont).family()));
        for (QWidget* Control : QList<QWidget*>{filename, Button1, FileSelect, LirraText})
            QVERIFY2(Control->font() == FormFont, qPrintable(Control->objectName()));

        QFont System = QApplication::font("QStatusBar");
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown);
        QCOMPARE(Shown->font().family(), System.family());
        QCOMPARE(Shown->font().pointSizeF(), System.pointSizeF());
        QCOMPARE(Shown->font().pixelSize(), System.pixelSize());
        QVERIFY(Shown->font() != FormFont);
    }

    void listItemHeight()
    {
        filename->addItem(QStringLiteral("row"));
        QCOMPARE(filename->view()->sizeHintForRow(0), 12);
    }

    void convert_data()
    {
        QTest::addColumn<QString>("ResourceName");  // relative to the work folder
        QTest::addColumn<bool>("TypeFullPath");
        QTest::addColumn<QByteArray>("StoredName");
        QTest::addColumn<bool>("Wrap");
        QTest::addColumn<QString>("OutputName");
        QTest::addColumn<QByteArray>("Output");
        const QByteArray Wrapped = Carried.left(56) + "\r\n" + Carried.mid(56);
        QTest::newRow("relative name") << "game.fx" << false << QByteArray("HELLO.TXT") << false << "HELLO.TXT"
                                       << Carried;
        QTest::newRow("full path to another folder, output here")
            << "res/game.fx" << true << QByteArray("HELLO.TXT") << false << "HELLO.TXT" << Carried;
        QTest::newRow("wrapped as Lirra text")
            << "game.fx" << false << QByteArray("HELLO.TXT") << true << "HELLO.TXT" << Wrapped;
        QTest::newRow("Japanese file names")
            << u"ゲーム.fx"_qs << true << QByteArray("\x83\x66\x81\x5B\x83\x5E.TXT") << false << u"データ.TXT"_qs
            << Carried;
    }

    void convert()
    {
        QFETCH(QString, ResourceName);
        QFETCH(bool, TypeFullPath);
        QFETCH(QByteArray, StoredName);
        QFETCH(bool, Wrap);
        QFETCH(QString, OutputName);
        QFETCH(QByteArray, Output);
        QVERIFY(QDir().mkpath(QFileInfo(ResourceName).path()));
        QVERIFY(WriteFile(ResourceName, ResourceFile(StoredName, Carried)));

        TModalWatch Watch;
        filename->setCurrentText(TypeFullPath ? QFileInfo(ResourceName).absoluteFilePath() : ResourceName);
        LirraText->setChecked(Wrap);
        QTest::mouseClick(Button1, Qt::LeftButton);

        QVERIFY2(Watch.Seen().isEmpty(), qPrintable(Watch.Seen().value(0).Text));
        QCOMPARE(ReadFile(QDir(Work->path()).filePath(OutputName)), Output);
        QCOMPARE(Form->StatusText(), Credit());
    }

    void convertIgnoresOtherNames()
    {
        QVERIFY(WriteFile("notes.txt", "plain text"));
        TModalWatch Watch;
        filename->setCurrentText(QStringLiteral("notes.txt"));
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY(Watch.Seen().isEmpty());
        QCOMPARE(QDir(Work->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
        QCOMPARE(Form->StatusText(), Credit());
    }

    void failure_data()
    {
        QTest::addColumn<QString>("Blocker");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Status");
        QTest::newRow("resource file missing") << "no resource file" << u"ファイルが見つかりません."_qs << Credit();
        QTest::newRow("resource file shorter than its header")
            << "short resource file" << u"リソースファイルが短すぎます (128 バイトのヘッダーがありません)"_qs
            << Credit();
        QTest::newRow("output name taken by a folder")
            << "folder named HELLO.TXT" << u"ファイルへのアクセスが拒否されました."_qs << u"HELLO.TXT 出力中..."_qs;
    }

    void failure()
    {
        QFETCH(QString, Blocker);
        QFETCH(QString, Text);
        QFETCH(QString, Status);
        if (Blocker == "short resource file")
            QVERIFY(WriteFile("game.fx", QByteArray(100, 'x')));
        else if (Blocker == "folder named HELLO.TXT")
            QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)) && QDir().mkdir("HELLO.TXT"));

        {
            TModalWatch Watch;
            filename->setCurrentText(QStringLiteral("game.fx"));
            QTest::mouseClick(Button1, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
            const TModalSeen& Box = Watch.Seen().constFirst();
            QCOMPARE(Box.ClassName, QStringLiteral("QMessageBox"));
            QCOMPARE(Box.Text, Text);
            QCOMPARE(Box.Icon, QMessageBox::Critical);
            QCOMPARE(Box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(Box.Title, QStringLiteral("pellamc_test"));
        }
        QVERIFY(Form->isVisible());
        QCOMPARE(Form->StatusText(), Status);
        QCOMPARE(filename->currentText(), QStringLiteral("game.fx"));

        // The window goes on: the same button converts once the way is clear.
        QDir().rmdir("HELLO.TXT");
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY(Watch.Seen().isEmpty());
        QCOMPARE(ReadFile("HELLO.TXT"), Carried);
        QCOMPARE(Form->StatusText(), Credit());
    }

    void altCPressesConvert()
    {
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TypeIntoTheNameBox(QStringLiteral("game.fx"));
        TModalWatch Watch;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(ReadFile("HELLO.TXT"), Carried);
        QVERIFY(Watch.Seen().isEmpty());
    }

    void enterInTheNameBoxDoesNothing()
    {
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TypeIntoTheNameBox(QStringLiteral("game.fx"));
        TModalWatch Watch;
        QTest::keyClick(filename->lineEdit(), Qt::Key_Return);
        QTest::keyClick(filename->lineEdit(), Qt::Key_Enter);
        QTest::qWait(400);  // longer than a mnemonic's animated click
        QCOMPARE(filename->count(), 0);
        QCOMPARE(filename->currentText(), QStringLiteral("game.fx"));
        QVERIFY(!QFile::exists("HELLO.TXT"));
        QVERIFY(Watch.Seen().isEmpty());
    }

    void dialogConfirmed()
    {
        QVERIFY(QDir().mkdir("res"));
        const QString Chosen = QDir(Work->path()).filePath("res/game.fx");
        QVERIFY(WriteFile(Chosen, ResourceFile("HELLO.TXT", Carried)));

        QStringList Filters;
        QString FirstFilter;
        bool Native = true;
        TModalWatch Watch([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            if (!Dialog)
                return;
            Filters = Dialog->nameFilters();
            FirstFilter = Dialog->selectedNameFilter();
            Native = !Dialog->testOption(QFileDialog::DontUseNativeDialog);
            ConfirmInDialog(Dialog, Chosen);
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);

        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(Watch.Seen().constFirst().ClassName, QStringLiteral("QFileDialog"));
        QCOMPARE(Filters, (QStringList{u"Sorvathリソースファイル(*.fx)"_qs, u"テキストファイル(*.txt)"_qs,
                                       u"すべてのファイル(*.*)"_qs}));
        QCOMPARE(FirstFilter, Filters.value(0));
        QVERIFY(!Native);
        QCOMPARE(filename->currentText(), Chosen);
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(QDir(Work->path()).filePath("res")).canonicalFilePath());

        // The output goes to the chosen file's folder, now the current one.
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(ReadFile(QDir(Work->path()).filePath("res/HELLO.TXT")), Carried);
    }

    void dialogCancelled()
    {
        QVERIFY(QDir().mkdir("res"));
        QVERIFY(WriteFile("res/game.fx", ResourceFile("HELLO.TXT", Carried)));
        filename->setCurrentText(QStringLiteral("typed by hand.fx"));
        const QString Before = QDir::currentPath();
        TModalWatch Watch([](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                Dialog->selectFile(QDir(Dialog->directory()).filePath("res/game.fx"));
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(filename->currentText(), QStringLiteral("typed by hand.fx"));
        QCOMPARE(QDir::currentPath(), Before);
    }

    void dialogOpensOnTheLastChoice()
    {
        QVERIFY(QDir().mkdir("res"));
        const QString Chosen = QDir(Work->path()).filePath("res/notes.txt");
        QVERIFY(WriteFile(Chosen, "text"));
        const QString AllFiles = u"すべてのファイル(*.*)"_qs;

        QString OpenedIn;
        {
            TModalWatch Watch([&](QWidget* Modal) {
                if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                    OpenedIn = Dialog->directory().absolutePath();
                    Dialog->selectNameFilter(AllFiles);
                    ConfirmInDialog(Dialog, Chosen);
                }
            });
            QTest::mouseClick(FileSelect, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
        }
        QCOMPARE(QFileInfo(OpenedIn).canonicalFilePath(), QFileInfo(Work->path()).canonicalFilePath());
        QCOMPARE(filename->currentText(), Chosen);

        // Elsewhere now, the dialog still opens on the file chosen before, with its filter.
        QVERIFY(QDir::setCurrent(Work->path()));
        QStringList Selected;
        QString Filter;
        TModalWatch Watch([&](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                OpenedIn = Dialog->directory().absolutePath();
                Selected = Dialog->selectedFiles();
                Filter = Dialog->selectedNameFilter();
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(QFileInfo(OpenedIn).canonicalFilePath(), QFileInfo(Chosen).canonicalPath());
        QCOMPARE(Selected, QStringList{Chosen});
        QCOMPARE(Filter, AllFiles);
    }

private:
    // Activates the window and puts Text into the name box, which has the focus.
    void TypeIntoTheNameBox(const QString& Text)
    {
        QApplication::setActiveWindow(Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        filename->setFocus();
        filename->setCurrentText(Text);
    }

    QString StartDirectory;
    std::unique_ptr<QTemporaryDir> Work;
    std::unique_ptr<TPellam_Main> Form;
    QComboBox* filename = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* FileSelect = nullptr;
    QCheckBox* LirraText = nullptr;
    QStatusBar* St = nullptr;
};

QTEST_MAIN(TPellamMainTest)
#include "pellamc_test.moc"
