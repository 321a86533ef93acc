/*
 * Reads icon, cursor and animated cursor files one after another, checks them and prints what was
 * found as text or JSON. The bytes decide which kind a file is; its images are then listed and
 * decoded, since the rules weigh both what the headers say and whether the pixels behind them
 * decode. Findings get the name and kind of their rule before a writer prints them. Two flags
 * gathered over the whole run decide the exit status, so a bad file does not keep later ones from
 * being checked.
 */
#include "cli/cli_check.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "cli/icon_json.h"
#include "formats/picture_readers.h"
#include "icofile/icon_check.h"

#include <map>
#include <ostream>
#include <utility>

namespace {

std::string_view kindName(FindingKind kind) { return kind == FindingKind::defect ? "defect" : "advice"; }

// Whether each image decodes: a listing accepts headers, the pixels behind
// them can still be broken. Entries that name the same bytes are decoded
// once, as the listing reads them once.
std::vector<bool> decodeEach(std::span<const std::uint8_t> file, const IcoInspection& inspection)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> decodedBytes;
    std::vector<bool> decoded;
    for (const IcoImageFacts& image : inspection.images) {
        // try_emplace leaves an existing entry as it is, so `known` then holds the earlier answer.
        // Images at (22, 1000), (22, 1000) and (1022, 500) cost two decodes and still give three
        // answers.
        const auto [known, isNew] = decodedBytes.try_emplace({image.offset, image.byteCount}, false);
        if (isNew) {
            const PictureHandle picture = decodeListedImage(file, image);
            known->second = isValidPicture(picture);
            freePicture(picture);
        }
        // One answer per image in listing order: the checks match answers to images by index.
        decoded.push_back(known->second);
    }
    return decoded;
}

void writeLines(std::ostream& out, const std::string& path, std::span<const ReportedFinding> findings)
{
    for (const ReportedFinding& finding : findings) {
        out << path << ": ";
        // A negative frame or image number means the finding is not tied to one, and that part of
        // the line is left out.
        if (finding.frame >= 0)
            out << "frame " << finding.frame << ": ";
        if (finding.image >= 0)
            out << "image " << finding.image << ": ";
        out << finding.kind << ' ' << finding.rule << ": " << finding.text << '\n';
    }
}

} // namespace

int runCheck(const std::vector<std::string>& paths, bool strict, bool json, std::ostream& out, std::ostream& errors)
{
    bool defectFound = false;
    bool anythingFound = false;
    for (const std::string& path : paths) {
        const FileContents file = readIconFile(path, errors);
        if (file.failure != ReadFailure::none) {
            defectFound = true;
            continue;
        }
        const bool animated = looksLikeAnimatedCursor(file.bytes);
        AniListing animation;
        IcoInspection inspection;
        std::vector<IconFinding> findings;
        std::string failure;
        if (animated) {
            animation = listAnimatedCursor(file.bytes);
            std::vector<std::vector<bool>> decoded;
            for (std::size_t index = 0; index < animation.frames.size(); ++index) {
                const AniFrameBytes& frame = animation.animation.frames[index];
                // A frame's image offsets count from the start of the frame, so decoding gets the
                // frame's bytes and not the whole file.
                decoded.push_back(decodeEach(std::span(file.bytes).subspan(frame.offset, frame.byteCount), animation.frames[index]));
            }
            findings = checkAnimatedCursor(animation, decoded);
            if (animation.animation.error != AniInspectError::none)
                failure = animatedCursorFailure(animation);
        } else {
            inspection = inspectIcon(file.bytes, CursorFiles::taken);
            findings = checkIcon(inspection, file.bytes.size(), decodeEach(file.bytes, inspection),
                                 inspection.cursor ? IconUse::cursor : IconUse::application);
            if (inspection.error != IcoInspectError::none)
                failure = iconInspectionFailure(inspection);
        }

        std::vector<ReportedFinding> listed;
        for (const IconFinding& finding : findings) {
            const CheckRuleInfo& rule = ruleInfo(finding.rule);
            defectFound = defectFound || rule.kind == FindingKind::defect;
            anythingFound = true;
            listed.push_back({kindName(rule.kind), rule.name, finding.image, finding.text, finding.frame});
        }
        if (!json)
            writeLines(out, path, listed);
        else if (animated)
            writeAnimatedCursorJson(out, path, animation, listed, failure);
        else
            writeIconJson(out, path, inspection, listed, failure);
    }
    // A defect fails with or without `strict`; a run with nothing but advice fails only with it.
    return defectFound || (strict && anythingFound) ? ExitFailure : ExitSuccess;
}
