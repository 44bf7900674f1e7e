/*
 * Checks what ParseStartArguments makes of a command line: a run that opens a window on files, a
 * run that extracts or repacks in place, or a run that prints something and ends. Each case is a
 * pair of slots, where the _data slot fills a table and its partner runs once per row, fetching
 * the columns by name. The rows hold whole argument lists and the expected fields of the returned
 * TStartArguments, so a new rule usually needs just a new row. Column names and types must match
 * between the two slots of a pair, or the fetch fails.
 */
#include "ui/qt/start_arguments.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TStartArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheWindow_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QStringList>("Files");
        // The first entry stands for the program name, as in argv, and must not turn up among the
        // files.
        QTest::newRow("no arguments") << QStringList{"pellam"} << QStringList();
        QTest::newRow("one file") << QStringList{"pellam", "/res/game.fx"} << QStringList{"/res/game.fx"};
        QTest::newRow("relative file kept as given")
            << QStringList{"pellam", "res/game.fx"} << QStringList{"res/game.fx"};
        QTest::newRow("several files, in their order")
            << QStringList{"pellam", "b.fx", "a.fx", "c.txt"} << QStringList{"b.fx", "a.fx", "c.txt"};
        // "/" serves as a folder that exists on a Unix system. Here it is dropped without ending
        // the run, while the extract rows below expect it to be kept.
        QTest::newRow("a folder is left out") << QStringList{"pellam", "/", "a.fx"} << QStringList{"a.fx"};
        QTest::newRow("Japanese name") << QStringList{"pellam", QStringLiteral("ゲーム.fx")}
                                       << QStringList{QStringLiteral("ゲーム.fx")};
        // The "--" is used up as the end of options and is not itself a file.
        QTest::newRow("name that looks like an option, after --")
            << QStringList{"pellam", "--", "-odd.fx"} << QStringList{"-odd.fx"};
        QTest::newRow("a lone dash is a name") << QStringList{"pellam", "-"} << QStringList{"-"};
    }

    void opensTheWindow()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QStringList, Files);
        const TStartArguments Start = ParseStartArguments(Arguments);
        QVERIFY(!Start.EndAtOnce);
        QCOMPARE(Start.Files, Files);
    }

    // Every argument after --extract-here is a file to extract, as given, and after
    // --repack-here a file to repack: names that look like options and folders too, which
    // the run reports.
    void extractsHere_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<bool>("Repack");
        QTest::newRow("files") << QStringList{"pellam", "--extract-here", "/res/a.fx", "b.fx"}
                               << QStringList{"/res/a.fx", "b.fx"} << false;
        QTest::newRow("names that look like options")
            << QStringList{"pellam", "--extract-here", "-v.fx", "--help"} << QStringList{"-v.fx", "--help"} << false;
        // One dash before the long name must work like two.
        QTest::newRow("a folder is kept") << QStringList{"pellam", "-extract-here", "/"} << QStringList{"/"} << false;
        // Just the first "--" ends the options; the second is already a file name, so two go in
        // and one comes out.
        QTest::newRow("the end of options before the files")
            << QStringList{"pellam", "--extract-here", "--", "--", "a.fx"} << QStringList{"--", "a.fx"} << false;
        QTest::newRow("files to repack") << QStringList{"pellam", "--repack-here", "/res/a.fx", "b.fx"}
                                         << QStringList{"/res/a.fx", "b.fx"} << true;
        // The shorter --repack must choose the same mode as --repack-here, and the --extract-here
        // behind "--" must not switch it.
        QTest::newRow("files to repack that look like options")
            << QStringList{"pellam", "--repack", "--", "--extract-here", "-v.fx"}
            << QStringList{"--extract-here", "-v.fx"} << true;
    }

    void extractsHere()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QStringList, Files);
        QFETCH(bool, Repack);
        const TStartArguments Start = ParseStartArguments(Arguments);
        QVERIFY(!Start.EndAtOnce);
        // One column drives both flags, so each row also proves that the two modes exclude each
        // other: Repack false demands ExtractHere true and RepackHere false.
        QCOMPARE(Start.ExtractHere, !Repack);
        QCOMPARE(Start.RepackHere, Repack);
        QCOMPARE(Start.Files, Files);
        // A plain file must set neither flag; this does not depend on the row.
        QVERIFY(!ParseStartArguments({"pellam", "a.fx"}).ExtractHere);
        QVERIFY(!ParseStartArguments({"pellam", "a.fx"}).RepackHere);
    }

    void endsAtOnce_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("ExitStatus");
        QTest::addColumn<bool>("ToError");
        // A fragment to be found in the output, not the whole text, so other wording can change
        // without touching the rows.
        QTest::addColumn<QString>("OutputHas");
        QTest::newRow("--help") << QStringList{"pellam", "--help"} << 0 << false
                                << u"使い方: pellam [オプション] [FILE...]"_s;
        QTest::newRow("-h") << QStringList{"pellam", "-h"} << 0 << false << u"オプション:"_s;
        QTest::newRow("help names the console converter")
            << QStringList{"pellam", "-help"} << 0 << false << u"pellam-convert"_s;
        // A plain char literal is stored in the row as a QString, so it fits the OutputHas column.
        QTest::newRow("help wins over a file")
            << QStringList{"pellam", "game.fx", "--help"} << 0 << false << "--version";
        QTest::newRow("--version") << QStringList{"pellam", "--version"} << 0 << false << "pellam 1.0";
        QTest::newRow("-v") << QStringList{"pellam", "-v"} << 0 << false << "pellam 1.0";
        QTest::newRow("help tells of --extract-here")
            << QStringList{"pellam", "--help"} << 0 << false << u"pellam --extract-here FILE..."_s;
        // Order matters: --help counts as an option here, but after --extract-here it is a file
        // name, as extractsHere_data expects.
        QTest::newRow("help before --extract-here")
            << QStringList{"pellam", "--help", "--extract-here", "a.fx"} << 0 << false << u"オプション:"_s;
        QTest::newRow("program name from its path")
            << QStringList{"/opt/bin/pellam", "--version"} << 0 << false << "pellam 1.0";
        // The fragment spans a line break, which fixes the order too: the error first, the usage
        // right below it.
        QTest::newRow("unknown long option")
            << QStringList{"pellam", "--bogus"} << 2 << true
            << u"pellam: 不明なオプションです: --bogus\n使い方: pellam [オプション] [FILE...]\n"_s;
        QTest::newRow("unknown short option")
            << QStringList{"pellam", "-x", "game.fx"} << 2 << true << u"不明なオプションです: -x\n"_s;
        // The unknown option decides even though --help comes first: status 2 and error output
        // instead of 0.
        QTest::newRow("an unknown option wins over help")
            << QStringList{"pellam", "--help", "--convert"} << 2 << true << u"不明なオプションです: --convert\n"_s;
        QTest::newRow("a value given to an option")
            << QStringList{"pellam", "--help=all"} << 2 << true << u"不明なオプションです: --help=all\n"_s;
        QTest::newRow("Qt's own options are not offered")
            << QStringList{"pellam", "-platform", "xcb"} << 2 << true << u"不明なオプションです: -platform\n"_s;
        QTest::newRow("extract here without a file")
            << QStringList{"pellam", "--extract-here"} << 2 << true
            << u"pellam: --extract-here には展開するファイルを指定してください\n使い方:"_s;
        // The "--" does not count as a file, so the list is still empty and the run ends with an
        // error.
        QTest::newRow("repack here without a file")
            << QStringList{"pellam", "--repack-here", "--"} << 2 << true
            << u"pellam: --repack-here には作り直すファイルを指定してください\n使い方:"_s;
        QTest::newRow("help tells of --repack-here")
            << QStringList{"pellam", "--help"} << 0 << false << u"pellam --repack-here FILE..."_s;
        QTest::newRow("no --help-all") << QStringList{"pellam", "--help-all"} << 2 << true
                                       << u"不明なオプションです: --help-all\n"_s;
    }

    void endsAtOnce()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(int, ExitStatus);
        QFETCH(bool, ToError);
        QFETCH(QString, OutputHas);
        const TStartArguments Start = ParseStartArguments(Arguments);
        QVERIFY(Start.EndAtOnce);
        QCOMPARE(Start.ExitStatus, ExitStatus);
        QCOMPARE(Start.OutputIsError, ToError);
        // On failure the whole output is printed, since the fragment alone would not show what
        // came instead.
        QVERIFY2(Start.Output.contains(OutputHas), qPrintable(Start.Output));
        QVERIFY(Start.Output.endsWith(u'\n'));
        // With the final newline checked above, three newlines mean exactly three lines. Help and
        // version texts have no fixed length here.
        if (ToError)
            QCOMPARE(Start.Output.count(u'\n'), 3);  // what is wrong, the usage, where to read on
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TStartArgumentsTest)
#include "start_arguments_test.moc"
