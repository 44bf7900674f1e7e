#pragma once

#include <QLabel>

// The status bar's one line of text, shown as a label that keeps its text (a temporary
// message of QStatusBar would be cleared by a status tip). Screen readers read it as a
// text and hear each change of it (accessible_controls.h).
class TStatusLine : public QLabel {
    Q_OBJECT

public:
    explicit TStatusLine(QWidget* Parent = nullptr);

    // Shows Text, and tells screen readers what changed; the same text again changes
    // nothing.
    void ShowText(const QString& Text);
};
