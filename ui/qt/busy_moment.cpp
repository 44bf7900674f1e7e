#include "ui/busy_moment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>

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

// Swallows user input, whoever it was meant for.
class TInputDrop : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        return IsUserInput(Event->type()) || QObject::eventFilter(Watched, Event);
    }
};

}  // namespace

// The wait cursor is the application's override cursor, which needs nothing kept.
struct TBusyMoment::TState {};

TBusyMoment::TBusyMoment() : State(std::make_unique<TState>())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyMoment::~TBusyMoment()
{
    TInputDrop Drop;
    qApp->installEventFilter(&Drop);
    // Everything queued during the busy moment is delivered now; the input among it goes
    // no further than the filter. Painting and the rest go through as usual. Delivering
    // one event can queue another, so go on while there is any, within a bound.
    constexpr int MostRounds = 20;
    QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
    for (int Round = 0; Dispatcher && Round < MostRounds; ++Round)
        if (!Dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    qApp->removeEventFilter(&Drop);
    QApplication::restoreOverrideCursor();
}
