#pragma once

#include "imaging/pixel_view.h"

// The mean CIELAB colour difference (ΔE*ab, 1976) between two pictures of
// the same size after both are blurred by a Gaussian of σ = 1 pixel, so that
// dithered pixels are judged mixed, the way the eye sees them. The blur
// works on linear light, as the eye mixes it; edges repeat their pixels.
double blurredMeanDeltaE(const PixelView& first, const PixelView& second);
