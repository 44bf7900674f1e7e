#!/usr/bin/python3
"""Small stand-ins for the desktop's services on the session bus, for the window tests.

  desktop_mocks.py launcher-listener LOG
      Listens to the dock's progress signals (com.canonical.Unity.LauncherEntry.Update)
      and writes one line for each: "URI progress=P visible=0|1". Writes "listening" first,
      once the match is in place.
  desktop_mocks.py job-view-server
      Gives the dbusmock object that claims org.kde.JobViewServer its requestView: each
      call makes a job view object (/JobViewServer/JobView_N) whose calls the mock logs.
  desktop_mocks.py cancel PATH
      Makes the job view at PATH send cancelRequested, as Plasma's cancel button does.
  desktop_mocks.py mark URI
      Sends an Update signal for URI, so that a listener that logs it has logged all
      before it.
"""
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

LAUNCHER_ENTRY = 'com.canonical.Unity.LauncherEntry'
MOCK = 'org.freedesktop.DBus.Mock'
SERVER = 'org.kde.JobViewServer'
JOB_VIEW = 'org.kde.JobViewV2'

# The job view's methods as the mock has them: what a client may call, each only logged.
JOB_VIEW_METHODS = [
    ('setPercent', 'u', '', ''),
    ('setInfoMessage', 's', '', ''),
    ('setDescriptionField', 'uss', 'b', 'ret = True'),
    ('clearDescriptionField', 'u', '', ''),
    ('setTotalAmount', 'ts', '', ''),
    ('setProcessedAmount', 'ts', '', ''),
    ('setSpeed', 't', '', ''),
    ('setSuspended', 'b', '', ''),
    ('setError', 'u', '', ''),
    ('setDestUrl', 'v', '', ''),
    ('terminate', 's', '', ''),
]

REQUEST_VIEW = f'''
self.views = getattr(self, "views", 0) + 1
path = "/JobViewServer/JobView_%d" % self.views
self.AddObject(path, "{JOB_VIEW}", {{}}, {JOB_VIEW_METHODS!r})
ret = dbus.ObjectPath(path)
'''


def launcher_listener(log_path):
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    log = open(log_path, 'a', buffering=1, encoding='utf-8')

    def heard(uri, properties):
        progress = properties.get('progress')
        visible = properties.get('progress-visible')
        shown = 'none' if progress is None else f'{float(progress):.6f}'
        seen = 'none' if visible is None else str(int(bool(visible)))
        log.write(f'{uri} progress={shown} visible={seen}\n')

    bus.add_signal_receiver(heard, signal_name='Update', dbus_interface=LAUNCHER_ENTRY)
    # A round trip to the bus: the match is in place once it is back.
    bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus').GetId(
        dbus_interface='org.freedesktop.DBus')
    log.write('listening\n')
    GLib.MainLoop().run()


def job_view_server():
    server = dbus.SessionBus().get_object(SERVER, '/JobViewServer')
    server.AddMethod(SERVER, 'requestView', 'ssi', 'o', REQUEST_VIEW, dbus_interface=MOCK)


def cancel(path):
    view = dbus.SessionBus().get_object(SERVER, path)
    view.EmitSignal(JOB_VIEW, 'cancelRequested', '', [], dbus_interface=MOCK)


def mark(uri):
    bus = dbus.SessionBus()
    message = dbus.lowlevel.SignalMessage('/org/pellam/test/Mark', LAUNCHER_ENTRY, 'Update')
    message.append(uri, dbus.Dictionary({}, signature='sv'), signature='sa{sv}')
    bus.send_message(message)
    bus.flush()


if __name__ == '__main__':
    import dbus.lowlevel  # noqa: F401 (mark's message)
    command, *arguments = sys.argv[1:]
    {'launcher-listener': launcher_listener, 'job-view-server': job_view_server, 'cancel': cancel,
     'mark': mark}[command](*arguments)
