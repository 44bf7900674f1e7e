#pragma once

class QFileDialog;

// Shows the open dialog's file sizes and dates in the application's locale (QLocale()),
// as its other texts are, and whole: the size and date columns take the width of what
// they show. Qt's file system model formats sizes and dates in the system's locale,
// whatever the application sets, so a C or English locale gave "276 bytes" and an English
// date in a Japanese dialog; and the dialog's fixed column widths cut them short.
void ShowFileDetailsInLocale(QFileDialog* Dialog);
