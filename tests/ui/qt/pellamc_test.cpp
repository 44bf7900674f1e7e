/*
 * Drives the converter's window with mouse clicks, keys, drops and its open dialog, and compares
 * the files written, the status text, the message boxes and the accessibility data with what is
 * expected. Each test runs on a new form in a new temporary folder, which is also the current
 * directory. A click that opens a modal window does not return until that window closes, so a
 * TModalWatch has to exist before the click. Its callback works the dialog from inside the click
 * and hands what it saw to captured locals, which are checked once the click has returned.
 */
#include "tests/ui/qt/modal_watch.h"
#include "ui/qt/application.h"
#include "ui/qt/pellamc.h"

#include "conversion/resource.h"
#include "tests/support/resource_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Types a name into an open file dialog's name box, as the user would, and confirms it.
void ConfirmInDialog(QFileDialog* Dialog, const QString& Name)
{
    // The box is found by the object name that Qt's own dialog gives it. A failed check here
    // leaves just this helper, not the test that called it.
    auto* NameBox = Dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(NameBox);
    NameBox->setText(Name);
    // QFileDialog's accept is protected, so it is called through QDialog, where it is public.
    // Being virtual, it still does the file dialog's work of checking the typed name.
    static_cast<QDialog*>(Dialog)->accept();
}

// A resource file carrying Carried under StoredName.
QByteArray ResourceFile(const QByteArray& StoredName, const QByteArray& Carried)
{
    return QByteArray::fromStdString(ResourceBytes(StoredName.toStdString(), Carried.toStdString()));
}

// True only when the whole of Bytes was taken; a file that cannot be opened and a short write both
// give false, so callers wrap the call in QVERIFY.
bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

// A missing file and an empty one both give an empty array. Comparing with the expected bytes
// therefore fails for a file that was never written, but a test that wants to know a file is
// absent has to ask for its existence.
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

// Calls Seen each time Watched is painted.
class TPaintWatch : public QObject {
public:
    // The filter acts for as long as this object lives; QObject's destructor takes it off the
    // watched widget again, so a watch can be a local of one test.
    TPaintWatch(QWidget* Watched, std::function<void()> ASeen) : Seen(std::move(ASeen))
    {
        Watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A filter runs before the widget handles the event, so Seen is called when the new text
        // is set but not yet drawn. The event is then passed on, and the widget paints as usual.
        if (Event->type() == QEvent::Paint)
            Seen();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> Seen;
};

}  // namespace

// Qt Test calls the private slots by name: initTestCase once, then init, the test and cleanup for
// each test. A test with a function of the same name ending in _data runs once for each row, again
// with its own init and cleanup.
class TPellamMainTest : public QObject {
    Q_OBJECT

private slots:
    // The application is set up before the first form exists. The start directory is kept because
    // each init moves the process into a temporary folder, and cleanup needs a place to go back
    // to.
    void initTestCase()
    {
        InitializeApplication();
        StartDirectory = QDir::currentPath();
    }

    // The folder becomes the current directory before the form is made, so that the form starts
    // there. The controls are looked up by object name, and the last check stops the test at once
    // when one is missing; otherwise the tests would use a null pointer.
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

    // Undoes init in reverse: the form goes while its folder still exists, and the process leaves
    // the folder before it is deleted. Qt Test runs this after a failed test too, so the next test
    // starts from the same state.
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
        // The status bar takes the lower 19 pixels, so 43 + 19 gives the form's height of 62.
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
        // The position is mapped to the form, so it does not matter whether a control sits
        // directly in the form or inside the client area.
        QCOMPARE(QRect(Control->mapTo(Form.get(), QPoint(0, 0)), Control->size()), Place);
    }

    // The check box is 13 pixels high. The style decides how large its indicator is and where it
    // goes, and a style that makes it taller than that would have it cut off.
    void checkBoxFitsItsHeight()
    {
        QStyleOptionButton Option;
        Option.initFrom(LirraText);
        QRect Box = LirraText->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &Option, LirraText);
        QVERIFY2(
            LirraText->rect().contains(Box),
            qPrintable(
                QStringLiteral("box %1 x %2 at %3, %4").arg(Box.width()).arg(Box.height()).arg(Box.x()).arg(Box.y())));
    }

    void fixedSizeWithoutMaximise()
    {
        QCOMPARE(Form->minimumSize(), QSize(333, 62));
        QCOMPARE(Form->maximumSize(), QSize(333, 62));
        // The minimum and maximum sizes are equal, so a request for 500 x 200 has to leave the
        // form as it was.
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
        // The chain of focus widgets is a ring that normally comes back to the name box, where the
        // loop breaks. The limit of 100 steps ends the test should the ring never return there.
        for (int Steps = 0; Steps < 100; ++Steps) {
            // A control's inner parts, like the combo box's line edit, count as the control.
            bool Inner = !Chain.isEmpty() && Chain.constLast()->isAncestorOf(Step);
            // The chain holds widgets that Tab never stops at, so those that are hidden, in
            // another window or without tab focus are left out.
            if (Step->window() == Form.get() && Step->focusPolicy() & Qt::TabFocus && Step->isVisible() && !Inner)
                Chain.append(Step);
            Step = Step->nextInFocusChain();
            if (Step == filename)
                break;
        }
        QCOMPARE(Chain, Expected);

        // The second half presses Tab for real, since a key handler could still upset a chain that
        // is in order. The window has to be active first, or there is no focus widget to send the
        // keys to.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        filename->setFocus();
        for (QWidget* Next : QList<QWidget*>{Button1, FileSelect, LirraText, filename}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Focus can be reported on the line edit inside the name box; it is mapped back to the
            // box before the comparison.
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
        // Neither default nor auto-default: this is what lets Enter in the name box pass without
        // starting a conversion.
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

    // A QStatusBar would normally show a tip as a temporary message and hide its ordinary widgets
    // meanwhile. An empty tip, a text and another empty tip are sent in turn, and the credit line
    // must still be there afterwards. sendEvent delivers at once, so no waiting is needed.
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
        // The first family is the wanted one, and IPAPGothic must be among the others for systems
        // that lack it. What is requested and what the system finds are checked apart: QFontInfo
        // below tells which font is really used.
        QCOMPARE(FormFont.families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QVERIFY(FormFont.families().contains(QStringLiteral("IPAPGothic")));
        QCOMPARE(FormFont.pixelSize(), 12);
        QCOMPARE(FormFont.weight(), QFont::Normal);
        QVERIFY(!FormFont.italic() && !FormFont.underline() && !FormFont.strikeOut());
        const QStringList Usable{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("MS PGothic")};
        QVERIFY2(Usable.contains(QFontInfo(FormFont).family()),
                 qPrintable("the form's font resolves to " + QFontInfo(FormFont).family()));
        // A control that took its own font from the style would look different from the form, so
        // each one must compare equal to the form's font.
        for (QWidget* Control : QList<QWidget*>{filename, Button1, FileSelect, LirraText})
            QVERIFY2(Control->font() == FormFont, qPrintable(Control->objectName()));

        // The status text keeps the system's status bar font instead of the form's. Point size and
        // pixel size are both compared because a font has just one of them set, the other being
        // -1.
        QFont System = QApplication::font("QStatusBar");
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown);
        QCOMPARE(Shown->font().family(), System.family());
        QCOMPARE(Shown->font().pointSizeF(), System.pointSizeF());
        QCOMPARE(Shown->font().pixelSize(), System.pixelSize());
        QVERIFY(Shown->font() != FormFont);
    }

    // Rows are 12 pixels high, the same as the font's pixel size, with none of the padding a style
    // may add. The height of the drop-down list is tested on this basis as well.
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
        // The wrapped form has a line break after the first 56 bytes and none at the end. The rest
        // of the text is shorter than a line.
        const QByteArray Wrapped = Carried.left(56) + "\r\n" + Carried.mid(56);
        QTest::newRow("relative name") << "game.fx" << false << QByteArray("HELLO.TXT") << false << "HELLO.TXT"
                                       << Carried;
        // The resource lies in res while the current directory is the work folder, and the output
        // is expected in the work folder: typing a path does not move the output to the resource's
        // folder.
        QTest::newRow("full path to another folder, output here")
            << "res/game.fx" << true << QByteArray("HELLO.TXT") << false << "HELLO.TXT" << Carried;
        QTest::newRow("wrapped as Lirra text")
            << "game.fx" << false << QByteArray("HELLO.TXT") << true << "HELLO.TXT" << Wrapped;
        // StoredName is the name as raw bytes inside the resource, and OutputName is what the file
        // must be called on disk, so this row checks the conversion of the name as well as of the
        // contents.
        QTest::newRow("Japanese file names") << u"ゲーム.fx"_s << true << QByteArray("\x83\x66\x81\x5B\x83\x5E.TXT")
                                             << false << u"データ.TXT"_s << Carried;
    }

    void convert()
    {
        QFETCH(QString, ResourceName);
        QFETCH(bool, TypeFullPath);
        QFETCH(QByteArray, StoredName);
        QFETCH(bool, Wrap);
        QFETCH(QString, OutputName);
        QFETCH(QByteArray, Output);
        // For a bare name such as game.fx the path is ".", which exists already; for res/game.fx
        // the folder is made.
        QVERIFY(QDir().mkpath(QFileInfo(ResourceName).path()));
        QVERIFY(WriteFile(ResourceName, ResourceFile(StoredName, Carried)));

        // Set up before the click, because an unexpected error box would otherwise wait for a user
        // and hang the test. Its text becomes the failure message below.
        TModalWatch Watch;
        filename->setCurrentText(TypeFullPath ? QFileInfo(ResourceName).absoluteFilePath() : ResourceName);
        LirraText->setChecked(Wrap);
        QTest::mouseClick(Button1, Qt::LeftButton);

        QVERIFY2(Watch.Seen().isEmpty(), qPrintable(Watch.Seen().value(0).Text));
        QCOMPARE(ReadFile(QDir(Work->path()).filePath(OutputName)), Output);
        // The progress text shown during the conversion must have given way to the credit line
        // again.
        QCOMPARE(Form->StatusText(), Credit());
    }

    // A name that is not UTF-8 reaches the window with U+FFFD in place of its bad byte,
    // which is also the name of another file here: neither file is converted.
    void unreadableNameIsRefused()
    {
        const QByteArray Unreadable = "\xFF.fx";
        const std::string Other = "\xEF\xBF\xBD.fx";
        {
            // Written through std::ofstream, which takes the name as bytes. QFile takes a QString,
            // and that cannot carry the byte 0xFF through to the file system.
            std::ofstream(Unreadable.toStdString(), std::ios::binary) << ResourceFile("A.BIN", Carried).toStdString();
            std::ofstream(Other, std::ios::binary) << ResourceFile("B.BIN", Carried).toStdString();
        }
        const QString Shown = QFile::decodeName(Unreadable);
        // Makes sure of the premise: both names look the same once decoded, so the text in the
        // name box cannot tell which file is meant.
        QCOMPARE(Shown, QString::fromStdString(Other));
        TModalWatch Watch;
        filename->setCurrentText(Shown);
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        // The box breaks its text into lines to fit, so both sides are compared without spaces and
        // line ends.
        QCOMPARE(
            Spaceless(Watch.Seen().constFirst().Text),
            Spaceless(
                u"ファイル名「\uFFFD.fx」には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません"
                u" (別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください."_s));
        // Each file would have produced its own output, so the absence of both shows that the form
        // did not pick either one.
        QVERIFY(!QFileInfo::exists("A.BIN"));
        QVERIFY(!QFileInfo::exists("B.BIN"));
        QCOMPARE(Form->StatusText(), Credit());
    }

    // The two rows fail at different stages. A missing resource fails before an output name is
    // known, so the credit line stays; a blocked output fails while writing, so the progress text
    // with its name is still shown.
    void failure_data()
    {
        QTest::addColumn<QString>("Blocker");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Status");
        QTest::newRow("resource file missing") << "no resource file" << u"ファイルが見つかりません."_s << Credit();
        QTest::newRow("output name taken by a folder")
            << "folder named HELLO.TXT" << u"ファイルへのアクセスが拒否されました."_s << u"HELLO.TXT 出力中..."_s;
    }

    void failure()
    {
        QFETCH(QString, Blocker);
        QFETCH(QString, Text);
        QFETCH(QString, Status);
        // Nothing is prepared for the other row: the folder is new and holds no game.fx, which is
        // the failure wanted.
        if (Blocker == "folder named HELLO.TXT")
            QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)) && QDir().mkdir("HELLO.TXT"));

        {
            // The inner block ends this watch before the second conversion, which gets one of its
            // own with an empty list.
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
        // Creates the resource for the row where it was missing and writes it again for the other.
        // In the first case the rmdir above finds nothing to remove, and its result is not looked
        // at.
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY(Watch.Seen().isEmpty());
        QCOMPARE(ReadFile("HELLO.TXT"), Carried);
        QCOMPARE(Form->StatusText(), Credit());
    }

    // Names that Linux allows, double quotes among them, chosen together, are converted.
    void aListCarriesNamesWithQuotes()
    {
        // The third name has several quotes and a space between two of them, so a reader that
        // simply splits at quotes or spaces would take it for two files.
        const QStringList Names{u"a.fx"_s, u"q\".fx"_s, u"\"x\" \"y\".fx"_s, u"b.fx"_s};
        QStringList Paths;
        for (qsizetype Index = 0; Index < Names.size(); ++Index) {
            // Each resource has its own output name, OUT0.BIN to OUT3.BIN, so a file that was
            // skipped or converted twice can be told from the others.
            QVERIFY(WriteFile(Names[Index], ResourceFile("OUT" + QByteArray::number(Index) + ".BIN", Carried)));
            Paths.append(QDir(Work->path()).filePath(Names[Index]));
        }
        Form->OpenFiles(Paths);
        // Each name stands in quotes, and a quote inside a name is doubled: q".fx becomes
        // "q"".fx". The names appear without their folder because they lie in the current
        // directory.
        QCOMPARE(filename->currentText(), u"\"a.fx\" \"q\"\".fx\" \"\"\"x\"\" \"\"y\"\".fx\" \"b.fx\""_s);
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY2(Watch.Seen().isEmpty(), qPrintable(Watch.Seen().value(0).Text));
        for (qsizetype Index = 0; Index < Names.size(); ++Index)
            QCOMPARE(ReadFile(u"OUT%1.BIN"_s.arg(Index)), Carried);
        QCOMPARE(Form->StatusText(), u"4 個のファイルを書き出しました"_s);
    }

    // A list's outcome stands until the next press: a press on a missing file then shows
    // its box over the credit line, as after a fresh start, not over the list's outcome.
    void aFailureAfterAListShowsTheCreditLine()
    {
        // One good file and one missing one make a list with a mixed result: one box appears, and
        // the status line counts both outcomes.
        QVERIFY(WriteFile("a.fx", ResourceFile("A.BIN", Carried)));
        filename->setCurrentText(u"\"a.fx\" \"missing.fx\""_s);
        {
            // The block keeps the count of boxes for the list apart from that for the single file
            // below.
            TModalWatch Watch;
            QTest::mouseClick(Button1, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
        }
        QCOMPARE(Form->StatusText(), u"1 個を書き出し、1 個は変換できませんでした"_s);
        filename->setCurrentText(u"missing.fx"_s);
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(Watch.Seen().constFirst().Text, u"ファイルが見つかりません."_s);
        QCOMPARE(Form->StatusText(), Credit());
    }

    // A list of which 300 files fail shows a box that fits the screen: how many failed and
    // the first five, with every failure in the details, which can be scrolled and copied.
    void aLongListOfFailuresFitsTheScreen()
    {
        QStringList Paths;
        for (int Index = 1; Index <= 300; ++Index) {
            // Padded to three digits, giving short-001.fx to short-300.fx, so the names and the
            // expected lines have the same length and order.
            const QString Name = u"short-%1.fx"_s.arg(Index, 3, 10, QChar(u'0'));
            // Five bytes are fewer than the 128 of the header, so each of these files fails for
            // the same reason.
            QVERIFY(WriteFile(Name, "short"));
            Paths.append(QDir(Work->path()).filePath(Name));
        }
        QVERIFY(WriteFile("good.fx", ResourceFile("GOOD.TXT", Carried)));
        // The one good file comes last, so its output shows that 300 failures before it did not
        // stop the list.
        Paths.append(QDir(Work->path()).filePath("good.fx"));
        Form->OpenFiles(Paths);
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        const QString Short = u": リソースファイルが短すぎます (128 バイトのヘッダーがありません)"_s;
        QCOMPARE(Spaceless(Box.Text),
                 Spaceless(u"300 個のファイルを変換できませんでした。はじめの 5 個:\n"_s + u"short-001.fx"_s + Short +
                           u"\nshort-002.fx"_s + Short + u"\nshort-003.fx"_s + Short + u"\nshort-004.fx"_s + Short +
                           u"\nshort-005.fx"_s + Short));
        // The details have one line for each failure and no line break after the last, or the
        // split would give 301 parts.
        const QStringList Details = Box.DetailedText.split(u'\n');
        QCOMPARE(Details.size(), 300);
        QCOMPARE(Details.constLast(), u"short-300.fx"_s + Short);
        QCOMPARE(Box.Icon, QMessageBox::Critical);
        // Compares the box with its frame against the part of the screen that is free for windows.
        // The message gives both sizes, since a failure depends on the fonts and the screen in
        // use.
        QVERIFY2(Box.Screen.contains(Box.Frame),
                 qPrintable(u"the box at %1, %2, %3 x %4 on a screen of %5 x %6"_s.arg(Box.Frame.x())
                                .arg(Box.Frame.y())
                                .arg(Box.Frame.width())
                                .arg(Box.Frame.height())
                                .arg(Box.Screen.width())
                                .arg(Box.Screen.height())));
        QCOMPARE(ReadFile("GOOD.TXT"), Carried);
        QCOMPARE(Form->StatusText(), u"1 個を書き出し、300 個は変換できませんでした"_s);
    }

    // The name box lists the files converted by their full paths (which files, in what
    // order: convert_sequence_test), the typed text staying; choosing a listed name and
    // pressing Convert converts that file again.
    void nameListHoldsTheConvertedFiles()
    {
        QVERIFY(QDir().mkdir("res"));
        QVERIFY(WriteFile("res/a.fx", ResourceFile("A.TXT", Carried)));
        QVERIFY(WriteFile("b.fx", ResourceFile("B.TXT", Carried)));
        const QString A = QDir(Work->path()).filePath("res/a.fx");
        const QString B = QDir(Work->path()).filePath("b.fx");
        // The rows from top to bottom, so the comparison covers the order as well as the contents.
        auto Listed = [this] {
            QStringList Names;
            for (int Row = 0; Row < filename->count(); ++Row)
                Names.append(filename->itemText(Row));
            return Names;
        };
        // Returns how many boxes came up, so that 0 stands for a conversion without complaint.
        auto Convert = [this](const QString& Name) {
            TModalWatch Watch;
            filename->setCurrentText(Name);
            QTest::mouseClick(Button1, Qt::LeftButton);
            return Watch.Seen().size();
        };
        QCOMPARE(Convert(A), 0);
        QCOMPARE(Convert(QStringLiteral("b.fx")), 0);
        // The file converted last is on top. b.fx was typed as a relative name but is listed by
        // its full path, while the box keeps the text as typed.
        QCOMPARE(Listed(), (QStringList{B, A}));
        QCOMPARE(filename->currentText(), QStringLiteral("b.fx"));

        // Removed so that finding A.TXT again later proves a second conversion and not a leftover
        // of the first.
        QVERIFY(QFile::remove("A.TXT"));
        // The box is emptied first, so the path seen after choosing row 1 can have come from
        // nothing but the list.
        filename->setCurrentText(QString());
        filename->setCurrentIndex(1);
        QCOMPARE(filename->currentText(), A);
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY(Watch.Seen().isEmpty());
        QCOMPARE(ReadFile("A.TXT"), Carried);
        // Converting a file again moves it to the top and does not add a second row.
        QCOMPARE(Listed(), (QStringList{A, B}));
    }

    // The drop-down is as high as its rows.
    void nameListDropDownFitsItsRows()
    {
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        // Both spellings mean the same file, so converting it twice leaves a single row.
        for (const char* Name : {"game.fx", "./game.fx"}) {
            filename->setCurrentText(QString::fromLatin1(Name));
            QTest::mouseClick(Button1, Qt::LeftButton);
        }
        QCOMPARE(filename->count(), 1);
        // A file with the same name in another folder is a different file and gets a row of its
        // own.
        QVERIFY(QDir().mkdir("sub"));
        QVERIFY(WriteFile("sub/game.fx", ResourceFile("HELLO.TXT", Carried)));
        filename->setCurrentText(QStringLiteral("sub/game.fx"));
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(filename->count(), 2);
        filename->showPopup();
        QAbstractItemView* List = filename->view();
        QTRY_VERIFY(List->isVisible());
        // Two rows of 12 pixels make 24. The viewport is measured, not the popup, so the frame
        // around the rows does not count.
        QCOMPARE(List->viewport()->height(), 2 * 12);
        filename->hidePopup();
    }

    // A text that a byte 26 cut short is converted: the note comes in a box with the
    // warning icon, captioned as the error box, and the status bar shows the credit line.
    void noteOnAGoodConversionIsAWarning()
    {
        // The marker and the text behind it are separate literals because a hexadecimal escape
        // takes in all hex digits that follow: written as one literal, the b and e of behind would
        // become part of the escape.
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried + "\x1A" + "behind")));
        filename->setCurrentText(QStringLiteral("game.fx"));
        // The note is about text that was cut short, so the conversion runs with the Lirra option
        // on.
        LirraText->setChecked(true);
        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        QCOMPARE(Box.ClassName, QStringLiteral("QMessageBox"));
        QCOMPARE(Box.Icon, QMessageBox::Warning);
        QCOMPARE(Box.Title, QStringLiteral("pellamc_test"));
        QCOMPARE(Box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The seven bytes are the marker itself and the six of "behind". The offset is the length
        // of Carried, since the marker comes directly after it.
        QVERIFY2(
            Spaceless(Box.Text).contains(Spaceless(u"オフセット %1 の 0x1A から後ろの 7 バイト"_s.arg(Carried.size()))),
            qPrintable(Box.Text));
        QVERIFY(Box.Text.endsWith(u'.'));
        QCOMPARE(Form->StatusText(), Credit());
        QCOMPARE(ReadFile("HELLO.TXT"), Carried.left(56) + "\r\n" + Carried.mid(56));
        // A conversion with a note still counts as done, so the file is in the list.
        QCOMPARE(filename->count(), 1);
    }

    // A list of more names than a line edit holds by default (32767 characters) goes into
    // the name box whole, and every file of it is converted.
    void aLongListIsHeldWhole()
    {
        // A name such as resource-of-the-list-0000.fx has 28 characters, 30 with its quotes. 2100
        // of them with 2099 spaces between make 65099 characters, about twice the default limit of
        // a line edit.
        constexpr int Count = 2100;
        QStringList Paths;
        QStringList Quoted;
        for (int Index = 0; Index < Count; ++Index) {
            const QString Number = QString::number(Index).rightJustified(4, u'0');
            const QString Name = u"resource-of-the-list-"_s + Number + u".fx"_s;
            // Each resource carries its own number and is stored under it, so an output with the
            // contents of another file would be noticed.
            QVERIFY(WriteFile(Name, ResourceFile(("R" + Number + ".TXT").toUtf8(), Number.toUtf8())));
            Paths.append(QDir(Work->path()).filePath(Name));
            Quoted.append(u'"' + Name + u'"');
        }
        const QString List = Quoted.join(u' ');
        QVERIFY(List.size() > 32767);

        Form->OpenFiles(Paths);
        // Compares the whole text but reports just the two lengths, as a failure message with
        // 65099 characters would be of no use.
        QVERIFY2(filename->currentText() == List,
                 qPrintable(u"the name box holds %1 of the list's %2 characters"_s.arg(filename->currentText().size())
                                .arg(List.size())));

        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY2(Watch.Seen().isEmpty(), qPrintable(Watch.Seen().value(0).Text));
        QCOMPARE(Form->StatusText(), u"2100 個のファイルを書き出しました"_s);
        for (int Index = 0; Index < Count; ++Index) {
            const QString Number = QString::number(Index).rightJustified(4, u'0');
            QCOMPARE(ReadFile(u"R"_s + Number + u".TXT"_s), Number.toUtf8());
        }
    }

    void altCPressesConvert()
    {
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TypeIntoTheNameBox(QStringLiteral("game.fx"));
        TModalWatch Watch;
        // The key goes to the name box, which has the focus, and must reach the button through the
        // shortcut in its label, 変換(&C).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        // A button pressed by its shortcut is clicked a moment later, so the output is waited for
        // instead of read at once.
        QTRY_COMPARE(ReadFile("HELLO.TXT"), Carried);
        QVERIFY(Watch.Seen().isEmpty());
    }

    void enterInTheNameBoxDoesNothing()
    {
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)));
        TypeIntoTheNameBox(QStringLiteral("game.fx"));
        TModalWatch Watch;
        // A default button would be pressed at once, its click following; none is.
        QSignalSpy Pressed(Button1, &QPushButton::pressed);
        // Return and the keypad's Enter are different keys in Qt, and both must leave the button
        // alone.
        QTest::keyClick(filename->lineEdit(), Qt::Key_Return);
        QTest::keyClick(filename->lineEdit(), Qt::Key_Enter);
        QCoreApplication::processEvents();
        QCOMPARE(Pressed.count(), 0);
        // No converted file in the list, no output and no box: three signs that no conversion ran,
        // besides the press that did not come.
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
        // Starts with the value the test must not see, so the check below fails if the callback
        // never found the dialog.
        bool Native = true;
        // Runs while the click on FileSelect further down is still in progress, hence the captures
        // by reference: these locals outlive the watch that uses them.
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
        // The texts are compared whole and in order, since the first one is also the filter that
        // the dialog starts with.
        QCOMPARE(Filters, (QStringList{u"Sorvathリソースファイル(*.fx)"_s, u"テキストファイル(*.txt)"_s,
                                       u"すべてのファイル(*.*)"_s}));
        QCOMPARE(FirstFilter, Filters.value(0));
        QVERIFY(!Native);
        QCOMPARE(filename->currentText(), Chosen);
        // Confirming the dialog also changes the current directory. Both sides are made canonical
        // because the temporary folder may be reached through a symbolic link.
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(QDir(Work->path()).filePath("res")).canonicalFilePath());

        // The output goes to the chosen file's folder, now the current one.
        QTest::mouseClick(Button1, Qt::LeftButton);
        QCOMPARE(ReadFile(QDir(Work->path()).filePath("res/HELLO.TXT")), Carried);
    }

    // Several files clicked in the dialog's list, the second with Ctrl, fill the name box
    // as a list of their names, and their folder becomes the current directory.
    void dialogChoosesSeveral()
    {
        QVERIFY(QDir().mkdir("res"));
        const QDir Res(QDir(Work->path()).filePath("res"));
        QVERIFY(WriteFile(Res.filePath("a one.fx"), "x") && WriteFile(Res.filePath("b.fx"), "x"));
        // Opens one of the files first, so that the dialog comes up on the res folder and lists
        // both names.
        Form->OpenFile(Res.filePath("a one.fx"));

        bool Clicked = false;
        TModalWatch Watch([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            auto* List = Dialog ? Dialog->findChild<QListView*>("listView") : nullptr;
            if (!List)
                return;
            // Looks the row up again at each use. The model reads the folder in the background, so
            // a row number kept from an earlier look may belong to another file by then.
            const auto RowOf = [List](const QString& Name) {
                const QModelIndex Root = List->rootIndex();
                for (int Row = 0; Row < List->model()->rowCount(Root); ++Row)
                    if (List->model()->index(Row, 0, Root).data().toString() == Name)
                        return List->model()->index(Row, 0, Root);
                return QModelIndex();
            };
            // Waits up to a minute for both names to be listed. If they never are, the dialog is
            // cancelled, and Clicked stays false, which fails the test after the click returns.
            if (!QTest::qWaitFor([&] { return RowOf("a one.fx").isValid() && RowOf("b.fx").isValid(); }, 60000)) {
                Dialog->reject();
                return;
            }
            // visualRect gives a usable place to click only for a row inside the visible part of
            // the list.
            List->scrollTo(RowOf("b.fx"));
            QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                              List->visualRect(RowOf("b.fx")).center());
            QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              List->visualRect(RowOf("a one.fx")).center());
            Clicked = true;
            static_cast<QDialog*>(Dialog)->accept();
        });
        // OpenFile has already moved the process into res. Going back to the work folder makes it
        // visible that the dialog's choice sets the directory.
        QDir::setCurrent(Work->path());
        QTest::mouseClick(FileSelect, Qt::LeftButton);

        QVERIFY(Clicked);
        // The files were clicked in the order b.fx, a one.fx, but the order in which the dialog
        // returns them is not what is tested, so either is accepted.
        const QStringList Names{u"\"b.fx\" \"a one.fx\""_s, u"\"a one.fx\" \"b.fx\""_s};
        QVERIFY2(Names.contains(filename->currentText()), qPrintable(filename->currentText()));
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(Res.path()).canonicalFilePath());
    }

    // A name typed into the dialog without an extension gets the default one, unless a
    // file of exactly that name exists; a name with an extension is taken as it is.
    void dialogTypedName_data()
    {
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<QString>("Chosen");
        // Both fx and fx.fx exist, and the exact name wins: adding the extension to fx would
        // silently choose the other file.
        QTest::newRow("bare name that exists") << QStringList{"fx", "fx.fx"} << u"fx"_s << u"fx"_s;
        QTest::newRow("bare name of a resource file") << QStringList{"game.fx"} << u"game"_s << u"game.fx"_s;
        QTest::newRow("name with its extension") << QStringList{"game.fx"} << u"game.fx"_s << u"game.fx"_s;
        QTest::newRow("name with the extension twice") << QStringList{"fx", "fx.fx"} << u"fx.fx"_s << u"fx.fx"_s;
    }

    void dialogTypedName()
    {
        QFETCH(QStringList, Files);
        QFETCH(QString, Typed);
        QFETCH(QString, Chosen);
        QVERIFY(QDir().mkdir("res"));
        for (const QString& File : Files)
            QVERIFY(WriteFile(QDir(Work->path()).filePath("res/" + File), ResourceFile("HELLO.TXT", Carried)));
        TModalWatch Watch([&](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                // The dialog is moved to res and then given a bare name, so the name is looked up
                // in the dialog's folder and not in the current directory.
                Dialog->setDirectory(QDir(Work->path()).filePath("res"));
                ConfirmInDialog(Dialog, Typed);
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(QFileInfo(filename->currentText()).fileName(), Chosen);
        // Comparing the file names alone would accept a file of that name elsewhere; the canonical
        // paths settle that it is the one in res. Both are resolved after the directory change
        // that comes with the choice.
        QCOMPARE(QFileInfo(filename->currentText()).canonicalFilePath(),
                 QFileInfo(QDir(Work->path()).filePath("res/" + Chosen)).canonicalFilePath());
    }

    void dialogCancelled()
    {
        QVERIFY(QDir().mkdir("res"));
        QVERIFY(WriteFile("res/game.fx", ResourceFile("HELLO.TXT", Carried)));
        filename->setCurrentText(QStringLiteral("typed by hand.fx"));
        const QString Before = QDir::currentPath();
        TModalWatch Watch([](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                // A file is selected before the dialog is cancelled, so the test would notice a
                // form that takes over the selection without looking at the dialog's result.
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
        const QString AllFiles = u"すべてのファイル(*.*)"_s;

        QString OpenedIn;
        {
            TModalWatch Watch([&](QWidget* Modal) {
                if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                    // The first time there is no earlier choice, and the dialog is expected to
                    // open in the current directory, here the work folder.
                    OpenedIn = Dialog->directory().absolutePath();
                    // notes.txt does not match the first filter, and changing the filter also
                    // gives the second opening something to remember.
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
                // Cancelled, since this opening is just looked at: its folder, selection and
                // filter were read before.
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(QFileInfo(OpenedIn).canonicalFilePath(), QFileInfo(Chosen).canonicalPath());
        QCOMPARE(Selected, QStringList{Chosen});
        QCOMPARE(Filter, AllFiles);
    }

    void openFile_data()
    {
        // The slash in "/res/game.fx" is a mark of this table and not a real path from the root:
        // the temporary folder's name is not known when the rows are written, so the test puts it
        // in front.
        QTest::addColumn<QString>("Given");  // relative to the work folder unless it starts with "/"
        QTest::newRow("relative name") << "res/game.fx";
        QTest::newRow("full path") << "/res/game.fx";
        QTest::newRow("dot steps") << "./res/../res/game.fx";
    }

    void openFile()
    {
        QFETCH(QString, Given);
        QVERIFY(QDir().mkpath("res") && QDir().mkpath("start"));
        const QString Resource = QDir(Work->path()).filePath("res/game.fx");
        QVERIFY(WriteFile(Resource, ResourceFile("HELLO.TXT", Carried)));
        const QString Path = Given.startsWith(u'/') ? QDir(Work->path()).filePath(Given.mid(1)) : Given;

        Form->OpenFile(Path);

        // Whichever way the file was given, the box shows its full path without dot steps. The
        // relative names were resolved against the work folder before the directory changed to
        // res.
        QCOMPARE(filename->currentText(), Resource);
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(Resource).canonicalPath());
        // Nothing is converted until the press.
        QCOMPARE(QDir(Work->path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), QStringList());
        // Together with the check before it, this shows that no output appeared in the work folder
        // or beside the resource.
        QCOMPARE(QDir(QFileInfo(Resource).path()).entryList(QDir::Files), QStringList{"game.fx"});
        QCOMPARE(Form->StatusText(), Credit());

        // The dialog opens on it, as on a file chosen there.
        QStringList Selected;
        {
            TModalWatch Watch([&](QWidget* Modal) {
                if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                    Selected = Dialog->selectedFiles();
                    Dialog->reject();
                }
            });
            QTest::mouseClick(FileSelect, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
        }
        QCOMPARE(Selected, QStringList{Resource});

        TModalWatch Watch;
        QTest::mouseClick(Button1, Qt::LeftButton);
        QVERIFY2(Watch.Seen().isEmpty(), qPrintable(Watch.Seen().value(0).Text));
        // The output lands in res because opening the file has made that the current directory.
        QCOMPARE(ReadFile(QDir(Work->path()).filePath("res/HELLO.TXT")), Carried);
    }

    // Where names the control under the pointer, so that the rows also cover controls that handle
    // drops themselves, such as a line edit, which would take plain text. A folder is refused
    // alone but skipped when a file comes with it.
    void drop_data()
    {
        QTest::addColumn<QString>("Kind");
        QTest::addColumn<QString>("Where");  // the control under the drop
        QTest::addColumn<bool>("Accepted");
        QTest::newRow("local file on the name box") << "file"
                                                    << "filename" << true;
        QTest::newRow("local file on the status bar") << "file"
                                                      << "St" << true;
        QTest::newRow("local file on the check box") << "file"
                                                     << "LirraText" << true;
        QTest::newRow("two files: a list, from the first one's folder") << "two files"
                                                                        << "Button1" << true;
        QTest::newRow("two files in one folder: a list of their names") << "two files in one folder"
                                                                        << "St" << true;
        QTest::newRow("a folder and a file: the file") << "folder and file"
                                                       << "St" << true;
        QTest::newRow("plain text on the name box") << "text"
                                                    << "filename" << false;
        QTest::newRow("file address as plain text") << "address as text"
                                                    << "filename" << false;
        QTest::newRow("remote address") << "remote"
                                        << "St" << false;
        QTest::newRow("a folder") << "folder"
                                  << "St" << false;
    }

    void drop()
    {
        QFETCH(QString, Kind);
        QFETCH(QString, Where);
        QFETCH(bool, Accepted);
        QVERIFY(QDir().mkdir("res"));
        const QString Resource = QDir(Work->path()).filePath("res/game.fx");
        const QString Other = QDir(Work->path()).filePath("other.fx");
        const QString Beside = QDir(Work->path()).filePath("res/a b.fx");
        QVERIFY(WriteFile(Resource, ResourceFile("HELLO.TXT", Carried)) && WriteFile(Other, "x") &&
                WriteFile(Beside, "x"));
        // A text to be replaced or kept: after an accepted drop the box must show the dropped
        // files, and after a refused one it must still read typed.fx.
        filename->setCurrentText(QStringLiteral("typed.fx"));
        const QString Before = QDir::currentPath();

        // The drag events hold a pointer to this object and do not own it, so it has to live until
        // the last of them has been sent.
        QMimeData Data;
        if (Kind == "file")
            Data.setUrls({QUrl::fromLocalFile(Resource)});
        else if (Kind == "two files")
            Data.setUrls({QUrl::fromLocalFile(Resource), QUrl::fromLocalFile(Other)});
        else if (Kind == "two files in one folder")
            Data.setUrls({QUrl::fromLocalFile(Resource), QUrl::fromLocalFile(Beside)});
        else if (Kind == "folder and file")
            Data.setUrls({QUrl::fromLocalFile(QDir(Work->path()).filePath("res")), QUrl::fromLocalFile(Resource)});
        else if (Kind == "text")
            Data.setText(QStringLiteral("some text"));
        else if (Kind == "address as text")
            Data.setText(QUrl::fromLocalFile(Resource).toString());
        else if (Kind == "remote")
            Data.setUrls({QUrl(QStringLiteral("https://example.org/game.fx"))});
        else if (Kind == "folder")
            Data.setUrls({QUrl::fromLocalFile(QDir(Work->path()).filePath("res"))});

        auto* Target = Form->findChild<QWidget*>(Where);
        QVERIFY(Target);
        // Event positions are relative to the window, so the middle of the control is mapped to
        // the form.
        const QPoint At = Target->mapTo(Form.get(), Target->rect().center());
        // Through the window, as the window system hands a drag to the control under it.
        QWindow* Window = Form->windowHandle();
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window, &Enter);
        QCOMPARE(Enter.isAccepted(), Accepted);
        // One pixel on from where the drag entered. The answer to a move is checked as well, since
        // a control may accept the enter and refuse the move, or the other way round.
        QDragMoveEvent Move(At + QPoint(1, 0), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window, &Move);
        QCOMPARE(Move.isAccepted(), Accepted);
        if (!Accepted) {
            // A refused drag is never dropped; it ends by leaving the window, so that no
            // half-finished drag is left behind.
            QDragLeaveEvent Leave;
            QCoreApplication::sendEvent(Window, &Leave);
            QCOMPARE(filename->currentText(), QStringLiteral("typed.fx"));
            QCOMPARE(QDir::currentPath(), Before);
            return;
        }
        QDropEvent Drop(QPointF(At + QPoint(1, 0)), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window, &Drop);
        QVERIFY(Drop.isAccepted());

        // The first file's folder becomes the current directory, so that file is listed by name
        // alone. other.fx lies outside it and needs its full path, while "a b.fx" lies beside
        // game.fx and does not. A single file is shown by its full path without quotes.
        const QString Box = Kind == "two files"                 ? u"\"game.fx\" \""_s + Other + u'"'
                            : Kind == "two files in one folder" ? u"\"game.fx\" \"a b.fx\""_s
                                                                : Resource;
        QCOMPARE(filename->currentText(), Box);
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(Resource).canonicalPath());
        // A drop fills the name box and no more: nothing is converted yet.
        QVERIFY(!QFile::exists(QDir(Work->path()).filePath("res/HELLO.TXT")));
        QCOMPARE(Form->StatusText(), Credit());
    }

    void dialogSpeaksJapanese()
    {
        QString Title;
        QStringList ButtonTexts;
        QString NameLabel;
        TModalWatch Watch([&](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                Title = Dialog->windowTitle();
                // Qt's dialog also has buttons that are hidden, and those are left out.
                for (QPushButton* Button : Dialog->findChildren<QPushButton*>())
                    if (Button->isVisible())
                        ButtonTexts.append(Button->text());
                if (auto* Label = Dialog->findChild<QLabel*>("fileNameLabel"))
                    NameLabel = Label->text();
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(Title, u"開く"_s);
        // The order of the child widgets need not be the order on the screen, so the texts are
        // sorted before they are compared.
        ButtonTexts.sort();
        QCOMPARE(ButtonTexts, (QStringList{u"キャンセル"_s, u"開く(&O)"_s}));
        QCOMPARE(NameLabel, u"ファイル名(&N):"_s);
    }

    // Sizes and dates in the open dialog are Japanese whatever the system's locale (the
    // tests run under C.UTF-8 or none), and the date column shows whole dates.
    void dialogDetailsInJapanese()
    {
        // One size below a kilobyte and one above it, because Qt writes the two with different
        // units.
        QVERIFY(WriteFile("small.fx", QByteArray(276, 'x')));
        QVERIFY(WriteFile("large.fx", QByteArray(5253, 'x')));
        QString SmallSize, LargeSize, Date;
        QList<std::pair<int, int>> ColumnsAndWidths;  // each column's width and its text's
        TModalWatch Watch([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            if (!Dialog)
                return;
            // Sizes and dates are columns of the tree view, which is visible in the detail mode
            // only.
            Dialog->setViewMode(QFileDialog::Detail);
            Dialog->setDirectory(Work->path());
            auto* Details = Dialog->findChild<QTreeView*>("treeView");
            if (!Details || !Details->isVisible()) {
                Dialog->reject();
                return;
            }
            // -1 stands for a row that is not there yet, as the folder is read in the background;
            // the wait below goes on until both rows are found.
            auto RowOf = [Details](const QString& Name) {
                const QModelIndex Root = Details->rootIndex();
                for (int Row = 0; Row < Details->model()->rowCount(Root); ++Row)
                    if (Details->model()->index(Row, 0, Root).data().toString() == Name)
                        return Row;
                return -1;
            };
            auto Shown = [Details](int Row, int Column) {
                return Details->model()->index(Row, Column, Details->rootIndex()).data().toString();
            };
            // The columns are as wide as what they show, so nothing is cut short.
            auto Widest = [Details](int Column) {
                QStyleOptionViewItem Option;
                Option.initFrom(Details);
                int Width = 0;
                const QModelIndex Root = Details->rootIndex();
                for (int Row = 0; Row < Details->model()->rowCount(Root); ++Row) {
                    const QModelIndex Cell = Details->model()->index(Row, Column, Root);
                    Width = std::max(Width, Details->itemDelegate()->sizeHint(Option, Cell).width());
                }
                return Width;
            };
            // Columns 1 and 3 are the size and the date. The widths are compared with what the
            // delegate asks for in the widest row, so the result holds for whatever font the
            // system has.
            auto Fits = [&] {
                return Details->header()->sectionSize(1) >= Widest(1) && Details->header()->sectionSize(3) >= Widest(3);
            };
            if (QTest::qWaitFor([&] { return RowOf("small.fx") >= 0 && RowOf("large.fx") >= 0; }, 60000)) {
                SmallSize = Shown(RowOf("small.fx"), 1);
                LargeSize = Shown(RowOf("large.fx"), 1);
                Date = Shown(RowOf("small.fx"), 3);
                // What the columns came to is checked below, settled or not.
                static_cast<void>(QTest::qWaitFor(Fits, 60000));
                for (int Column : {1, 3})
                    ColumnsAndWidths.append({Details->header()->sectionSize(Column), Widest(Column)});
            }
            Dialog->reject();
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(SmallSize, u"276 バイト"_s);
        // The number and unit are left to Qt's own Japanese locale, so the test does not depend on
        // how Qt rounds 5253 bytes.
        QCOMPARE(LargeSize, QLocale(QLocale::Japanese).formattedDataSize(5253));
        QVERIFY(!LargeSize.contains(u"bytes"_s));
        const QDateTime Written = QFileInfo(QStringLiteral("small.fx")).lastModified();
        QCOMPARE(Date, Written.toString(u"yyyy/MM/dd H:mm"_s));
        // Without this the loop below would pass on an empty list, as it would be if the rows
        // never appeared.
        QCOMPARE(ColumnsAndWidths.size(), 2);
        for (const auto& [Width, TextWidth] : ColumnsAndWidths)
            QVERIFY2(Width >= TextWidth,
                     qPrintable(QStringLiteral("%1 px for %2 px of text").arg(Width).arg(TextWidth)));
    }

    void dialogFilters_data()
    {
        QTest::addColumn<int>("Filter");
        QTest::addColumn<bool>("ChosenInTheBox");  // or by code
        QTest::addColumn<QStringList>("Listed");
        // The folder sub is in all three lists, since filters apply to files alone. The file fx
        // does not match *.fx, as it has no dot.
        const QStringList Resources{"a.fx", "sub"};
        const QStringList Texts{"b.txt", "sub"};
        // README and fx have no dot in their names, yet *.* must list them. The capitals come
        // first, as QStringList::sort compares by character code.
        const QStringList Every{"README", "a.fx", "b.txt", "fx", "sub"};
        QTest::newRow("resource files") << 0 << true << Resources;
        QTest::newRow("text files") << 1 << true << Texts;
        QTest::newRow("every file, chosen in the box") << 2 << true << Every;
        QTest::newRow("every file, chosen by code") << 2 << false << Every;
        QTest::newRow("back to resource files") << 0 << false << Resources;
    }

    void dialogFilters()
    {
        QFETCH(int, Filter);
        QFETCH(bool, ChosenInTheBox);
        QFETCH(QStringList, Listed);
        for (const char* Name : {"a.fx", "b.txt", "fx", "README"})
            QVERIFY(WriteFile(QString::fromLatin1(Name), "x"));
        QVERIFY(QDir().mkdir("sub"));

        QString Selected;
        QStringList Shown;
        QStringList Filters;
        TModalWatch Watch([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            auto* Types = Dialog ? Dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
            auto* List = Dialog ? Dialog->findChild<QListView*>("listView") : nullptr;
            if (!Dialog || !Types || !List) {
                // Cancels a dialog whose parts were not found, so the click returns and the
                // comparisons below fail on the empty lists.
                if (Dialog)
                    Dialog->reject();
                return;
            }
            Filters = Dialog->nameFilters();
            Dialog->setDirectory(Work->path());
            // Another filter first, so that choosing this one is a change.
            Dialog->selectNameFilter(Filters.value((Filter + 1) % 3));
            if (ChosenInTheBox) {
                Types->setCurrentIndex(Filter);
                // Qt's dialog reacts to activated, which a change of the index by code does not
                // send, so the test sends it as a user's choice would.
                emit Types->activated(Filter);
            } else {
                Dialog->selectNameFilter(Filters.value(Filter));
            }
            Selected = Dialog->selectedNameFilter();
            auto Names = [List] {
                QStringList InTheList;
                const QModelIndex Root = List->rootIndex();
                for (int Row = 0; Row < List->model()->rowCount(Root); ++Row)
                    InTheList.append(List->model()->index(Row, 0, Root).data().toString());
                InTheList.sort();
                return InTheList;
            };
            // The result is dropped because the list is read once more and compared after the
            // dialog has closed, which on failure shows the names themselves and not just a
            // timeout.
            static_cast<void>(QTest::qWaitFor([&] { return Names() == Listed; }, 60000));
            Shown = Names();
            Dialog->reject();
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(Selected, Filters.value(Filter));
        QCOMPARE(Shown, Listed);
    }

    // The open dialog, and the file model that lists a folder in it, exist only while the
    // dialog is open: a model left behind watches the folder it showed last, where the
    // conversion writes, and reads the whole folder again for each file written there.
    void theOpenDialogExistsOnlyWhileOpen()
    {
        // Goes through all top-level windows and not just the form's children, so a dialog or
        // model that was detached from the form but kept alive is counted too.
        auto FileModels = [] {
            qsizetype Count = 0;
            for (QWidget* Window : QApplication::topLevelWidgets())
                Count +=
                    Window->findChildren<QFileSystemModel*>().size() + (qobject_cast<QFileDialog*>(Window) ? 1 : 0);
            return Count;
        };
        QCOMPARE(Form->findChildren<QFileDialog*>().size(), 0);
        QCOMPARE(FileModels(), 0);
        qsizetype ModelsWhileOpen = 0;
        TModalWatch Watch([&](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                ModelsWhileOpen = Dialog->findChildren<QFileSystemModel*>().size();
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        // Guards the zeros around it: if the search could not find a model even in an open dialog,
        // finding none later would prove nothing.
        QVERIFY(ModelsWhileOpen > 0);
        QCOMPARE(Form->findChildren<QFileDialog*>().size(), 0);
        QCOMPARE(FileModels(), 0);
    }

    // What the user set in the dialog is there again when it opens next: the view, the
    // filter, the size.
    void theOpenDialogKeepsItsSettings()
    {
        const QString AllFiles = u"すべてのファイル(*.*)"_s;
        {
            // The dialog is cancelled, not confirmed, so the settings have to be kept on that path
            // as well.
            TModalWatch Watch([&](QWidget* Modal) {
                if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                    Dialog->setViewMode(QFileDialog::Detail);
                    Dialog->selectNameFilter(AllFiles);
                    Dialog->resize(640, 420);
                    Dialog->reject();
                }
            });
            QTest::mouseClick(FileSelect, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
        }
        // Starts as the view that is not expected, so a second dialog that never opened cannot
        // pass for one that kept its setting.
        QFileDialog::ViewMode View = QFileDialog::List;
        QString Filter;
        QSize Size;
        TModalWatch Watch([&](QWidget* Modal) {
            if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
                View = Dialog->viewMode();
                Filter = Dialog->selectedNameFilter();
                Size = Dialog->size();
                Dialog->reject();
            }
        });
        QTest::mouseClick(FileSelect, Qt::LeftButton);
        QCOMPARE(Watch.Seen().size(), 1);
        QCOMPARE(View, QFileDialog::Detail);
        QCOMPARE(Filter, AllFiles);
        QCOMPARE(Size, QSize(640, 420));
    }

    void inputDuringAConversionIsDropped()
    {
        // Large enough that the conversion paints its progress text before it ends.
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", QByteArray(8 << 20, 'a'))));
        filename->setCurrentText(QStringLiteral("game.fx"));
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown);

        // While the progress text is painted, the user clicks the check box and Convert
        // again: the window system queues those clicks behind the running conversion.
        std::optional<Qt::CursorShape> CursorDuring;
        TPaintWatch Watch(Shown, [&] {
            // Acts at the first painting of the progress text and not again: once CursorDuring
            // holds a value, later paintings are ignored, so just one pair of clicks is posted.
            if (CursorDuring || !Shown->text().endsWith(u"出力中..."_s))
                return;
            // With no override cursor set, the arrow stands for its absence, and the comparison
            // with the wait cursor fails.
            CursorDuring = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            for (QWidget* Clicked : {static_cast<QWidget*>(LirraText), static_cast<QWidget*>(Button1)})
                PostClick(Clicked);
        });
        QSignalSpy Pressed(Button1, &QPushButton::pressed);
        TModalWatch Boxes;
        QTest::mouseClick(Button1, Qt::LeftButton);
        // Gives any click still in the queue its chance to arrive, so the counts below also cover
        // clicks that were merely late.
        QCoreApplication::processEvents();

        // An empty optional would fail here too, so this also proves that the progress text was
        // painted during the conversion.
        QCOMPARE(CursorDuring, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The one press is the test's own; the click posted on Convert during the conversion must
        // not have come through.
        QCOMPARE(Pressed.count(), 1);
        QVERIFY(!LirraText->isChecked());
        QCOMPARE(ReadFile("HELLO.TXT").size(), 8 << 20);
        QVERIFY(Boxes.Seen().isEmpty());

        // The same click once the window is idle again does reach the check box.
        PostClick(LirraText);
        QTRY_VERIFY(LirraText->isChecked());
    }

    // The convert button's name leaves out the (&C) of its label, which is there for the keyboard
    // and would be noise when read aloud.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QString>("Name");
        QTest::newRow("name box") << "filename" << u"変換するファイル"_s;
        QTest::newRow("convert button") << "Button1" << u"変換"_s;
        QTest::newRow("folder button") << "FileSelect" << u"ファイルの選択"_s;
        QTest::newRow("wrap option") << "LirraText" << u"Lirra 形式のテキストに変換"_s;
        QTest::newRow("status bar") << "St" << u"状態"_s;
    }

    void accessibleNames()
    {
        QFETCH(QString, Control);
        QFETCH(QString, Name);
        auto* Widget = Form->findChild<QWidget*>(Control);
        QVERIFY(Widget);
        QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
        QVERIFY(Accessible);
        QCOMPARE(Accessible->text(QAccessible::Name), Name);
        if (Control == "filename") {
            // The text field inside the box is what a screen reader lands on when typing.
            QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(filename->lineEdit());
            QVERIFY(Field);
            QCOMPARE(Field->text(QAccessible::Name), Name);
        }
    }

    // On Linux Qt would call an editable combo box by the text in it: the name box keeps
    // its name whatever is typed, and the text is its value.
    void nameBoxKeepsItsNameWithATextInIt_data()
    {
        QTest::addColumn<QString>("Typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("a path") << u"/tmp/game.fx"_s;
        QTest::newRow("a Japanese name") << u"表示.fx"_s;
    }

    void nameBoxKeepsItsNameWithATextInIt()
    {
        QFETCH(QString, Typed);
        filename->setEditText(Typed);
        QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(filename);
        QVERIFY(Box);
        QCOMPARE(Box->role(), QAccessible::ComboBox);
        QCOMPARE(Box->text(QAccessible::Name), u"変換するファイル"_s);
        QCOMPARE(Box->text(QAccessible::Value), Typed);
        // Its children are its list and its field, and each names the box as its parent.
        QCOMPARE(Box->childCount(), 2);
        QCOMPARE(Box->child(1), QAccessible::queryAccessibleInterface(filename->lineEdit()));
        for (int Index = 0; Index < Box->childCount(); ++Index) {
            QVERIFY(Box->child(Index));
            QCOMPARE(Box->child(Index)->parent(), Box);
            QCOMPARE(Box->indexOfChild(Box->child(Index)), Index);
        }
    }

    // Its list opens and closes through its action, as a screen reader's user would press it.
    void nameBoxListOpensThroughItsAction()
    {
        // An empty combo box has no list to show, so it is given a row first.
        filename->addItem(u"/tmp/game.fx"_s);
        QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(filename);
        QAccessibleActionInterface* Actions = Box->actionInterface();
        QVERIFY(Actions);
        QVERIFY(Actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        QVERIFY(!Box->state().expanded);
        Actions->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(filename->view()->isVisible());
        QVERIFY(Box->state().expanded);
        // The same action closes the list again when it is open.
        Actions->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(!filename->view()->isVisible());
    }

    // The status line is a text that a screen reader reads, whole or in part, and follows
    // from one text to the next. (That each change is announced is seen through AT-SPI:
    // the offscreen platform has no accessibility bridge, so Qt sends no events here.)
    void statusLineIsAText()
    {
        auto* Shown = St->findChild<QLabel*>("SimpleText");
        QVERIFY(Shown);
        QAccessibleInterface* Line = QAccessible::queryAccessibleInterface(Shown);
        QVERIFY(Line);
        // Fetched once and used again after the failed conversion below, so the interface has to
        // follow the label's text and not keep a copy of the first one.
        QAccessibleTextInterface* Text = Line->textInterface();
        QVERIFY(Text);
        QCOMPARE(Text->text(0, Text->characterCount()), Credit());
        // An end of -1 means up to the end of the text.
        QCOMPARE(Text->text(0, -1), Credit());
        QCOMPARE(Text->text(0, 7), u"Sorvath"_s);
        // "Sorvath" covers 0 to 6 and the space is 7, so the range from 8 to 9 is the one
        // character after it. Offsets count characters, not bytes.
        QCOMPARE(Text->text(8, 9), u"リ"_s);
        QCOMPARE(Line->text(QAccessible::Name), Credit());

        // A failed conversion leaves its progress text, which the interface then gives.
        QVERIFY(WriteFile("game.fx", ResourceFile("HELLO.TXT", Carried)) && QDir().mkdir("HELLO.TXT"));
        filename->setCurrentText(QStringLiteral("game.fx"));
        {
            TModalWatch Watch;
            QTest::mouseClick(Button1, Qt::LeftButton);
            QCOMPARE(Watch.Seen().size(), 1);
        }
        QCOMPARE(Text->text(0, -1), u"HELLO.TXT 出力中..."_s);
        // Nine for HELLO.TXT, one space, three Japanese characters and three dots.
        QCOMPARE(Text->characterCount(), qsizetype(16));
    }

private:
    // Posts a left click on the middle of Control, as the window system queues one.
    static void PostClick(QWidget* Control)
    {
        const QPointF Local = QPointF(Control->rect().center());
        const QPointF Global = QPointF(Control->mapToGlobal(Control->rect().center()));
        // postEvent takes ownership of the event and deletes it after delivery, so it has to come
        // from new. The button is listed as held for the press.
        QCoreApplication::postEvent(Control, new QMouseEvent(QEvent::MouseButtonPress, Local, Global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        // The button is already up at a release, so the set of held buttons is empty.
        QCoreApplication::postEvent(Control, new QMouseEvent(QEvent::MouseButtonRelease, Local, Global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
    }

    // Activates the window and puts Text into the name box, which has the focus.
    void TypeIntoTheNameBox(const QString& Text)
    {
        // Without an active window QApplication::focusWidget() gives null, and callers send their
        // keys there. A failed wait leaves this helper alone, not the calling test.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        filename->setFocus();
        filename->setCurrentText(Text);
    }

    QString StartDirectory;
    std::unique_ptr<QTemporaryDir> Work;
    // Declared after Work, so that the form is also destroyed before its folder if cleanup did not
    // get to run.
    std::unique_ptr<TPellam_Main> Form;
    // This pointer and the four below belong to the form: they are valid from init until cleanup
    // destroys it, and the next init sets them anew.
    QComboBox* filename = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* FileSelect = nullptr;
    QCheckBox* LirraText = nullptr;
    QStatusBar* St = nullptr;
};

// Makes the application object, then a test object, and runs its slots. The moc file is included
// below because the class is declared in a source file and not in a header.
QTEST_MAIN(TPellamMainTest)
#include "pellamc_test.moc"
