/*
 * Converts between Qt's strings and the program's byte strings. Texts go through Windows-1252,
 * with one table serving both directions, while paths use QFile's own name coding, so a file name
 * is not limited to Windows-1252 characters.
 */
#include "window/text_codec.h"

#include <QFile>

#include <array>

namespace {

// Code points of bytes 0x80-0x9F in Windows-1252; the five undefined bytes
// map to themselves, as Windows' own conversion does.
constexpr std::array<char16_t, 32> highControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unicodeOf(unsigned char byte)
{
    // Byte 0x80 takes entry 0, 0x20AC; bytes outside the block equal their code points.
    if (byte >= 0x80 && byte <= 0x9F)
        return highControlBlock[byte - 0x80];
    return byte;
}

} // namespace

QString fromWindows1252(const std::string& text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text)
        result.append(QChar(unicodeOf(static_cast<unsigned char>(c))));
    return result;
}

std::string toWindows1252(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        char byte = '?';
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            byte = static_cast<char>(code);
        } else {
            // The reverse lookup: 0x20AC is found at index 0 and gives byte 0x80.
            for (std::size_t i = 0; i < highControlBlock.size(); ++i)
                if (highControlBlock[i] == code)
                    byte = static_cast<char>(0x80 + i);
        }
        result.push_back(byte);
    }
    return result;
}

QString fromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string toLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
