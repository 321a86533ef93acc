/*
 * Walks four fixed tables that pair a target with a text number, looks each text up and hands it
 * to the window. The entry tabs are relabelled between the tool tips and the controls, and the
 * entry controls are refreshed at the end.
 */
#include "l10n/relabel_window.h"

#include "entries/control_refresh.h"
#include "entries/entry_table.h"
#include "l10n/string_table.h"
#include "platform/window.h"

#include <array>
#include <cstdint>

namespace {

// Each row pairs a menu position, command, tool bar button or control with
// the number of its text.
struct Label {
    std::int32_t target;
    std::int32_t text;
};

// The targets here are positions counted from 0, so inserting a menu shifts every one after it.
constexpr std::array<Label, 4> menuTitles{{{0, 0}, {1, 6}, {2, 9}, {3, 12}}};

// The array length must match the rows: a larger one would add zeroed rows, aiming text 0 at
// target 0.
constexpr std::array<Label, 10> menuItems{{
    {LoadImageCommand, 1}, {CreateIconCommand, 2}, {AddImageCommand, 3}, {DeleteImageCommand, 4},
    {QuitCommand, 5},      {ZoomInCommand, 8},     {ZoomOutCommand, 7},  {EnglishCommand, 10},
    {GermanCommand, 11},   {AboutCommand, 13},
}};

// These reuse the menu items' text numbers, so renumbering a text means changing both tables.
constexpr std::array<Label, 6> toolTips{{
    {LoadImageCommand, 1}, {CreateIconCommand, 2}, {AddImageCommand, 3},
    {DeleteImageCommand, 4}, {ZoomInCommand, 8},  {ZoomOutCommand, 7},
}};

// ToleranceLabel is left to the control refresh, which writes it with the
// tolerance in front.
constexpr std::array<Label, 19> controlLabels{{
    {SizeFrame, 15},          {Size16Option, 16},     {Size24Option, 17},      {Size32Option, 18},
    {Size48Option, 19},       {Size64Option, 20},     {Size128Option, 21},     {TransparencyFrame, 22},
    {TransparentCheck, 23},   {ColorLabel, 24},       {ChooseColorLabel, 26},  {PaletteButtonLabel, 27},
    {PickButtonLabel, 28},    {DepthFrame, 29},       {Depth1Option, 30},      {Depth4Option, 31},
    {Depth8Option, 32},       {Depth24Option, 33},    {PreviewFrame, 34},
}};

} // namespace

void relabelWindow()
{
    for (const Label& title : menuTitles) {
        setMenuTitle(title.target, localizedText(title.text));
    }
    for (const Label& item : menuItems) {
        setMenuItemText(item.target, localizedText(item.text));
    }
    // One redraw covers the titles and the items.
    redrawMenuBar();

    for (const Label& tip : toolTips) {
        setToolTip(tip.target, localizedText(tip.text));
    }

    relabelEntryTabs();

    for (const Label& label : controlLabels) {
        setControlText(label.target, localizedText(label.text));
    }

    // Runs last because ToleranceLabel has no row above and gets its text here.
    refreshEntryControls();
}
