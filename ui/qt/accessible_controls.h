#pragma once

class QString;
class QWidget;

// What screen readers are given for the window's controls beyond Qt's own accessible
// interfaces. On Linux Qt names an editable combo box after the text in it, whatever its
// accessible name, so the name box would be called by the path typed into it; a combo box
// that carries an accessible name keeps that name here, its text being its value. And a
// label's text is only its name for Qt, not a text a screen reader can read and follow:
// the status line (TStatusLine) is a text object that announces each change of its text.

// Puts these interfaces in place of Qt's own for every widget made from now on. Called once
// the application object exists; calling it again changes nothing.
void InstallAccessibleControls();

// Tells screen readers that Widget's text changed from Before to After, as a removal of
// the one and an insertion of the other.
void AnnounceTextChange(QWidget* Widget, const QString& Before, const QString& After);
