#include "formats/svg_text.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

// The text after the first `end`; empty when there is none.
std::string_view after(std::string_view text, std::string_view end)
{
    const std::size_t at = text.find(end);
    return at == std::string_view::npos ? std::string_view{} : text.substr(at + end.size());
}

// The text after the quoted literal that `text` begins with.
std::string_view afterLiteral(std::string_view text)
{
    const std::size_t close = text.find(text.front(), 1);
    return close == std::string_view::npos ? std::string_view{} : text.substr(close + 1);
}

// The text after the document type declaration that `text` begins with. Its
// literals and the comments and processing instructions of its internal
// subset may hold "]" and ">", so they are stepped over whole.
std::string_view afterDoctype(std::string_view text)
{
    text.remove_prefix(std::string_view("<!DOCTYPE").size());
    bool inSubset = false;
    while (!text.empty()) {
        if (text.front() == '"' || text.front() == '\'')
            text = afterLiteral(text);
        else if (inSubset && text.starts_with("<!--"))
            text = after(text, "-->");
        else if (inSubset && text.starts_with("<?"))
            text = after(text, "?>");
        else if (text.front() == '>' && !inSubset)
            return text.substr(1);
        else {
            if (text.front() == '[' || text.front() == ']')
                inSubset = text.front() == '[';
            text.remove_prefix(1);
        }
    }
    return {};
}

// XML whose root element is <svg>: only a byte order mark, white space, a
// declaration, processing instructions, comments and a document type may
// come before it.
bool looksLikeSvgText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    for (;;) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        text.remove_prefix(start);
        if (text.starts_with("<?"))
            text = after(text, "?>");
        else if (text.starts_with("<!--"))
            text = after(text, "-->");
        else if (text.starts_with("<!DOCTYPE"))
            text = afterDoctype(text);
        else
            return text.starts_with("<svg") && text.size() > 4 && std::string_view(" \t\r\n/>").find(text[4]) != std::string_view::npos;
    }
}

std::string_view asText(std::span<const std::uint8_t> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

} // namespace

bool isGzip(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B; }

bool looksLikeSvg(std::span<const std::uint8_t> start)
{
    const std::span<const std::uint8_t> sniffed = start.first(std::min(start.size(), SvgSniffedBytes));
    if (!isGzip(sniffed))
        return looksLikeSvgText(asText(sniffed));
    return looksLikeSvgText(asText(inflateGzip(sniffed, SvgSniffedBytes).bytes));
}

InflatedText inflateGzip(std::span<const std::uint8_t> file, std::size_t limit)
{
    InflatedText text;
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return text;
    std::size_t read = 0;
    std::size_t written = 0;
    int result = Z_OK;
    // zlib counts in unsigned int, so both sides are handed over in pieces.
    while (result == Z_OK) {
        if (stream.avail_in == 0) {
            if (read == file.size())
                break;
            const std::size_t piece = std::min<std::size_t>(file.size() - read, UINT_MAX);
            stream.next_in = const_cast<Bytef*>(file.data() + read);
            stream.avail_in = static_cast<uInt>(piece);
            read += piece;
        }
        if (written == text.bytes.size()) {
            if (written == limit)
                break;
            text.bytes.resize(std::min(limit, std::max(written * 2, std::size_t{16} << 10)));
        }
        const std::size_t room = std::min<std::size_t>(text.bytes.size() - written, UINT_MAX);
        stream.next_out = text.bytes.data() + written;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        written += room - stream.avail_out;
    }
    inflateEnd(&stream);
    text.bytes.resize(written);
    if (result == Z_STREAM_END)
        text.end = InflatedText::End::complete;
    else if (result == Z_OK && written == limit)
        text.end = InflatedText::End::beyondLimit;
    return text;
}
