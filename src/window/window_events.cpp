#include "window/window_events.h"

#include "window/device_pixels.h"
#include "window/window_parts.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <deque>
#include <utility>

namespace {

struct InputState {
    std::deque<WindowEvent> queue;
    bool pointerTracking = false;
    bool leftDown = false;
    bool rightDown = false;
    bool escapeDown = false;
    QCursor pickCursor;
    // Qt offers an unhandled input event to each parent in turn; these tell
    // such a hand-on from a new event.
    const QEvent* lastEvent = nullptr;
    QPointer<QObject> lastReceiver;
};

InputState& input()
{
    static InputState state;
    return state;
}

// Sets the event's pointer to the client pixel under `inWindow`, a position
// in MainWindow's coordinates; leaves it at -1, -1 outside the client area.
void setPointerFromWindowPosition(WindowEvent& event, QPointF inWindow)
{
    const QWidget* window = windowParts().window;
    const QWidget* client = windowParts().client;
    if (window == nullptr || client == nullptr)
        return;
    const QPoint pixel =
        logicalPixelUnder(inWindow, window->devicePixelRatio()) - client->mapTo(window, QPoint(0, 0));
    if (client->rect().contains(pixel)) {
        event.pointerX = pixel.x();
        event.pointerY = pixel.y();
    }
}

// Where a mouse event happened in MainWindow's coordinates, as exactly as
// Qt knows it. Qt passes the display system's position on as the scene
// position, exact to the device pixel, and gives the widget a local position
// rounded to whole logical pixels. An event made for one widget by hand (as
// QTest does) carries its local position as the scene position too; there
// the two disagree by more than the rounding, and the local one is taken.
QPointF windowPositionOf(QObject* receiver, const QMouseEvent* event)
{
    QWidget* window = windowParts().window;
    if (window == nullptr)
        return {-1, -1};
    const auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr || widget->window() != window)
        return window->mapFromGlobal(event->globalPosition());
    const QPointF fromLocal = widget->mapTo(window, event->position());
    const QPointF scene = event->scenePosition();
    const bool sceneIsExact = std::abs(scene.x() - fromLocal.x()) < 1 && std::abs(scene.y() - fromLocal.y()) < 1;
    return sceneIsExact ? scene : fromLocal;
}

WindowEvent eventOfThisMoment(EventKind kind, std::int32_t number)
{
    WindowEvent event;
    event.kind = kind;
    event.number = number;
    if (const QWidget* window = windowParts().window)
        setPointerFromWindowPosition(event, window->mapFromGlobal(QPointF(QCursor::pos())));
    event.leftButtonDown = input().leftDown;
    event.rightButtonDown = input().rightDown;
    event.escapeDown = input().escapeDown;
    return event;
}

bool isHandOn(QObject* receiver, const QEvent* event)
{
    const InputState& state = input();
    if (event != state.lastEvent || state.lastReceiver == nullptr)
        return false;
    const auto* previous = qobject_cast<QWidget*>(state.lastReceiver.data());
    const auto* current = qobject_cast<QWidget*>(receiver);
    return previous != nullptr && current != nullptr && current != previous && current->isAncestorOf(previous);
}

class InputWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver->isWidgetType())
            watch(receiver, event);
        return false;
    }

private:
    static void watch(QObject* receiver, QEvent* event)
    {
        const QEvent::Type type = event->type();
        const bool mouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        if (!mouse && !key)
            return;
        if (isHandOn(receiver, event))
            return;
        InputState& state = input();
        state.lastEvent = event;
        state.lastReceiver = receiver;

        if (key) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            if (keyEvent->key() != Qt::Key_Escape || keyEvent->isAutoRepeat())
                return;
            state.escapeDown = type == QEvent::KeyPress;
            if (state.escapeDown && state.pointerTracking)
                state.queue.push_back(eventOfThisMoment(EventKind::pointer, -1));
            return;
        }

        const auto* mouseEvent = static_cast<QMouseEvent*>(event);
        state.leftDown = mouseEvent->buttons().testFlag(Qt::LeftButton);
        state.rightDown = mouseEvent->buttons().testFlag(Qt::RightButton);
        if (!state.pointerTracking || type == QEvent::MouseButtonRelease)
            return;
        WindowEvent pointerEvent = eventOfThisMoment(EventKind::pointer, -1);
        pointerEvent.pointerX = -1;
        pointerEvent.pointerY = -1;
        setPointerFromWindowPosition(pointerEvent, windowPositionOf(receiver, mouseEvent));
        state.queue.push_back(pointerEvent);
    }
};

} // namespace

void queueWindowEvent(EventKind kind, std::int32_t number)
{
    input().queue.push_back(eventOfThisMoment(kind, number));
}

void queueDroppedFile(const std::string& path)
{
    WindowEvent event = eventOfThisMoment(EventKind::drop, -1);
    event.path = path;
    input().queue.push_back(std::move(event));
}

void clearWindowEvents()
{
    InputState& state = input();
    state.queue.clear();
    state.pointerTracking = false;
    state.leftDown = false;
    state.rightDown = false;
    state.escapeDown = false;
    state.lastEvent = nullptr;
    state.lastReceiver = nullptr;
}

void installInputWatcher()
{
    static InputWatcher* watcher = nullptr;
    if (watcher != nullptr)
        return;
    watcher = new InputWatcher(qApp);
    qApp->installEventFilter(watcher);
}

WindowEvent waitEvent()
{
    WindowEvent event;
    while (!takePendingEvent(event))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return event;
}

bool takePendingEvent(WindowEvent& event)
{
    std::deque<WindowEvent>& queue = input().queue;
    if (queue.empty())
        return false;
    event = queue.front();
    queue.pop_front();
    return true;
}

void loadPickCursor()
{
    input().pickCursor = QCursor(Qt::CrossCursor);
}

void setPointerTracking(bool enabled)
{
    input().pointerTracking = enabled;
}

void showPickCursor(bool crosshair)
{
    QWidget* client = windowParts().client;
    if (client == nullptr)
        return;
    if (crosshair)
        client->setCursor(input().pickCursor);
    else
        client->unsetCursor();
}
