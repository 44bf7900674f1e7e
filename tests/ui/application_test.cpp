/*
 * Tests the program titles, the text of error boxes and how HandleEvent reports a failure. Each
 * slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row. The
 * HandleEvent tests put a TModalWatch in place first, run a handler, then check what the watch
 * saw.
 */
#include "tests/ui/modal_watch.h"
#include "ui/application.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"

#include <QApplication>
#include <QtTest>

#include <stdexcept>

class TApplicationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the other slots run with the application
    // already set up.
    void initTestCase() { InitializeApplication(); }

    void titleFor_data()
    {
        QTest::addColumn<QString>("ProgramPath");
        QTest::addColumn<QString>("Title");
        QTest::newRow("lower-case name stays") << "/usr/bin/pellam" << "pellam";
        QTest::newRow("upper-case name with extension") << "/opt/tools/PELLAM.EXE" << "Pellam";
        QTest::newRow("cut at the first dot") << "/x/Pellam.tar.gz" << "Pellam";
        QTest::newRow("dot in a directory does not count") << "/home/u/my.tools/CONVERT" << "Convert";
        QTest::newRow("first character kept lower") << "/bin/aBCD" << "abcd";
        QTest::newRow("one character") << "/bin/X" << "X";
        QTest::newRow("relative path") << "build/ui/Pellam.Debug" << "Pellam";
        // Lowering reaches beyond ASCII for a QString: Ä comes first and stays, while ÖÜ becomes
        // öü.
        QTest::newRow("non-ASCII letters lowered") << u"/p/ÄÖÜ.bin"_qs << u"Äöü"_qs;
        // The first character takes two UTF-16 units, so it has to be kept as a pair, with
        // lowering starting at the third unit.
        QTest::newRow("first character outside the BMP") << u"/p/𝐀BC"_qs << u"𝐀bc"_qs;
        QTest::newRow("name that starts with a dot") << "/p/.hidden" << "";
    }

    void titleFor()
    {
        QFETCH(QString, ProgramPath);
        QFETCH(QString, Title);
        QCOMPARE(ApplicationTitleFor(ProgramPath), Title);
    }

    void titleOfThisProgram()
    {
        QCOMPARE(ApplicationTitle(), QStringLiteral("application_test"));
    }

    // The rows fit one rule: a full stop is added when the last byte, taken as unsigned, is above
    // the stop's own 46. A hyphen (45) gets none and a slash (47) gets one. The last byte of "é"
    // is 169, so it gets one too; as a signed char it would be negative and get none.
    void errorBoxText_data()
    {
        QTest::addColumn<QByteArray>("Message");
        QTest::addColumn<QByteArray>("Shown");
        QTest::newRow("ends in a bracket") << QByteArray("I/O エラー (32)") << QByteArray("I/O エラー (32)");
        QTest::newRow("ends in kana") << QByteArray("ファイルが見つかりません") << QByteArray("ファイルが見つかりません.");
        QTest::newRow("ends in an ideographic stop") << QByteArray("終わり。") << QByteArray("終わり。.");
        QTest::newRow("ends in a full stop") << QByteArray("done.") << QByteArray("done.");
        QTest::newRow("ends in a hyphen, just below the stop") << QByteArray("a-") << QByteArray("a-");
        QTest::newRow("ends in a slash, just above the stop") << QByteArray("a/") << QByteArray("a/.");
        QTest::newRow("ends in a digit") << QByteArray("code 0") << QByteArray("code 0.");
        QTest::newRow("ends in a letter") << QByteArray("plain") << QByteArray("plain.");
        QTest::newRow("ends in a space") << QByteArray("gap ") << QByteArray("gap ");
        QTest::newRow("ends in an exclamation mark") << QByteArray("stop!") << QByteArray("stop!");
        QTest::newRow("one two-byte character") << QByteArray("é") << QByteArray("é.");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void errorBoxText()
    {
        QFETCH(QByteArray, Message);
        QFETCH(QByteArray, Shown);
        QCOMPARE(QByteArray::fromStdString(ErrorBoxText(Message.toStdString())), Shown);
    }

    void handleEventShowsTheFailure_data()
    {
        // Exceptions of different types cannot share a column, so a row holds a number that the
        // test's switch turns into a throw.
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Text");
        QTest::newRow("file not found") << 0 << u"ファイルが見つかりません."_qs;
        QTest::newRow("code without its own text") << 1 << u"I/O エラー (32)"_qs;
        QTest::newRow("refused resource file") << 2 << u"ヘッダーがありません (128 バイト)"_qs;
        // The tags must appear as typed, which is why the test also checks for plain text format.
        // The closing ">" is above the stop, so one is added.
        QTest::newRow("any standard exception") << 3 << u"<b>not bold</b>."_qs;
    }

    void handleEventShowsTheFailure()
    {
        QFETCH(int, Kind);
        QFETCH(QString, Text);
        TModalWatch Watch;
        HandleEvent([Kind] {
            switch (Kind) {
            case 0: throw EInOutError(InOutCode::FileNotFound);
            case 1: throw EInOutError(InOutCode::SharingViolation);
            case 2: throw EConversionError("ヘッダーがありません (128 バイト)");
            default: throw std::runtime_error("<b>not bold</b>");
            }
        });
        // A failed QCOMPARE returns from the slot, so constFirst below is not reached with an
        // empty list.
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        QCOMPARE(Box.ClassName, QStringLiteral("QMessageBox"));
        QCOMPARE(Box.Text, Text);
        QCOMPARE(Box.TextFormat, Qt::PlainText);
        QCOMPARE(Box.Icon, QMessageBox::Critical);
        QCOMPARE(Box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Box.ButtonCount, 1);
        QCOMPARE(Box.Title, QStringLiteral("application_test"));
    }

    void handleEventRunsTheHandlerOnce()
    {
        TModalWatch Watch;
        int Runs = 0;
        HandleEvent([&Runs] { ++Runs; });
        QCOMPARE(Runs, 1);
        // Lets events already posted run first, so a box opened through the event loop would be
        // seen as well.
        QCoreApplication::processEvents();
        QVERIFY(Watch.Seen().isEmpty());
    }
};

QTEST_MAIN(TApplicationTest)
#include "application_test.moc"
