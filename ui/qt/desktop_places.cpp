#include "ui/qt/desktop_places.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <cmath>

namespace {

// The desktop entry whose icon the dock shows the progress on.
const QString DesktopEntry = QStringLiteral("pellam");
const QString ApplicationUri = QStringLiteral("application://pellam.desktop");
// The object that the LauncherEntry signals come from: any path of the program's own.
const QString LauncherEntryPath = QStringLiteral("/org/pellam/pellam/LauncherEntry");
const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

const QString JobViewServer = QStringLiteral("org.kde.JobViewServer");
const QString JobViewServerPath = QStringLiteral("/JobViewServer");
const QString JobViewInterface = QStringLiteral("org.kde.JobViewV2");
// The capabilities that a job view is asked with: it can be cancelled (killed).
constexpr int JobCanBeCancelled = 1;
// A job view server that does not answer within this is not asked again.
constexpr int JobViewTimeoutMs = 5000;

const QString Notifications = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// How long the last calls of a run may wait for the bus, as the program may end after
// them: a bus that does not answer only loses them.
constexpr int LastCallTimeoutMs = 2000;

}  // namespace

TSessionBusPlaces::TSessionBusPlaces(bool& ACloseRequested)
    : CloseRequested(ACloseRequested), Bus(QDBusConnection::sessionBus())
{
}

TSessionBusPlaces::~TSessionBusPlaces() = default;

void TSessionBusPlaces::ShowProgress(double NewShare, const std::string& NewWriting)
{
    if (!Bus.isConnected() || Ended)
        return;
    Share = NewShare;
    Writing = QString::fromUtf8(NewWriting);
    SendLauncherEntry(Share, true);
    if (!JobViewAsked)
        RequestJobView();
    else
        SendToJobView();
}

void TSessionBusPlaces::EndProgress(bool)
{
    if (!Bus.isConnected() || Ended)
        return;
    Ended = true;
    SendLauncherEntry(Share, false);
    // A job view asked for and not yet given would be left behind: its answer is waited
    // for, within its bound, so that it can be ended too.
    if (JobViewRequest) {
        JobViewRequest->waitForFinished();
        TakeJobView();
    }
    if (!JobView.isEmpty())
        CallJobView(QStringLiteral("terminate"), {QString()});
    WaitUntilSent();
}

void TSessionBusPlaces::Notify(const TRunNotice& Notice)
{
    if (!Bus.isConnected())
        return;
    QDBusMessage Call =
        QDBusMessage::createMethodCall(Notifications, NotificationsPath, Notifications, QStringLiteral("Notify"));
    const QVariantMap Hints{{QStringLiteral("desktop-entry"), DesktopEntry}};
    Call << DesktopEntry << uint(0) << DesktopEntry << QString::fromUtf8(Notice.Summary)
         << QString::fromUtf8(Notice.Body) << QStringList() << Hints << int(-1);
    // Waited for, within a bound: the program may end right after it.
    Bus.call(Call, QDBus::Block, LastCallTimeoutMs);
}

// The one place where a stop asked for on the desktop enters the run. The job is gone from
// the desktop's list at once, as the user asked; the run stops after its running file.
void TSessionBusPlaces::CancelRequested()
{
    CloseRequested = true;
    if (JobView.isEmpty())
        return;
    CallJobView(QStringLiteral("terminate"), {QString()});
    JobView.clear();
}

void TSessionBusPlaces::SendLauncherEntry(double Shown, bool Visible)
{
    QDBusMessage Update =
        QDBusMessage::createSignal(LauncherEntryPath, LauncherEntryInterface, QStringLiteral("Update"));
    const QVariantMap Properties{{QStringLiteral("progress"), Shown}, {QStringLiteral("progress-visible"), Visible}};
    Update << ApplicationUri << Properties;
    Bus.send(Update);
}

// Asked once a run has lasted, and only of a server that is there; its answer comes in a
// later breath of the run, which is not held up meanwhile.
void TSessionBusPlaces::RequestJobView()
{
    JobViewAsked = true;
    QDBusConnectionInterface* Names = Bus.interface();
    if (!Names || !Names->isServiceRegistered(JobViewServer))
        return;
    QDBusMessage Request =
        QDBusMessage::createMethodCall(JobViewServer, JobViewServerPath, JobViewServer, QStringLiteral("requestView"));
    Request << DesktopEntry << DesktopEntry << JobCanBeCancelled;
    JobViewRequest = Bus.asyncCall(Request, JobViewTimeoutMs);
    auto* Watcher = new QDBusPendingCallWatcher(*JobViewRequest, this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* Answered) {
        Answered->deleteLater();
        TakeJobView();
    });
}

void TSessionBusPlaces::TakeJobView()
{
    if (!JobViewRequest)
        return;
    const QDBusPendingReply<QDBusObjectPath> Reply = *JobViewRequest;
    JobViewRequest.reset();
    if (!Reply.isValid() || Reply.value().path().isEmpty())
        return;
    JobView = Reply.value().path();
    Bus.connect(JobViewServer, JobView, JobViewInterface, QStringLiteral("cancelRequested"), this,
                SLOT(CancelRequested()));
    if (!Ended)
        SendToJobView();
}

void TSessionBusPlaces::SendToJobView()
{
    if (JobView.isEmpty())
        return;
    if (Writing != SentWriting) {
        SentWriting = Writing;
        CallJobView(QStringLiteral("setInfoMessage"), {Writing});
    }
    if (const int Percent = int(std::floor(Share * 100)); Percent != SentPercent) {
        SentPercent = Percent;
        CallJobView(QStringLiteral("setPercent"), {uint(Percent)});
    }
}

void TSessionBusPlaces::CallJobView(const QString& Method, const QVariantList& Arguments)
{
    QDBusMessage Call = QDBusMessage::createMethodCall(JobViewServer, JobView, JobViewInterface, Method);
    Call.setArguments(Arguments);
    Bus.asyncCall(Call);
}

// A round trip to the bus itself, which answers only after what was sent before it: once
// it is back, the run's last messages have left, even if the program ends now.
void TSessionBusPlaces::WaitUntilSent()
{
    const QDBusMessage Ping =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    Bus.call(Ping, QDBus::Block, LastCallTimeoutMs);
}
