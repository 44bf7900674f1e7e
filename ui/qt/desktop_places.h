#pragma once

#include "ui/desktop_run.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <optional>
#include <string>

// The desktop's places for a run on Linux, through the session bus: the dock's and the
// task manager's progress on the application's icon (the LauncherEntry signal, which
// Plasma and the GNOME docks read), a job in Plasma's list of running jobs when its job
// view server is on the bus (with a cancel, which stops the run as a close of the window
// does), and the desktop's notifications. No call waits on a service that may not answer
// while the run holds the thread; without a bus, or without a service, nothing is shown
// and nothing fails.
class TSessionBusPlaces : public QObject, public TDesktopPlaces {
    Q_OBJECT

public:
    // A cancel from the job view sets CloseRequested, which the run's breaths read.
    explicit TSessionBusPlaces(bool& ACloseRequested);
    ~TSessionBusPlaces() override;

    void ShowProgress(double Share, const std::string& Writing) override;
    // The dock's progress has no failed state: a failed run ends as any other here, and its
    // failures are told by the boxes that follow.
    void EndProgress(bool Failed) override;
    void Notify(const TRunNotice& Notice) override;

private slots:
    void CancelRequested();

private:
    void SendLauncherEntry(double Share, bool Visible);
    void RequestJobView();
    void TakeJobView();
    void SendToJobView();
    void CallJobView(const QString& Method, const QVariantList& Arguments);
    void WaitUntilSent();

    bool& CloseRequested;
    QDBusConnection Bus;
    bool JobViewAsked = false;
    // The request for a job view, until its answer has been taken.
    std::optional<QDBusPendingCall> JobViewRequest;
    bool Ended = false;
    // The job view that the server gave; empty until its answer comes.
    QString JobView;
    double Share = 0;
    QString Writing;
    // What the job view was last told, so that it is told only of a change.
    int SentPercent = -1;
    QString SentWriting;
};
