#include "window/device_pixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every device pixel belongs to exactly one logical pixel's run, the runs
// follow each other without gaps, and each is as long as the ratio allows
// rounded down or up; at ratios below 1 some runs are empty.
TEST(DevicePixels, LogicalPixelsOwnConsecutiveRunsOfWholeDevicePixels)
{
    for (const qreal ratio : {0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0}) {
        SCOPED_TRACE(ratio);
        for (int logical = 0; logical < 600; ++logical) {
            const int start = deviceEdge(logical, ratio);
            const int length = deviceEdge(logical + 1, ratio) - start;
            EXPECT_GE(length, static_cast<int>(std::floor(ratio)));
            EXPECT_LE(length, static_cast<int>(std::ceil(ratio)));
            for (int device = start; device < start + length; ++device)
                ASSERT_EQ(logicalPixelAt(device, ratio), logical) << "device pixel " << device;
        }
    }
}

// A pointer reported on a device pixel, in logical units as Qt reports it,
// is over the logical pixel whose run holds that device pixel.
TEST(DevicePixels, PointerOnADevicePixelIsOverItsLogicalPixel)
{
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        for (int device = 0; device < 1000; ++device) {
            const QPoint over = logicalPixelUnder(QPointF(device / ratio, device / ratio), ratio);
            ASSERT_EQ(over.x(), over.y());
            EXPECT_LE(deviceEdge(over.x(), ratio), device);
            EXPECT_GT(deviceEdge(over.x() + 1, ratio), device);
        }
    }
}

} // namespace
