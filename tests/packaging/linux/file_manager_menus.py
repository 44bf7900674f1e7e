"""Runs "extract here" and "repack here" as each file manager runs them, from what the
install put in place.

  file_manager_menus.py desktop ENTRY GROUP FILE...   an Exec line of a desktop entry's
      group, as GLib's launcher reads it: the string value, split as a shell splits a
      command line, %F given the files; prints the program it names, then runs it.
  file_manager_menus.py nemo ACTION FILE...           a Nemo action, as Nemo reads one: the
      "Nemo Action" group offered for a selection of .fx files, its Exec line with %F
      given the files, each quoted for a shell; prints the program, then runs it.
  file_manager_menus.py nautilus FOLDER ITEM FILE...  the extensions of FOLDER loaded as
      nautilus-python loads them, each menu provider asked for the items of the files as
      Nautilus asks; prints each item's label, then activates the item whose name ends
      with "::ITEM" and waits for what it started. With no item for the files, prints
      nothing.
Exits with the status of what it ran (1 when it ran nothing).
"""
import os
import subprocess
import sys

import gi

gi.require_version('GLib', '2.0')
from gi.repository import GLib  # noqa: E402


def run(argv):
    print(argv[0], flush=True)
    return subprocess.run(argv).returncode


def desktop(entry, group, files):
    keys = GLib.KeyFile()
    keys.load_from_file(entry, GLib.KeyFileFlags.NONE)
    ok, argv = GLib.shell_parse_argv(keys.get_string(group, 'Exec'))
    expanded = []
    for argument in argv:
        expanded.extend(files if argument == '%F' else [argument.replace('%%', '%')])
    return run(expanded)


def nemo(action, files):
    keys = GLib.KeyFile()
    keys.load_from_file(action, GLib.KeyFileFlags.NONE)
    group = 'Nemo Action'
    if keys.get_string(group, 'Selection').lower() not in ('notnone', 'any', 'm'):
        return 1
    extensions = [extension.lower() for extension in keys.get_string_list(group, 'Extensions')]
    if not all(os.path.splitext(file)[1][1:].lower() in extensions for file in files):
        return 1
    command = keys.get_string(group, 'Exec').replace('%F', ' '.join(GLib.shell_quote(file) for file in files))
    ok, argv = GLib.shell_parse_argv(command)
    return run(argv)


def nautilus(folder, chosen, files):
    os.environ['INSIDE_NAUTILUS_PYTHON'] = ''
    gi.require_version('Nautilus', '4.0')
    gi.require_version('Gio', '2.0')
    from gi.repository import Gio, GObject, Nautilus

    class TFile(GObject.GObject, Nautilus.FileInfo):
        """A local file as Nautilus hands it to an extension."""

        def __init__(self, path):
            super().__init__()
            self.path = os.path.abspath(path)

        def do_get_uri_scheme(self):
            return 'file'

        def do_get_uri(self):
            return Gio.File.new_for_path(self.path).get_uri()

        def do_get_location(self):
            return Gio.File.new_for_path(self.path)

        def do_get_name(self):
            return os.path.basename(self.path)

        def do_is_directory(self):
            return os.path.isdir(self.path)

        def do_get_mime_type(self):
            return Gio.content_type_guess(self.path, None)[0]

        def do_is_mime_type(self, mime_type):
            return Gio.content_type_is_a(self.do_get_mime_type(), mime_type)

    sys.path.insert(0, folder)
    status = 1
    started = []
    real_popen = subprocess.Popen

    def popen(*args, **kwargs):
        started.append(real_popen(*args, **kwargs))
        return started[-1]

    subprocess.Popen = popen
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.py'):
            continue
        module = __import__(name[:-3])
        for value in list(vars(module).values()):
            if isinstance(value, type) and issubclass(value, Nautilus.MenuProvider):
                for item in value().get_file_items([TFile(file) for file in files]) or []:
                    print(item.props.label, flush=True)
                    if item.props.name.endswith('::' + chosen):
                        item.activate()
    for process in started:
        status = process.wait()
    return status


if __name__ == '__main__':
    kind, place, *rest = sys.argv[1:]
    if kind == 'desktop':
        sys.exit(desktop(place, rest[0], rest[1:]))
    if kind == 'nemo':
        sys.exit(nemo(place, rest))
    sys.exit(nautilus(place, rest[0], rest[1:]))
