/*
 * Moves the zoom list by a signed number of rows, changing nothing when the target row would lie
 * outside the list.
 */
#include "app/zoom_step.h"

#include "app/preview.h"
#include "window/window.h"

bool canStepZoom(std::int32_t step)
{
    const std::int32_t target = selectedListIndex(ZoomCombo) + step;
    return target >= 0 && target < listItemCount(ZoomCombo);
}

void stepZoom(std::int32_t step)
{
    if (!canStepZoom(step))
        return;
    selectListIndex(ZoomCombo, selectedListIndex(ZoomCombo) + step);
    refreshPreview();
}
