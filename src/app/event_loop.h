#pragma once

#include "window/window.h"

// The one driver of the program: waits for each event, handles it, then
// brings the commands' enabled states, the language check marks and the
// colour picking up to date. Returns after a quit command or the close box.
void runEventLoop();

// Handles one event (control actions and commands); true when it asks to quit.
bool handleEvent(const WindowEvent& event);

// The steps that follow every event, whatever its kind.
void afterEvent(const WindowEvent& event);

// Runs every event already queued through handleEvent and afterEvent without
// waiting for more; true when one of them asked to quit. For tests, which
// cannot run the endless loop.
bool pumpEvents();
