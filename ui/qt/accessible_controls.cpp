/*
 * Gives screen readers their own view of combo boxes and of the status line. Once
 * InstallAccessibleControls has registered ControlInterface, Qt asks it for an object's interface,
 * and it answers for these two kinds of widget alone. Both interfaces keep no copy of the text or
 * state but read the widget at each question. Changes are not noticed here: whoever changes a text
 * reports it through AnnounceTextChange.
 */
#include "ui/qt/accessible_controls.h"

#include "ui/qt/status_line.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStringList>

namespace {

// A combo box called by its accessible name, or by the label whose buddy it is; only a box
// with neither is called by its text, as Qt calls every combo box on Linux. Its text is
// its value. Its children are its list and, when editable, its field, as in Qt's own.
class TNamedComboBox : public QAccessibleWidget {
public:
    explicit TNamedComboBox(QComboBox* Box) : QAccessibleWidget(Box, QAccessible::ComboBox) {}

    // Must agree with child(): index 0 is the list, and index 1, the field, exists only while the
    // box is editable.
    int childCount() const override { return Box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int Index) const override
    {
        if (Index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (Index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // Comparing pointers is enough, because Qt keeps one interface for each object and hands
        // out the same one again.
        for (int Index = 0; Index < childCount(); ++Index)
            if (child(Index) == Child)
                return Index;
        return -1;
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name) {
            if (!Box()->accessibleName().isEmpty())
                return Box()->accessibleName();
            // The text is copied before the mnemonic mark is removed, so the label itself is
            // unchanged: "&Name" is read as "Name".
            if (const QLabel* Label = LabelOf(Box()))
                return QString(Label->text()).remove(u'&');
            return Box()->currentText();
        }
        if (Kind == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(Kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        State.expandable = true;
        State.expanded = Box()->view()->isVisible();
        State.editable = Box()->isEditable();
        return State;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    // Both actions do the same: they open a closed list and close an open one. Other action names
    // are ignored.
    void doAction(const QString& Action) override
    {
        if (Action != showMenuAction() && Action != pressAction())
            return;
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }

    static const QLabel* LabelOf(const QWidget* Control)
    {
        // Searches the whole window, since a buddy label need not share the box's parent; the
        // first match is taken.
        for (const QLabel* Label : Control->window()->findChildren<QLabel*>())
            if (Label->buddy() == Control)
                return Label;
        return nullptr;
    }
};

// The status line as a text that can be read whole or in part. It has no caret and no
// selection; its name is its text too, as a label's is.
class TStatusLineText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TStatusLineText(TStatusLine* Line) : QAccessibleWidget(Line, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        // Qt finds the text interface through this call, not through the inheritance. The cast to
        // that base must come before the conversion to void*, as the second base lies at another
        // address than the object's start.
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name || Kind == QAccessible::Value)
            return Shown();
        return QAccessibleWidget::text(Kind);
    }

    // The range is half open, and a negative or too large End means the end of the text. End is
    // settled first so that Start can be clamped to it: with 10 characters, (3, -1) gives the last
    // 7, while (12, 20) and (5, 2) give an empty text.
    QString text(int Start, int End) const override
    {
        const int Count = characterCount();
        if (End < 0 || End > Count)
            End = Count;
        Start = qBound(0, Start, End);
        return Shown().mid(Start, End - Start);
    }

    // Counts UTF-16 units, as mid() in text() does, so offsets from one fit the other.
    int characterCount() const override { return int(Shown().size()); }

    // An empty range at 0, in keeping with a selection count of 0; the setters below do nothing
    // for the same reason.
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

    // The whole line is reported as one run without attributes, whatever offset is asked about.
    QString attributes(int, int* Start, int* End) const override
    {
        *Start = 0;
        *End = characterCount();
        return {};
    }

private:
    QString Shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

// The class name goes unused: the casts also accept subclasses. Qt takes ownership of the
// interface returned, and a null result leaves the object to Qt's other factories.
QAccessibleInterface* ControlInterface(const QString&, QObject* Object)
{
    if (auto* Line = qobject_cast<TStatusLine*>(Object))
        return new TStatusLineText(Line);
    if (auto* Box = qobject_cast<QComboBox*>(Object))
        return new TNamedComboBox(Box);
    return nullptr;
}

}  // namespace

void InstallAccessibleControls()
{
    static bool Installed = false;
    if (Installed)
        return;
    QAccessible::installFactory(&ControlInterface);
    Installed = true;
}

void AnnounceTextChange(QWidget* Widget, const QString& Before, const QString& After)
{
    // Position 0 goes with whole texts, so Before must be all of the old text. From "GAME 10%" to
    // "GAME 20%" the full line is replaced, not just the differing digit.
    QAccessibleTextUpdateEvent Event(Widget, 0, Before, After);
    QAccessible::updateAccessibility(&Event);
}
