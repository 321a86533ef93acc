#pragma once

#include "window/window.h"

// Taking the transparent colour from the preview with the mouse, while
// `pickingMode` is set. Runs after every event, with the pointer, button and
// Escape state that the event carries: a left click over the preview takes
// the colour of the scaled picture's pixel under the pointer, a right click
// or Escape ends picking without a change.
void pollPicking(const WindowEvent& event);

// Keeps the window's pointer handling in step with `pickingMode`: pointer
// events are only needed, and the crosshair only shown, while picking.
void updatePickingPointer(const WindowEvent& event);
