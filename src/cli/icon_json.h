#pragma once

#include "icofile/ani_listing.h"
#include "icofile/ico_listing.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

// One finding of `info` (kind "warning" or "note") or `check` ("defect" or
// "advice") as the listings and JSON give it.
struct ReportedFinding {
    std::string_view kind;
    std::string_view rule;
    std::int32_t image = -1; // -1: the file as a whole, written as null
    std::string text;
    std::int32_t frame = -1; // of an animated cursor; -1: written as null
};

// One icon file as one line of JSON, for scripts: its path, the reason its
// listing failed (null when it did not), its images with their directory
// fields and what their own headers say (a cursor's also its click point),
// and the findings.
void writeIconJson(std::ostream& out, const std::string& path, const IcoInspection& inspection,
                   std::span<const ReportedFinding> findings, const std::string& failure);

// An animated cursor likewise, its images by frame ("frames": a list of
// frames, each with its images) and each finding naming its frame.
void writeAnimatedCursorJson(std::ostream& out, const std::string& path, const AniListing& listing,
                             std::span<const ReportedFinding> findings, const std::string& failure);
