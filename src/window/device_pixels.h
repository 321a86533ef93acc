#pragma once

#include <QPoint>
#include <QPointF>

// Logical pixels of the window on the screen's device pixels. At a
// fractional display scale a logical edge falls between device pixels; Qt
// clips every widget at the nearest device edge, and the functions here
// round the same way, so each logical pixel of the window owns a fixed run of
// whole device pixels. Pictures are drawn on exactly those runs, and a pointer
// over a run is over that logical pixel, so what is drawn and what is picked
// can never disagree.

// The device edge nearest to `logical`, a coordinate counted from the
// window's top-left corner, at `ratio` device pixels per logical pixel.
int deviceEdge(qreal logical, qreal ratio);

// The logical pixel whose run holds device pixel `device`.
int logicalPixelAt(int device, qreal ratio);

// The logical pixel of the window under the pointer at `position`, the
// window coordinates Qt reports, which are exact to the device pixel.
QPoint logicalPixelUnder(QPointF position, qreal ratio);
