#include "app/event_loop.h"

#include "app/command_availability.h"
#include "app/commands.h"
#include "app/picking.h"
#include "app/preview.h"

bool handleEvent(const WindowEvent& event)
{
    switch (event.kind) {
    case EventKind::control:
        handleControlAction(event.number);
        return false;
    case EventKind::command:
        // Clicks that arrive in one batch were all accepted against the
        // states before the first; one that is no longer available is dropped.
        if (!isCommandAvailable(event.number))
            return false;
        return runCommand(event.number);
    case EventKind::close:
        return true;
    case EventKind::drop:
        if (canTakeDroppedPicture())
            takeDroppedPicture(event.path);
        return false;
    default:
        return false;
    }
}

void afterEvent(const WindowEvent& event)
{
    updateCommandStates();
    if (pickingMode)
        pollPicking(event);
    updatePickingPointer(event);
    acceptDroppedFiles(canTakeDroppedPicture());
}

void runEventLoop()
{
    // Our window queues only user actions, not the painting that follows
    // showing it, so the shown window gets its command states here rather
    // than waiting for the first action.
    afterEvent(WindowEvent{});
    bool quit = false;
    while (!quit) {
        const WindowEvent event = waitEvent();
        quit = handleEvent(event);
        afterEvent(event);
    }
}

bool pumpEvents()
{
    bool quit = false;
    WindowEvent event;
    while (takePendingEvent(event)) {
        quit = handleEvent(event) || quit;
        afterEvent(event);
    }
    return quit;
}
