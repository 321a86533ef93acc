#include "window/file_name_text.h"

#include "window/text_codec.h"

#include <QFileInfo>

std::string fileNameText(const std::string& path) { return toWindows1252(QFileInfo(fromLocalPath(path)).fileName()); }
