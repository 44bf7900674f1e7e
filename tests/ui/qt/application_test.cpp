/*
 * Runs the application's Qt helpers under QtTest and checks the message boxes they open. Each box
 * test creates a TModalWatch, triggers a box through HandleEvent, ShowErrorBox or ShowNoteBox, and
 * then reads from Seen() what the box looked like. QtTest calls initTestCase before the other
 * slots, so InitializeApplication has run once for all of them. The toolkit translation is loaded
 * in one slot only, and no other slot compares button texts.
 */
#include "tests/ui/qt/modal_watch.h"
#include "ui/error_box_text.h"
#include "ui/qt/application.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

class TApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitializeApplication(); }

    void titleOfThisProgram() { QCOMPARE(ApplicationTitle(), QStringLiteral("application_test")); }

    // QtTest pairs this slot with the test of the same name by its _data suffix and runs that test
    // once for each row.
    void handleEventShowsTheFailure_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Text");
        QTest::newRow("file not found") << 0 << u"ファイルが見つかりません."_s;
        QTest::newRow("code without its own text") << 1 << u"I/O エラー (32)"_s;
        QTest::newRow("refused resource file") << 2 << u"ヘッダーがありません (128 バイト)"_s;
        // The expected text keeps the tags as they are and gains a closing period that the
        // exception's own text lacks. The two rows above, which end in a bracket, gain none.
        QTest::newRow("any standard exception") << 3 << u"<b>not bold</b>."_s;
    }

    void handleEventShowsTheFailure()
    {
        QFETCH(int, Kind);
        QFETCH(QString, Text);
        // Created before the handler runs, because the box has come and gone by the time Seen() is
        // read.
        TModalWatch Watch;
        HandleEvent([Kind] {
            switch (Kind) {
            case 0:
                throw EInOutError(InOutCode::FileNotFound);
            case 1:
                throw EInOutError(InOutCode::SharingViolation);
            case 2:
                throw EConversionError("ヘッダーがありません (128 バイト)");
            default:
                throw std::runtime_error("<b>not bold</b>");
            }
        });
        // QCOMPARE returns from the slot on a mismatch, so constFirst below is not reached with an
        // empty list.
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        QCOMPARE(Box.ClassName, QStringLiteral("QMessageBox"));
        QCOMPARE(Box.Text, Text);
        // Plain text keeps Qt from reading markup in a message, which may carry file names or
        // exception texts.
        QCOMPARE(Box.TextFormat, Qt::PlainText);
        QCOMPARE(Box.Icon, QMessageBox::Critical);
        QCOMPARE(Box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Box.ButtonCount, 1);
        QCOMPARE(Box.Title, QStringLiteral("application_test"));
    }

    void aNoteComesWithTheWarningIcon()
    {
        TModalWatch Watch;
        ShowNoteBox({"テキストは途中で終わっています.", {}});
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        QCOMPARE(Box.ClassName, QStringLiteral("QMessageBox"));
        QCOMPARE(Box.Text, u"テキストは途中で終わっています."_s);
        QCOMPARE(Box.TextFormat, Qt::PlainText);
        // The icon is what sets a note apart from a failure, whose box has the Critical one.
        QCOMPARE(Box.Icon, QMessageBox::Warning);
        QCOMPARE(Box.ButtonCount, 1);
        QCOMPARE(Box.Title, QStringLiteral("application_test"));
    }

    // A list's failures, each line wider than the box: the box shows the lines as they were
    // broken for it, not wrapped again by the toolkit, each within the text's width, no
    // name broken, no line begun by a bracket or holding one character alone; the details
    // part has one line a file however long.
    void aBoxShowsTheLinesBrokenForIt()
    {
        std::vector<TFileOutcome> Outcomes;
        std::vector<std::string> Names;
        for (int File = 1; File <= 8; ++File) {
            Names.push_back("resource-file-with-a-long-name-number-" + std::to_string(File) + ".fx");
            Outcomes.push_back({"/tmp/長いフォルダーの名前/その下/" + Names.back(), TOutcome::Failed,
                                "リソースファイルが短すぎます (128 バイトのヘッダーがありません)", "", 0, ""});
        }
        const TListBoxText List = ListErrorBox(Outcomes);
        TModalWatch Watch;
        ShowErrorBox(List.Shown(), List.Details);
        QCOMPARE(Watch.Seen().size(), 1);
        const TModalSeen& Box = Watch.Seen().constFirst();
        QVERIFY2(!Box.TextWraps, "the toolkit wraps the box's lines again");
        QVERIFY(!Box.DetailsWrap);
        QCOMPARE(Box.DetailedText, QString::fromStdString(List.Details));
        const QStringList Lines = Box.Text.split(u'\n');
        // Guards the test itself: if the names and reasons were short enough to fit, the checks
        // below would pass without any line having been broken.
        QVERIFY2(Lines.size() > QString::fromStdString(List.Text).split(u'\n').size(), "no line was broken");
        const QFontMetrics Metrics(Box.TextFont);
        for (const QString& Line : Lines) {
            // Measured with the box's own font, since the width of a line depends on it.
            QVERIFY2(Metrics.horizontalAdvance(Line) <= Box.TextWidth, qPrintable(Line));
            QVERIFY2(!Line.startsWith(u')') && !Line.startsWith(u':'), qPrintable(Line));
            // Empty lines may separate parts of the text. The minimum of three also rejects a lone
            // character followed by a period.
            QVERIFY2(Line.isEmpty() || Line.size() >= 3, qPrintable(Line));
        }
        // Looks for the first five of the eight names in the box's text; each must start a line
        // and be whole on it.
        for (std::size_t File = 0; File < 5; ++File)
            QVERIFY2(
                std::any_of(Lines.begin(), Lines.end(),
                            [&](const QString& Line) { return Line.startsWith(QString::fromStdString(Names[File])); }),
                Names[File].c_str());
        QVERIFY(std::any_of(Lines.begin(), Lines.end(),
                            [](const QString& Line) { return Line.contains(u"/tmp/長いフォルダーの名前/その下"_s); }));
    }

    void errorBoxButtonIsTheToolkitsJapaneseText()
    {
        // Loaded before the box is opened, so that its button is created with the translation in
        // place.
        QVERIFY2(LoadToolkitTranslation(), "Qt's Japanese translation (qtbase_ja.qm) is not installed");
        // Qt's Japanese texts, as the open dialog shows them, prove the translation is in use.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"キャンセル"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), u"ファイル名(&N):"_s);
        TModalWatch Watch;
        HandleEvent([] { throw EInOutError(InOutCode::FileNotFound); });
        QCOMPARE(Watch.Seen().size(), 1);
        // Japanese message boxes say "OK" too; the text is the one that Qt's Japanese gives.
        QCOMPARE(Watch.Seen().constFirst().ButtonTexts,
                 QStringList{QCoreApplication::translate("QPlatformTheme", "OK")});
    }

    void handleEventRunsTheHandlerOnce()
    {
        TModalWatch Watch;
        int Runs = 0;
        HandleEvent([&Runs] { ++Runs; });
        QCOMPARE(Runs, 1);
        // Lets pending events run, so that a box opened late through the event loop would be seen
        // before the check that there was none.
        QCoreApplication::processEvents();
        QVERIFY(Watch.Seen().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that widgets need before it runs the slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TApplicationTest)
#include "application_test.moc"
