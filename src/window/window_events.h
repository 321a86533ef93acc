#pragma once

#include "window/window.h"

#include <cstdint>
#include <string>

// The event queue behind waitEvent, fed by the widgets of the main window.

// Queues an event with the pointer and key state of this moment.
void queueWindowEvent(EventKind kind, std::int32_t number);
// Queues the drop of the file at `path`.
void queueDroppedFile(const std::string& path);
// Drops every queued event and forgets the key state.
void clearWindowEvents();
// Watches the whole application for pointer and key input.
void installInputWatcher();
