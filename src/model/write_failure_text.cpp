/*
 * Turns the status of a failed write into a short English or German reason by searching a constant
 * table; the language comes in as an argument rather than from currentLanguage, so the result
 * depends on no shared state.
 */
#include "model/write_failure_text.h"

#include <algorithm>
#include <array>

namespace {

// The status is the search key, so the rows can stand in any order, but of two rows with the same
// status only the first would be found.
struct ReasonText {
    WriteStatus status;
    const char* english;
    const char* german;
};

// Windows-1252 bytes written as escapes, as in the string table.
constexpr std::array<ReasonText, 15> reasons{{
    {WriteStatus::noSuchFolder, "no such folder", "Ordner nicht vorhanden"},
    {WriteStatus::permissionDenied, "permission denied", "keine Berechtigung"},
    {WriteStatus::noSpace, "no space left on the device", "kein Speicherplatz mehr frei"},
    {WriteStatus::quotaExceeded, "disk quota exceeded", "Speicherkontingent ersch\xF6pft"},
    {WriteStatus::readOnlyFileSystem, "read-only file system", "schreibgesch\xFCtztes Dateisystem"},
    {WriteStatus::isFolder, "a folder has that name", "ein Ordner tr\xE4gt diesen Namen"},
    {WriteStatus::notRegularFile, "not a regular file", "keine gew\xF6hnliche Datei"},
    {WriteStatus::brokenLink, "a symbolic link leads nowhere", "eine symbolische Verkn\xFCpfung f\xFChrt ins Leere"},
    {WriteStatus::fileTooLarge, "file too large", "Datei zu gro\xDF"},
    {WriteStatus::nameTooLong, "name too long", "Name zu lang"},
    {WriteStatus::inUse, "in use", "in Benutzung"},
    {WriteStatus::outOfMemory, "not enough memory", "nicht genug Arbeitsspeicher"},
    {WriteStatus::ioError, "input/output error", "Ein-/Ausgabefehler"},
    {WriteStatus::notEncoded, "its content could not be made", "Inhalt konnte nicht erzeugt werden"},
    {WriteStatus::otherError, "unexpected system error", "unerwarteter Systemfehler"},
}};

} // namespace

std::string writeFailureReason(WriteStatus status, std::int32_t language)
{
    const auto row = std::find_if(reasons.begin(), reasons.end(), [&](const ReasonText& r) { return r.status == status; });
    // A status without a row, such as `written`, ends here with an empty string; the end test also
    // keeps the return below from reading past the table.
    if (row == reasons.end() || (language != 0 && language != 1))
        return {};
    return language == 0 ? row->english : row->german;
}
