// Draws on the test's display what the stand-ins of the desktop's services have heard, so
// that a screenshot shows it beside the program: the dock's icon with its progress bar (the
// LauncherEntry listener's log), the job in the job list (the job view server's log), and
// the last notification (the notification daemon's log). It reads the logs in LOG-DIR
// (launcher.log, jobs.log, notify.log) as they grow, and after each drawing writes one line
// to DRAWN saying what it drew, so that a test takes its screenshot once the view shows
// what it waits for:
//   progress=P visible=0|1 views=N job=TEXT percent=N ended=0|1 notice=SUMMARY / BODY
// Usage: desktop_view LOG-DIR DRAWN
#include "ui/qt/pictures.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// A snapshot of what the three logs say, rebuilt from nothing at each reading. The defaults are
// the state before a service has heard anything: no progress bar, no job, no notification.
struct THeard {
    double Progress = 0;
    bool Visible = false;
    int Views = 0;
    QString Job;
    int Percent = 0;
    bool Ended = false;
    QString Summary;
    QString Body;

    // Serves twice: as the line written to DRAWN and as the key by which two snapshots are
    // compared. Progress is rounded to three decimals, so 0.5 gives progress=0.500, and a change
    // that vanishes in the rounding causes no new drawing.
    QString Line() const
    {
        return QStringLiteral("progress=%1 visible=%2 views=%3 job=%4 percent=%5 ended=%6 notice=%7 / %8")
            .arg(Progress, 0, 'f', 3)
            .arg(int(Visible))
            .arg(Views)
            .arg(Job)
            .arg(Percent)
            .arg(int(Ended))
            .arg(Summary, Body);
    }
};

// A log that cannot be opened gives an empty list, the same as an empty log, so the view can start
// before the services have written anything.
QStringList LinesOf(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Replays each log from its first line, so a later line overrides an earlier one and no reading
// position has to be kept between calls.
THeard ReadLogs(const QString& Folder)
{
    THeard Heard;
    // Static, because the logs are read ten times a second and the pattern needs compiling once.
    // It is anchored at both ends, so entries of another application do not match and are passed
    // over.
    static const QRegularExpression Progress(
        QStringLiteral("^application://pellam\\.desktop progress=([0-9.]+) visible=([01])$"));
    for (const QString& Line : LinesOf(Folder + QStringLiteral("/launcher.log"))) {
        if (const auto Match = Progress.match(Line); Match.hasMatch()) {
            Heard.Progress = Match.captured(1).toDouble();
            Heard.Visible = Match.captured(2) == QLatin1String("1");
        }
    }
    static const QRegularExpression Call(QStringLiteral("^[0-9.]+ (\\w+) ?(.*)$"));
    for (const QString& Line : LinesOf(Folder + QStringLiteral("/jobs.log"))) {
        const auto Match = Call.match(Line);
        if (!Match.hasMatch())
            continue;
        const QString Method = Match.captured(1);
        const QString Arguments = Match.captured(2);
        // A new view reopens the job after an earlier terminate. The message and the percentage of
        // the earlier job stay until the log gives new ones.
        if (Method == QLatin1String("requestView")) {
            ++Heard.Views;
            Heard.Ended = false;
        } else if (Method == QLatin1String("setInfoMessage")) {
            // Drops the first and the last character, the quotes around the message: "abc" is five
            // characters long, and mid(1, 3) leaves abc.
            Heard.Job = Arguments.mid(1, Arguments.size() - 2);
        } else if (Method == QLatin1String("setPercent")) {
            Heard.Percent = Arguments.toInt();
        } else if (Method == QLatin1String("terminate")) {
            Heard.Ended = true;
        }
    }
    // Skips a quoted text, a number and another quoted text, then captures the summary and the
    // body. There is no anchor at the end, so whatever follows the body on the line is ignored.
    static const QRegularExpression Notify(
        QStringLiteral("^[0-9.]+ Notify \"[^\"]*\" [0-9]+ \"[^\"]*\" \"([^\"]*)\" \"([^\"]*)\""));
    for (const QString& Line : LinesOf(Folder + QStringLiteral("/notify.log"))) {
        if (const auto Match = Notify.match(Line); Match.hasMatch()) {
            Heard.Summary = Match.captured(1);
            Heard.Body = Match.captured(2);
        }
    }
    return Heard;
}

// A timer rereads the logs and stores a changed snapshot in Heard; the paint event draws from
// Heard alone and then reports it. Drawing never reads a log itself, so the picture and its
// reported line come from the same snapshot.
class TDesktopView : public QWidget {
public:
    TDesktopView(QString ALogs, QString ADrawn) : Logs(std::move(ALogs)), Drawn(std::move(ADrawn))
    {
        setWindowTitle(QStringLiteral("desktop view"));
        QFont Font;
        Font.setFamilies({QStringLiteral("IPAPGothic")});
        Font.setPixelSize(12);
        setFont(Font);
        auto* Reading = new QTimer(this);
        connect(Reading, &QTimer::timeout, this, [this] {
            const THeard Now = ReadLogs(Logs);
            // Until the first paint has happened an update is asked for at each tick, even when
            // the logs are still empty, so that the starting state is reported too.
            if (Now.Line() != Heard.Line() || !Painted) {
                Heard = Now;
                update();
            }
        });
        Reading->start(100);
    }

protected:
    // Runs for repaints that the window system asks for as well, so the same line can appear in
    // DRAWN more than once.
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.fillRect(rect(), QColor(0x30, 0x30, 0x38));
        DrawDock(Painter, QRect(10, 24, 72, 72));
        DrawJob(Painter, QRect(96, 24, width() - 106, 72));
        DrawNotice(Painter, QRect(10, 120, width() - 20, height() - 130));
        Painted = true;
        // Appending keeps the earlier lines, so DRAWN holds the sequence of drawings and not just
        // the latest one.
        QFile Out(Drawn);
        if (Out.open(QIODevice::WriteOnly | QIODevice::Append))
            Out.write((Heard.Line() + QLatin1Char('\n')).toUtf8());
    }

private:
    // At is the left end of the text's baseline, not its top corner; the callers put it 6 pixels
    // above their box.
    void Caption(QPainter& Painter, QPoint At, const QString& Text)
    {
        Painter.setPen(QColor(0xb0, 0xb0, 0xc0));
        Painter.drawText(At, Text);
    }

    void DrawDock(QPainter& Painter, QRect Tile)
    {
        Caption(Painter, Tile.topLeft() - QPoint(0, 6), QStringLiteral("ドック"));
        Painter.fillRect(Tile, QColor(0x50, 0x50, 0x5c));
        // With the 72 pixel tile at 10, 24 the icon covers 31 to 78 downwards, which leaves the
        // bar its place from 83 to 90.
        const QRect Icon(Tile.center() - QPoint(24, 28), QSize(48, 48));
        Painter.drawImage(Icon, ApplicationIcon());
        if (!Heard.Visible)
            return;
        const QRect Bar(Tile.left() + 6, Tile.bottom() - 12, Tile.width() - 12, 8);
        Painter.fillRect(Bar, QColor(0x20, 0x20, 0x20));
        // The bar is 60 pixels wide here, so a progress of 0.5 fills 30.
        Painter.fillRect(QRect(Bar.topLeft(), QSize(int(Bar.width() * Heard.Progress), Bar.height())),
                         QColor(0x3d, 0xae, 0xe9));
    }

    void DrawJob(QPainter& Painter, QRect Box)
    {
        Caption(Painter, Box.topLeft() - QPoint(0, 6), QStringLiteral("ジョブ一覧"));
        Painter.fillRect(Box, QColor(0x50, 0x50, 0x5c));
        Painter.setPen(Qt::white);
        if (Heard.Views == 0) {
            Painter.drawText(Box.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(なし)"));
            return;
        }
        const QString State = Heard.Ended ? QStringLiteral("pellam (終了)") : QStringLiteral("pellam");
        Painter.drawText(Box.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                         State + QLatin1Char('\n') + Heard.Job);
        const QRect Bar(Box.left() + 8, Box.bottom() - 18, Box.width() - 60, 10);
        Painter.fillRect(Bar, QColor(0x20, 0x20, 0x20));
        // Multiplies before dividing, since the integer quotient Percent / 100 would be 0 below
        // 100. A bar of 204 pixels at 45 percent is filled for 91.
        Painter.fillRect(QRect(Bar.topLeft(), QSize(Bar.width() * Heard.Percent / 100, Bar.height())),
                         QColor(0x3d, 0xae, 0xe9));
        Painter.drawText(QRect(Bar.right() + 6, Bar.top() - 4, 46, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(Heard.Percent) + QLatin1Char('%'));
    }

    void DrawNotice(QPainter& Painter, QRect Bubble)
    {
        Caption(Painter, Bubble.topLeft() - QPoint(0, 6), QStringLiteral("通知"));
        // An empty summary counts as no notification yet, and the bubble is left out.
        if (Heard.Summary.isEmpty())
            return;
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
        Painter.setPen(Qt::NoPen);
        Painter.drawRoundedRect(Bubble, 8, 8);
        Painter.drawImage(QRect(Bubble.left() + 10, Bubble.top() + 12, 32, 32), ApplicationIcon());
        QFont Bold = font();
        Bold.setBold(true);
        Painter.setFont(Bold);
        Painter.setPen(Qt::black);
        // The 52 pixels on the left are the icon's 32 with a gap of 10 on either side; the body
        // then starts 20 below the summary.
        const QRect Text = Bubble.adjusted(52, 12, -10, -10);
        Painter.drawText(Text, Qt::AlignLeft | Qt::AlignTop, Heard.Summary);
        Painter.setFont(font());
        Painter.drawText(Text.adjusted(0, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Heard.Body);
    }

    QString Logs;
    QString Drawn;
    THeard Heard;
    bool Painted = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOG-DIR DRAWN\n", argv[0]);
        return 2;
    }
    QApplication Application(argc, argv);
    TDesktopView View(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    View.setGeometry(640, 20, 370, 220);
    View.show();
    return QApplication::exec();
}
