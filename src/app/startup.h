#pragma once

// The program from its start to the shown window, and its end.

// Everything before the window exists: picture decoders, fixed pictures, the
// picking cursor, the globals and programDirectory.
void prepareProgram();

// Opens MainWindow hidden, reads the settings, builds menus, tool bar and
// controls, makes the first entry and shows the window. When the window
// cannot be opened, shows the English error box and returns false.
bool openAndShowWindow();

// Closes the window and stores the language (only when it had been opened),
// then releases every picture.
void endProgram(bool windowWasOpened);
