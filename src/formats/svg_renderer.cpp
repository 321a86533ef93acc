// SVG pictures through librsvg's C API, opened with dlopen on first use. The
// few types the calls need are declared here, as the library's headers
// define them, so that building needs neither librsvg's nor cairo's headers.
#include "formats/svg_renderer.h"

#include "imaging/square_fit.h"
#include "imaging/unpremultiplied.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using gboolean = int;
struct GError {
    std::uint32_t domain;
    int code;
    char* message;
};
struct RsvgRectangle {
    double x, y, width, height;
};
struct RsvgLength {
    double length;
    int unit;
};
constexpr int CairoFormatArgb32 = 0;
constexpr int CairoStatusSuccess = 0;
// No RSVG_HANDLE_FLAG_UNLIMITED: libxml2 and librsvg keep their limits on
// entity expansion, nesting and the number of elements.
constexpr int RsvgHandleFlagsNone = 0;

// The entry points used, looked up through librsvg's handle, whose search
// covers the GLib, GIO and cairo it was loaded with.
struct Rsvg {
    void* (*newWithFlags)(int);
    void (*setBaseGfile)(void*, void*);
    gboolean (*readStreamSync)(void*, void*, void*, GError**);
    void (*intrinsicDimensions)(void*, gboolean*, RsvgLength*, gboolean*, RsvgLength*, gboolean*, RsvgRectangle*);
    gboolean (*intrinsicSizeInPixels)(void*, double*, double*);
    gboolean (*renderDocument)(void*, void*, const RsvgRectangle*, GError**);
    void* (*memoryInputStream)(const void*, std::ptrdiff_t, void (*)(void*));
    void* (*fileForPath)(const char*);
    void (*objectUnref)(void*);
    void (*errorFree)(GError*);
    void* (*imageSurfaceCreate)(int, int, int);
    int (*surfaceStatus)(void*);
    void (*surfaceFlush)(void*);
    void (*surfaceDestroy)(void*);
    unsigned char* (*surfaceData)(void*);
    int (*surfaceStride)(void*);
    void* (*cairoCreate)(void*);
    int (*cairoStatus)(void*);
    void (*cairoTranslate)(void*, double, double);
    void (*cairoScale)(void*, double, double);
    void (*cairoDestroy)(void*);
};

template <class Function>
bool lookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its entry points is missing. Loaded once
// and kept for the life of the process.
const Rsvg* rsvg()
{
    static const std::unique_ptr<Rsvg> loaded = []() -> std::unique_ptr<Rsvg> {
        // Lazily bound: resolving every symbol of librsvg and the libraries
        // behind it up front cost 10 ms, a third of a small SVG's icon. The
        // entry points used are all looked up below.
        void* library = dlopen("librsvg-2.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        auto api = std::make_unique<Rsvg>();
        const bool complete = lookUp(library, "rsvg_handle_new_with_flags", api->newWithFlags) &&
            lookUp(library, "rsvg_handle_set_base_gfile", api->setBaseGfile) &&
            lookUp(library, "rsvg_handle_read_stream_sync", api->readStreamSync) &&
            lookUp(library, "rsvg_handle_get_intrinsic_dimensions", api->intrinsicDimensions) &&
            lookUp(library, "rsvg_handle_get_intrinsic_size_in_pixels", api->intrinsicSizeInPixels) &&
            lookUp(library, "rsvg_handle_render_document", api->renderDocument) &&
            lookUp(library, "g_memory_input_stream_new_from_data", api->memoryInputStream) &&
            lookUp(library, "g_file_new_for_path", api->fileForPath) && lookUp(library, "g_object_unref", api->objectUnref) &&
            lookUp(library, "g_error_free", api->errorFree) &&
            lookUp(library, "cairo_image_surface_create", api->imageSurfaceCreate) &&
            lookUp(library, "cairo_surface_status", api->surfaceStatus) &&
            lookUp(library, "cairo_surface_flush", api->surfaceFlush) &&
            lookUp(library, "cairo_surface_destroy", api->surfaceDestroy) &&
            lookUp(library, "cairo_image_surface_get_data", api->surfaceData) &&
            lookUp(library, "cairo_image_surface_get_stride", api->surfaceStride) &&
            lookUp(library, "cairo_create", api->cairoCreate) && lookUp(library, "cairo_status", api->cairoStatus) &&
            lookUp(library, "cairo_translate", api->cairoTranslate) && lookUp(library, "cairo_scale", api->cairoScale) &&
            lookUp(library, "cairo_destroy", api->cairoDestroy);
        return complete ? std::move(api) : nullptr;
    }();
    return loaded.get();
}

// Own one GObject (stream, file) or one cairo object.
struct ObjectUnref {
    void operator()(void* object) const { rsvg()->objectUnref(object); }
};
struct SurfaceDestroy {
    void operator()(void* surface) const { rsvg()->surfaceDestroy(surface); }
};
struct CairoDestroy {
    void operator()(void* cairo) const { rsvg()->cairoDestroy(cairo); }
};
using GObjectPointer = std::unique_ptr<void, ObjectUnref>;

// Frees a GError left by a failed call; its message is not shown, the
// status says enough.
class ErrorSlot {
public:
    ~ErrorSlot()
    {
        if (error_ != nullptr)
            rsvg()->errorFree(error_);
    }
    GError** operator&() { return &error_; }

private:
    GError* error_ = nullptr;
};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The text after the first `end` in `text`; empty when there is none.
std::string_view after(std::string_view text, std::string_view end)
{
    const std::size_t at = text.find(end);
    return at == std::string_view::npos ? std::string_view{} : text.substr(at + end.size());
}

// XML whose root element is <svg>: only white space, a declaration,
// processing instructions, comments and a document type may come before it.
// A document type's internal subset is taken to end at the first "]>".
bool looksLikeSvgText(std::string_view text)
{
    if (startsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    for (;;) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        text.remove_prefix(start);
        if (startsWith(text, "<?"))
            text = after(text, "?>");
        else if (startsWith(text, "<!--"))
            text = after(text, "-->");
        else if (startsWith(text, "<!DOCTYPE"))
            text = text.find('[') < text.find('>') ? after(text, "]>") : after(text, ">");
        else
            return startsWith(text, "<svg") && text.size() > 4 && std::string_view(" \t\r\n/>").find(text[4]) != std::string_view::npos;
    }
}

bool isGzip(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B; }

// A gzip stream inflated up to `limit` bytes; `complete` says whether it
// ended within them. Empty when it is not a gzip stream.
std::vector<std::uint8_t> inflated(std::span<const std::uint8_t> file, std::size_t limit, bool& complete)
{
    std::vector<std::uint8_t> text(limit);
    z_stream stream{};
    complete = false;
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = const_cast<Bytef*>(file.data());
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(file.size(), UINT32_MAX));
    stream.next_out = text.data();
    stream.avail_out = static_cast<uInt>(text.size());
    int result = Z_OK;
    while (result == Z_OK && stream.avail_out > 0)
        result = inflate(&stream, Z_NO_FLUSH);
    text.resize(text.size() - stream.avail_out);
    inflateEnd(&stream);
    complete = result == Z_STREAM_END;
    return result == Z_OK || result == Z_STREAM_END ? text : std::vector<std::uint8_t>{};
}

// An upper bound on the document's elements: its start tags.
std::size_t elementCount(std::span<const std::uint8_t> text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '<' && std::isalpha(text[i + 1]) != 0)
            ++count;
    return count;
}

// Where the drawing's whole box lands in the square, in pixels: placed by
// the same rule as raster pictures, so a padded drawing's band starts and
// ends on whole pixels and stays crisp.
struct Placement {
    double x, y, width, height;
};

Placement place(double width, double height, std::int32_t edge, FitRule fit)
{
    // The box in units of 2^-20 of its longer side: fine enough that the
    // rounding of its proportions never shows, coarse enough for the rule's
    // whole-number arithmetic.
    const double longer = std::max(width, height);
    const auto inUnits = [&](double length) { return length / longer * (1 << 20); };
    const auto whole = [](double units) { return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(units))); };
    const SquareFit placed = fitIntoSquare(whole(inUnits(width)), whole(inUnits(height)), edge, fit);
    const double scaleX = static_cast<double>(placed.destination.width) / placed.source.width;
    const double scaleY = static_cast<double>(placed.destination.height) / placed.source.height;
    return {placed.destination.x - placed.source.x * scaleX, placed.destination.y - placed.source.y * scaleY,
            inUnits(width) * scaleX, inUnits(height) * scaleY};
}

// The size of the box the document is drawn into: its viewBox, else its
// width and height in pixels; false when it has neither.
bool drawingBox(void* handle, double& width, double& height)
{
    gboolean hasWidth = 0, hasHeight = 0, hasViewBox = 0;
    RsvgLength ignoredWidth{}, ignoredHeight{};
    RsvgRectangle viewBox{};
    rsvg()->intrinsicDimensions(handle, &hasWidth, &ignoredWidth, &hasHeight, &ignoredHeight, &hasViewBox, &viewBox);
    if (hasViewBox != 0 && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width;
        height = viewBox.height;
        return true;
    }
    return rsvg()->intrinsicSizeInPixels(handle, &width, &height) != 0 && width > 0 && height > 0 && std::isfinite(width) &&
        std::isfinite(height);
}

// Cairo's premultiplied ARGB words to straight colours.
void unpremultiply(const unsigned char* data, int stride, PictureRaster& raster)
{
    std::size_t at = 0;
    for (std::int32_t y = 0; y < raster.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::int32_t x = 0; x < raster.width; ++x, ++at) {
            const std::uint32_t word = row[x];
            const std::uint32_t alpha = word >> 24;
            for (std::size_t channel = 0; channel < 3; ++channel)
                raster.rgb[at * 3 + channel] = unpremultiplied((word >> (16 - 8 * channel)) & 0xFF, alpha);
            raster.alpha[at] = static_cast<std::uint8_t>(alpha);
        }
    }
}

SvgRender failedRender(SvgStatus status) { return SvgRender{status, {}}; }
SvgLoad failedLoad(SvgStatus status) { return SvgLoad{status, {}}; }

} // namespace

SvgDocument::SvgDocument(void* handle, double width, double height) : handle_(handle), width_(width), height_(height) {}

void SvgDocument::Unref::operator()(void* object) const { rsvg()->objectUnref(object); }

bool svgLibraryAvailable() { return rsvg() != nullptr; }

bool looksLikeSvg(std::span<const std::uint8_t> file)
{
    bool complete = false;
    const std::vector<std::uint8_t> start = isGzip(file) ? inflated(file, SvgSniffedBytes, complete) : std::vector<std::uint8_t>{};
    const std::span<const std::uint8_t> text = isGzip(file) ? std::span<const std::uint8_t>(start) : file.first(std::min(file.size(), SvgSniffedBytes));
    return looksLikeSvgText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

SvgLoad loadSvg(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile)
{
    // A compressed file is inflated here, so that neither its size nor its
    // elements escape the limits.
    bool complete = true;
    const std::vector<std::uint8_t> plain = isGzip(file) ? inflated(file, MaximumSvgBytes + 1, complete) : std::vector<std::uint8_t>{};
    const std::span<const std::uint8_t> text = isGzip(file) ? std::span<const std::uint8_t>(plain) : file;
    if (text.size() > MaximumSvgBytes || elementCount(text) > MaximumSvgElements)
        return failedLoad(SvgStatus::tooLarge);
    if (!complete)
        return failedLoad(SvgStatus::damaged);
    const Rsvg* api = rsvg();
    if (api == nullptr)
        return failedLoad(SvgStatus::libraryMissing);

    GObjectPointer handle(api->newWithFlags(RsvgHandleFlagsNone));
    // librsvg lets a document refer only to files in its base file's folder
    // and below; with no base it refers to none.
    if (!svgFile.empty()) {
        const GObjectPointer base(api->fileForPath(std::filesystem::absolute(svgFile).c_str()));
        api->setBaseGfile(handle.get(), base.get());
    }
    {
        const GObjectPointer stream(api->memoryInputStream(text.data(), static_cast<std::ptrdiff_t>(text.size()), nullptr));
        ErrorSlot error;
        if (api->readStreamSync(handle.get(), stream.get(), nullptr, &error) == 0)
            return failedLoad(SvgStatus::damaged);
    }
    double width = 0, height = 0;
    if (!drawingBox(handle.get(), width, height))
        return failedLoad(SvgStatus::noSize);
    return SvgLoad{SvgStatus::ok, SvgDocument(handle.release(), width, height)};
}

SvgRender renderSvg(const SvgDocument& document, std::int32_t edge, FitRule fit)
{
    if (edge < 1 || edge > MaximumSvgEdge)
        return failedRender(SvgStatus::tooLarge);
    const Rsvg* api = rsvg();
    if (api == nullptr || document.handle_ == nullptr)
        return failedRender(SvgStatus::libraryMissing);
    const std::unique_ptr<void, SurfaceDestroy> surface(api->imageSurfaceCreate(CairoFormatArgb32, edge, edge));
    const std::unique_ptr<void, CairoDestroy> cairo(api->cairoCreate(surface.get()));
    if (api->surfaceStatus(surface.get()) != CairoStatusSuccess || api->cairoStatus(cairo.get()) != CairoStatusSuccess)
        return failedRender(SvgStatus::outOfMemory);
    // The document is drawn into a viewport of its own proportions, scaled
    // by cairo, so its own preserveAspectRatio never pads or cuts it again.
    const Placement placement = place(document.width_, document.height_, edge, fit);
    api->cairoTranslate(cairo.get(), placement.x, placement.y);
    api->cairoScale(cairo.get(), placement.width / document.width_, placement.height / document.height_);
    const RsvgRectangle viewport{0, 0, document.width_, document.height_};
    {
        ErrorSlot error;
        // librsvg fails a parsed document only on its limits of nesting
        // and instancing, or when memory runs out.
        if (api->renderDocument(document.handle_.get(), cairo.get(), &viewport, &error) == 0)
            return failedRender(SvgStatus::tooComplex);
    }
    api->surfaceFlush(surface.get());

    SvgRender render{SvgStatus::ok, {}};
    if (!render.raster.allocate(edge, edge, true))
        return failedRender(SvgStatus::outOfMemory);
    unpremultiply(api->surfaceData(surface.get()), api->surfaceStride(surface.get()), render.raster);
    return render;
}

const char* svgStatusMessage(SvgStatus status)
{
    switch (status) {
    case SvgStatus::ok:
        return "ok";
    case SvgStatus::libraryMissing:
        return "SVG pictures need librsvg (Debian package librsvg2-2)";
    case SvgStatus::tooLarge:
        return "the SVG file is too large";
    case SvgStatus::damaged:
        return "the SVG file cannot be read";
    case SvgStatus::noSize:
        return "the SVG file has neither a viewBox nor a width and height";
    case SvgStatus::outOfMemory:
        return "not enough memory to draw the SVG";
    case SvgStatus::tooComplex:
        return "the SVG takes more time or memory to draw than an icon may";
    }
    return "";
}
