#include "app/command_availability.h"

#include "app/entry_table.h"
#include "app/zoom_step.h"
#include "model/string_table.h"
#include "window/window.h"

bool isCommandAvailable(std::int32_t command)
{
    switch (command) {
    case AddImageCommand:
        return canAddEntry();
    case DeleteImageCommand:
        return canDeleteEntry();
    case ZoomInCommand:
        return canStepZoom(+1);
    case ZoomOutCommand:
        return canStepZoom(-1);
    default:
        return command >= 0 && command < CommandCount;
    }
}

// Recomputed from the window each time; nothing is remembered, so the states
// can never drift from what the window holds.
void updateCommandStates()
{
    for (std::int32_t command = 0; command < CommandCount; ++command)
        enableCommand(command, isCommandAvailable(command));
    setCommandChecked(EnglishCommand, currentLanguage == 0);
    setCommandChecked(GermanCommand, currentLanguage != 0);
}
