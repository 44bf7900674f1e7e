#include "ui/busy_moment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A close that the window system asks for (the window manager's close button, Alt+F4),
// as the window or its widget receives it.
bool IsCloseRequest(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::Close || !Event->spontaneous())
        return false;
    auto* Widget = qobject_cast<QWidget*>(Watched);
    return qobject_cast<QWindow*>(Watched) || (Widget && Widget->isWindow());
}

// Swallows user input, whoever it was meant for, and keeps a close request.
class TInputDrop : public QObject {
public:
    explicit TInputDrop(bool& ACloseRequested) : CloseRequested(ACloseRequested) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (IsCloseRequest(Watched, Event)) {
            CloseRequested = true;
            Event->ignore();
            return true;
        }
        return IsUserInput(Event->type()) || QObject::eventFilter(Watched, Event);
    }

private:
    bool& CloseRequested;
};

}  // namespace

struct TBusyMoment::TState {
    explicit TState(bool& CloseRequested) : Drop(CloseRequested) {}
    TInputDrop Drop;
};

TBusyMoment::TBusyMoment(bool& CloseRequested) : State(std::make_unique<TState>(CloseRequested))
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Input that reaches the window during the moment, through the window system or posted
    // by a program, goes no further than the filter.
    qApp->installEventFilter(&State->Drop);
}

// Input is taken too, and goes no further than the filter: left queued, it would hold back
// the close request with it, which Qt counts as input, until the conversion ends.
void TBusyMoment::Breathe()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TBusyMoment::~TBusyMoment()
{
    // Everything queued during the busy moment is delivered now; the input among it goes
    // no further than the filter. Painting and the rest go through as usual. Delivering
    // one event can queue another, so go on while there is any, within a bound.
    constexpr int MostRounds = 20;
    QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
    for (int Round = 0; Dispatcher && Round < MostRounds; ++Round)
        if (!Dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    qApp->removeEventFilter(&State->Drop);
    QApplication::restoreOverrideCursor();
}
