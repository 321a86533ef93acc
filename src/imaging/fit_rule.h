#pragma once

// How a picture that is not square fills a square icon image.
enum class FitRule {
    pad,     // fits inside, centred, transparent around it
    stretch, // fills the square, its proportions ignored
    crop,    // covers the square, the overhang cut equally on both sides
};
