#include "ui/qt/status_line.h"

#include "ui/qt/accessible_controls.h"

TStatusLine::TStatusLine(QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
}

void TStatusLine::ShowText(const QString& Text)
{
    const QString Before = text();
    if (Text == Before)
        return;
    setText(Text);
    AnnounceTextChange(this, Before, Text);
}
