"""The Qt window as a screen reader reads it over AT-SPI, and the whole job done with the
keyboard alone. Run by screen_reader_xvfb_test.sh, which gives it a display, a window
manager, a D-Bus session and the accessibility bus.

Usage: screen_reader_test.py PROGRAM UNNAMED-CONTROLS-FIXTURE MAKE-RESOURCE WORK-DIR
With PELLAM_ATSPI_DUMP=FILE, the trees read are written to FILE.
"""

import os
import subprocess
import sys
import tempfile
import unittest
import warnings

import pyatspi

import screen_reader as reader
from screen_reader import wait_for

PROGRAM, FIXTURE, MAKE_RESOURCE, WORK = sys.argv[1:5]

CREDIT_LINE = "Sorvath リソース変換ツール: .fx の中身を取り出します"
CARRIED = b"The quick brown fox jumps over the lazy dog; 0123456789ABCDEF"
CARRIED_LIRRA = CARRIED[:56] + b"\r\n" + CARRIED[56:]

# The note on a Lirra text that a byte 26 cuts short, 10 bytes in and 7 behind it.
CUT_NOTE = (
    "Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。"
    "抽出したファイルのオフセット 10 の 0x1A から後ろの 7 バイトはテキストに入っていません."
)

# Each control that takes the focus, in the window's tree order, as a screen reader reads
# it: its role, its name and its description. The name box's field is read as the box is.
WINDOW_CONTROLS = [
    ("combo box", "変換するファイル", "変換する .fx ファイルの名前。一覧から前に変換したファイルを選べます"),
    ("text", "変換するファイル", "変換する .fx ファイルの名前。一覧から前に変換したファイルを選べます"),
    ("push button", "変換", "名前のファイルの中身を取り出します"),
    ("push button", "ファイルの選択", "変換するファイルをダイアログで選びます"),
    ("check box", "Lirra 形式のテキストに変換", "取り出した中身を 56 バイトごとに改行した Lirra 形式のテキストにします"),
]


def write_resource(path, stored_name, carried):
    with tempfile.NamedTemporaryFile(dir=WORK, delete=False) as source:
        source.write(carried)
    try:
        subprocess.run([MAKE_RESOURCE, path, stored_name, source.name], check=True)
    finally:
        os.unlink(source.name)


def read_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


def keep_dump(title, tree):
    target = os.environ.get("PELLAM_ATSPI_DUMP")
    if target:
        with open(target, "a", encoding="utf-8") as file:
            file.write(f"== {title}\n{tree}\n\n")


class WindowTest(unittest.TestCase):
    """The real program in a fresh folder of its own, with a resource file in it."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=WORK)
        write_resource(os.path.join(self.folder, "game.fx"), "HELLO.TXT", CARRIED)
        self.events = reader.Events()
        self.addCleanup(self.events.close)
        self.log = open(os.path.join(self.folder, "program.log"), "wb")
        self.addCleanup(self.log.close)

    def start(self, *arguments, command=None):
        program = reader.Program(command or [PROGRAM, *arguments], self.folder, self.log)
        self.addCleanup(program.end)
        return program

    def start_window(self, *arguments):
        self.program = self.start(*arguments)
        self.frame = self.program.window(pyatspi.ROLE_FRAME, "Sorvath Resource<->Text Converter")
        wait_for(lambda: reader.has_state(self.frame, pyatspi.STATE_ACTIVE), "the window active")
        self.name_field = reader.find(reader.find(self.frame, pyatspi.ROLE_COMBO_BOX), pyatspi.ROLE_TEXT)
        self.convert = reader.find(self.frame, pyatspi.ROLE_PUSH_BUTTON, "変換")
        self.file_select = reader.find(self.frame, pyatspi.ROLE_PUSH_BUTTON, "ファイルの選択")
        self.lirra = reader.find(self.frame, pyatspi.ROLE_CHECK_BOX)
        self.status_bar = reader.find(self.frame, pyatspi.ROLE_STATUS_BAR)
        self.status_line = reader.children(self.status_bar)[0]

    def output(self, name="HELLO.TXT"):
        return read_bytes(os.path.join(self.folder, name))

    def focus_lands_on(self, obj, what):
        wait_for(lambda: reader.has_state(obj, pyatspi.STATE_FOCUSED), f"the focus on {what}")

    def status_text(self):
        return reader.text_of(self.status_line)

    def alert(self):
        return self.program.window(pyatspi.ROLE_ALERT)

    def alert_gone(self):
        wait_for(lambda: not self.program.windows(pyatspi.ROLE_ALERT), "the box closed")


class TreeTest(WindowTest):
    def test_every_control_that_takes_the_focus_has_a_role_a_japanese_name_and_a_description(self):
        self.start_window()
        keep_dump("the window", reader.dump(self.program.app))
        self.assertEqual(reader.unnamed_controls(self.frame), [])
        self.assertEqual(reader.controls_not_in_japanese(self.frame), [])
        read = [
            (obj.getRoleName(), obj.name, obj.description) for obj in reader.focusable_controls(self.frame)
        ]
        self.assertEqual(read, WINDOW_CONTROLS)
        self.assertEqual(
            (self.status_bar.name, self.status_bar.description), ("状態", "変換の進み具合と結果")
        )
        # Convert's action carries its Alt key, which a screen reader tells with its name.
        self.assertIn(("Press", "Alt+C"), reader.actions_of(self.convert))
        self.assertFalse(reader.has_state(self.lirra, pyatspi.STATE_CHECKED))

    def test_the_check_finds_each_control_without_a_name_or_a_japanese_one(self):
        fixture = self.start(command=[FIXTURE])
        window = fixture.window(None, "unnamed controls")
        self.assertEqual(reader.unnamed_controls(window), [("push button", ""), ("text", "")])
        self.assertEqual(reader.controls_not_in_japanese(window), [("check box", "Convert to text")])

    def test_the_status_line_is_read_as_a_text_and_its_changes_are_announced(self):
        self.start_window()
        self.assertEqual(self.status_line.getRole(), pyatspi.ROLE_LABEL)
        self.assertEqual(self.status_text(), CREDIT_LINE)
        self.assertEqual(self.status_line.queryText().getText(0, 7), "Sorvath")
        reader.type_text("game.fx")
        wait_for(lambda: reader.text_of(self.name_field) == "game.fx", "the name typed")
        reader.do_action(self.convert, "Press")
        wait_for(lambda: self.output() == CARRIED, "HELLO.TXT written")
        heard = lambda: self.events.changes_of(self.status_line)
        expected = [
            ("delete", CREDIT_LINE),
            ("insert", "HELLO.TXT 出力中..."),
            ("delete", "HELLO.TXT 出力中..."),
            ("insert", CREDIT_LINE),
        ]
        wait_for(lambda: len(heard()) >= len(expected), "the status line's changes announced")
        self.assertEqual(heard(), expected)
        self.assertEqual(self.status_text(), CREDIT_LINE)
        # The name converted joins the name box's list, which its text does not hear of:
        # what was typed is all that a screen reader was told of the field.
        self.assertEqual(reader.text_of(self.name_field), "game.fx")
        typed = [("insert", letter) for letter in "game.fx"]
        self.assertEqual(self.events.changes_of(self.name_field), typed)
        box = reader.find(self.frame, pyatspi.ROLE_COMBO_BOX)
        listed = reader.children(reader.find(box, pyatspi.ROLE_LIST))
        self.assertEqual([item.name for item in listed], [os.path.join(os.path.realpath(self.folder), "game.fx")])

    def test_the_error_box_reads_its_text_and_the_status_line_keeps_its_own(self):
        # The output's name is taken by a folder: the box comes once the progress is shown.
        os.mkdir(os.path.join(self.folder, "HELLO.TXT"))
        self.start_window()
        reader.type_text("game.fx")
        wait_for(lambda: reader.text_of(self.name_field) == "game.fx", "the name typed")
        reader.do_action(self.convert, "Press")
        box = self.alert()
        keep_dump("the error box", reader.dump(box))
        self.assertEqual((box.name, box.description), ("pellam", "エラー"))
        self.assertEqual(reader.unnamed_controls(box), [])
        texts = [obj.name for obj in reader.descendants(box) if obj.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(texts, ["ファイルへのアクセスが拒否されました."])
        ok = reader.find(box, pyatspi.ROLE_PUSH_BUTTON, "OK")
        self.focus_lands_on(ok, "the box's OK button")
        self.assertEqual(self.status_text(), "HELLO.TXT 出力中...")
        reader.press_key(reader.KEY_RETURN)
        self.alert_gone()
        self.focus_lands_on(self.name_field, "the name box again")
        self.assertEqual(self.status_text(), "HELLO.TXT 出力中...")

    def test_the_note_box_is_told_from_the_error_box(self):
        write_resource(os.path.join(self.folder, "cut.fx"), "CUT.TXT", b"short text\x1abehind")
        self.start_window()
        reader.do_action(self.lirra, "Toggle")
        wait_for(lambda: reader.has_state(self.lirra, pyatspi.STATE_CHECKED), "the option ticked")
        reader.type_text("cut.fx")
        wait_for(lambda: reader.text_of(self.name_field) == "cut.fx", "the name typed")
        reader.do_action(self.convert, "Press")
        box = self.alert()
        keep_dump("the note box", reader.dump(box))
        self.assertEqual((box.name, box.description), ("pellam", "警告"))
        texts = [obj.name for obj in reader.descendants(box) if obj.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(texts, [CUT_NOTE])
        reader.do_action(reader.find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
        self.alert_gone()
        self.assertEqual(self.output("CUT.TXT"), b"short text")

    def test_the_list_box_reads_its_text_and_its_whole_list(self):
        names = [f"short-{n}.fx" for n in range(1, 8)]
        for name in names:
            with open(os.path.join(self.folder, name), "wb") as file:
                file.write(b"short")
        self.start_window(*names)
        reader.do_action(self.convert, "Press")
        box = self.alert()
        texts = [obj.name for obj in reader.descendants(box) if obj.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(len(texts), 1)
        self.assertTrue(texts[0].startswith("7 個のファイルを変換できませんでした。はじめの 5 個:"), texts[0])
        self.assertEqual(reader.unnamed_controls(box), [])
        # The whole list is behind the box's button for its details, as a text to read.
        details = [b for b in reader.focusable_controls(box) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name != "OK"]
        self.assertEqual(len(details), 1)
        reader.do_action(details[0], "Press")
        listed = wait_for(
            lambda: [
                obj
                for obj in reader.descendants(box)
                if obj.getRole() == pyatspi.ROLE_TEXT and reader.has_state(obj, pyatspi.STATE_SHOWING)
            ],
            "the list shown",
        )
        keep_dump("the list box with its details", reader.dump(box))
        self.assertEqual(len(listed), 1)
        # The keyboard reaches the list, to read or copy it, and a screen reader names it.
        self.assertEqual(reader.unnamed_controls(box), [])
        self.assertEqual(listed[0].name, "ファイルの一覧")
        self.assertIn(listed[0], reader.focusable_controls(box))
        lines = reader.text_of(listed[0]).splitlines()
        self.assertEqual([line.split(":")[0] for line in lines], names)
        reader.press_key(reader.KEY_ESCAPE)
        self.alert_gone()
        self.assertEqual(self.status_text(), "0 個を書き出し、7 個は変換できませんでした")

    def test_every_control_of_the_open_dialog_has_a_name_and_its_boxes_their_labels(self):
        self.start_window()
        reader.do_action(self.file_select, "Press")
        dialog = self.program.window(pyatspi.ROLE_DIALOG, "開く")
        keep_dump("the open dialog", reader.dump(dialog))
        self.assertEqual(reader.unnamed_controls(dialog), [])
        self.assertEqual(reader.controls_not_in_japanese(dialog), [])
        boxes = [obj for obj in reader.focusable_controls(dialog) if obj.getRole() == pyatspi.ROLE_COMBO_BOX]
        self.assertEqual(len(boxes), 2)
        for box in boxes:
            labels = reader.relation_targets(box, pyatspi.RELATION_LABELLED_BY)
            self.assertEqual([label.name for label in labels], [box.name])
        field = reader.find(dialog, pyatspi.ROLE_TEXT)
        self.assertTrue(reader.relation_targets(field, pyatspi.RELATION_LABELLED_BY))
        reader.press_key(reader.KEY_ESCAPE)
        wait_for(lambda: not self.program.windows(pyatspi.ROLE_DIALOG), "the dialog closed")


class KeyboardTest(WindowTest):
    def test_the_whole_job_is_done_with_the_keyboard_alone(self):
        write_resource(os.path.join(self.folder, "other.fx"), "OTHER.TXT", CARRIED)
        self.start_window()
        # The name box has the focus at start: type a name there.
        self.focus_lands_on(self.name_field, "the name box")
        reader.type_text("game.fx")
        wait_for(lambda: reader.text_of(self.name_field) == "game.fx", "the name typed")

        # Tab reaches Convert, the folder button and the option, in that order; Space ticks it.
        for obj, what in ((self.convert, "Convert"), (self.file_select, "the folder button"), (self.lirra, "the option")):
            reader.press_key(reader.KEY_TAB)
            self.focus_lands_on(obj, what)
        reader.press_key(reader.KEY_SPACE)
        wait_for(lambda: reader.has_state(self.lirra, pyatspi.STATE_CHECKED), "the option ticked")

        # Alt+C converts, and the outcome is read from the status line.
        reader.press_with(reader.MODIFIER_ALT, ord("c"))
        wait_for(lambda: self.output() == CARRIED_LIRRA, "HELLO.TXT written as Lirra text")
        wait_for(
            lambda: ("insert", CREDIT_LINE) in self.events.changes_of(self.status_line), "the outcome announced"
        )
        self.assertEqual(self.status_text(), CREDIT_LINE)

        # A name that is not there: the box says so, and Return dismisses it.
        reader.press_key(reader.KEY_TAB)
        self.focus_lands_on(self.name_field, "the name box")
        reader.press_with(reader.MODIFIER_CONTROL, ord("a"))
        reader.type_text("missing.fx")
        wait_for(lambda: reader.text_of(self.name_field) == "missing.fx", "the name typed")
        reader.press_with(reader.MODIFIER_ALT, ord("c"))
        box = self.alert()
        labels = [obj.name for obj in reader.descendants(box) if obj.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(labels, ["ファイルが見つかりません."])
        self.focus_lands_on(reader.find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"), "the box's OK button")
        reader.press_key(reader.KEY_RETURN)
        self.alert_gone()
        self.focus_lands_on(self.name_field, "the name box")

        # The folder button opens the dialog; a name typed there and Return pick the file.
        reader.press_key(reader.KEY_TAB)
        self.focus_lands_on(self.convert, "Convert")
        reader.press_key(reader.KEY_TAB)
        self.focus_lands_on(self.file_select, "the folder button")
        reader.press_key(reader.KEY_SPACE)
        dialog = self.program.window(pyatspi.ROLE_DIALOG, "開く")
        dialog_field = reader.find(dialog, pyatspi.ROLE_TEXT)
        self.focus_lands_on(dialog_field, "the dialog's file name")
        reader.type_text("other.fx")
        wait_for(lambda: reader.text_of(dialog_field) == "other.fx", "the name typed in the dialog")
        reader.press_key(reader.KEY_RETURN)
        wait_for(lambda: not self.program.windows(pyatspi.ROLE_DIALOG), "the dialog closed")
        chosen = os.path.join(os.path.realpath(self.folder), "other.fx")
        wait_for(lambda: reader.text_of(self.name_field) == chosen, "the chosen file in the name box")
        reader.press_with(reader.MODIFIER_ALT, ord("c"))
        wait_for(lambda: self.output("OTHER.TXT") == CARRIED_LIRRA, "OTHER.TXT written")


if __name__ == "__main__":
    # pyatspi calls functions of libatspi that it has since deprecated; they work.
    warnings.simplefilter("ignore", DeprecationWarning)
    unittest.main(argv=[sys.argv[0], "-v"], warnings=False)
