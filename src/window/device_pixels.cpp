#include "window/device_pixels.h"

#include <QtMath>

int deviceEdge(qreal logical, qreal ratio)
{
    // The rounding Qt applies to a widget's edges when it clips its painting.
    return qRound(logical * ratio);
}

int logicalPixelAt(int device, qreal ratio)
{
    // The division finds the run or its neighbour; the edges decide.
    int pixel = qFloor(device / ratio);
    while (deviceEdge(pixel, ratio) > device)
        --pixel;
    while (deviceEdge(pixel + 1, ratio) <= device)
        ++pixel;
    return pixel;
}

QPoint logicalPixelUnder(QPointF position, qreal ratio)
{
    return {logicalPixelAt(deviceEdge(position.x(), ratio), ratio), logicalPixelAt(deviceEdge(position.y(), ratio), ratio)};
}
