/*
 * Rewrites the window's fixed texts in the current language, which the caller must have set
 * already. Menus, commands and controls are numbered by their position in the text tables, so the
 * order of those tables must match the numbering.
 */
#include "app/relabel_window.h"

#include "app/control_refresh.h"
#include "app/entry_table.h"
#include "model/string_table.h"

void relabelWindow()
{
    for (std::size_t menu = 0; menu < menuTitleTexts.size(); ++menu)
        setMenuTitle(static_cast<std::int32_t>(menu), localizedText(menuTitleTexts[menu]));
    for (std::int32_t command = 0; command < CommandCount; ++command)
        setMenuItemText(command, localizedText(commandTexts[static_cast<std::size_t>(command)]));
    redrawMenuBar();

    // Commands without a tool bar button have no tip to change.
    for (std::int32_t command = 0; command < CommandCount; ++command)
        setToolTip(command, localizedText(commandTexts[static_cast<std::size_t>(command)]));

    relabelEntryTabs();

    for (std::int32_t control = 0; control < ControlCount; ++control) {
        const TextId text = controlTexts[static_cast<std::size_t>(control)];
        if (text != NoText)
            setControlText(control, localizedText(text));
    }

    // ToleranceLabel joins a number to a localized suffix, so the refresh has to rebuild it after
    // the language changes.
    refreshEntryControls();
}
