#pragma once

// Sets every language-dependent text of the main window from the string
// table in the current language, then refreshes the controls. The entries and
// the selected tab stay as they were.
void relabelWindow();
