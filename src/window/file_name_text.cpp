/*
 * Joins a failed file's decoded name and the reason into one line.
 */
#include "window/file_name_text.h"

#include "window/text_codec.h"

#include <QFileInfo>

std::string fileFailureDetails(const std::string& path, const std::string& reason)
{
    return toWindows1252(QFileInfo(fromLocalPath(path)).fileName()) + ": " + reason;
}
