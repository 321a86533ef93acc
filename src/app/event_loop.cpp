#include "app/event_loop.h"

#include "app/commands.h"
#include "app/picking.h"
#include "entries/icon_entry.h"
#include "entries/preview.h"
#include "l10n/string_table.h"

namespace {

// Recomputed from the window after every event; nothing is remembered, so
// the states can never drift from what the window holds.
void updateCommandStates()
{
    enableCommand(AddImageCommand, tabCount() < MaximumEntries);
    enableCommand(DeleteImageCommand, tabCount() > 1);
    const std::int32_t zoomIndex = selectedListIndex(ZoomCombo);
    enableCommand(ZoomOutCommand, zoomIndex > 0);
    enableCommand(ZoomInCommand, zoomIndex < listItemCount(ZoomCombo) - 1);
    setCommandChecked(EnglishCommand, currentLanguage == 0);
    setCommandChecked(GermanCommand, currentLanguage != 0);
}

} // namespace

bool handleEvent(const WindowEvent& event)
{
    switch (event.kind) {
    case EventKind::control:
        handleControlAction(event.number);
        return false;
    case EventKind::command:
        return runCommand(event.number);
    case EventKind::close:
        return true;
    default:
        return false;
    }
}

void afterEvent(const WindowEvent& event)
{
    updateCommandStates();
    if (pickingMode == 1)
        pollPicking(event);
    updatePickingPointer(event);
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
