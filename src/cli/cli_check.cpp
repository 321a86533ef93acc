#include "cli/cli_check.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "cli/icon_json.h"
#include "icofile/icon_check.h"
#include "icofile/windows_sizes.h"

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
        const auto [known, isNew] = decodedBytes.try_emplace({image.offset, image.byteCount}, false);
        if (isNew) {
            const PictureHandle picture = decodeListedImage(file, image);
            known->second = isValidPicture(picture);
            freePicture(picture);
        }
        decoded.push_back(known->second);
    }
    return decoded;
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
        const IcoInspection inspection = inspectIcon(file.bytes);
        const std::vector<IconFinding> findings =
            checkIcon(inspection, file.bytes.size(), decodeEach(file.bytes, inspection), WindowsIconSizes);

        std::vector<ReportedFinding> listed;
        for (const IconFinding& finding : findings) {
            const CheckRuleInfo& rule = ruleInfo(finding.rule);
            defectFound = defectFound || rule.kind == FindingKind::defect;
            anythingFound = true;
            listed.push_back({kindName(rule.kind), rule.name, finding.image, finding.text});
        }
        if (json) {
            const bool failed = inspection.error != IcoInspectError::none;
            writeIconJson(out, path, inspection, listed, failed ? iconInspectionFailure(inspection) : std::string());
            continue;
        }
        for (const ReportedFinding& finding : listed) {
            out << path << ": ";
            if (finding.image >= 0)
                out << "image " << finding.image << ": ";
            out << finding.kind << ' ' << finding.rule << ": " << finding.text << '\n';
        }
    }
    return defectFound || (strict && anythingFound) ? ExitFailure : ExitSuccess;
}
