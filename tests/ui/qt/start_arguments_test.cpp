#include "ui/qt/start_arguments.h"

#include <QtTest>

class TStartArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheWindow_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("File");  // empty: no file
        QTest::newRow("no arguments") << QStringList{"pellam"} << QString();
        QTest::newRow("one file") << QStringList{"pellam", "/res/game.fx"} << "/res/game.fx";
        QTest::newRow("relative file kept as given") << QStringList{"pellam", "res/game.fx"} << "res/game.fx";
        QTest::newRow("first of several files") << QStringList{"pellam", "a.fx", "b.fx", "c.txt"} << "a.fx";
        QTest::newRow("Japanese name") << QStringList{"pellam", QStringLiteral("ゲーム.fx")} << QStringLiteral("ゲーム.fx");
        QTest::newRow("name that looks like an option, after --") << QStringList{"pellam", "--", "-odd.fx"} << "-odd.fx";
    }

    void opensTheWindow()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QString, File);
        const TStartArguments Start = ParseStartArguments(Arguments);
        QVERIFY(!Start.EndAtOnce);
        QCOMPARE(Start.File.has_value(), !File.isEmpty());
        if (Start.File)
            QCOMPARE(*Start.File, File);
    }

    void endsAtOnce_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("ExitStatus");
        QTest::addColumn<bool>("ToError");
        QTest::addColumn<QString>("OutputHas");
        QTest::newRow("--help") << QStringList{"pellam", "--help"} << 0 << false << "Usage: pellam [options] [FILE]";
        QTest::newRow("-h") << QStringList{"pellam", "-h"} << 0 << false << "FILE";
        QTest::newRow("help wins over a file") << QStringList{"pellam", "game.fx", "--help"} << 0 << false
                                               << "--version";
        QTest::newRow("--version") << QStringList{"pellam", "--version"} << 0 << false << "pellam 1.0";
        QTest::newRow("-v") << QStringList{"pellam", "-v"} << 0 << false << "pellam 1.0";
        QTest::newRow("program name from its path") << QStringList{"/opt/bin/pellam", "--version"} << 0 << false
                                                     << "pellam 1.0";
        QTest::newRow("unknown long option") << QStringList{"pellam", "--convert"} << 1 << true
                                             << "Unknown option 'convert'";
        QTest::newRow("unknown short option") << QStringList{"pellam", "-x", "game.fx"} << 1 << true
                                              << "Unknown option 'x'";
        QTest::newRow("Qt's own options are not offered") << QStringList{"pellam", "-platform", "xcb"} << 1 << true
                                                          << "Unknown option 'platform'";
        QTest::newRow("no --help-all") << QStringList{"pellam", "--help-all"} << 1 << true << "help-all";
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
        QVERIFY2(Start.Output.contains(OutputHas), qPrintable(Start.Output));
        QVERIFY(Start.Output.endsWith(u'\n'));
        if (ToError)
            QCOMPARE(Start.Output.count(u'\n'), 1);  // one line
    }
};

QTEST_GUILESS_MAIN(TStartArgumentsTest)
#include "start_arguments_test.moc"
