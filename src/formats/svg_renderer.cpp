// SVG pictures through librsvg's C API, opened with dlopen on first use. The
// few types the calls need are declared here, as the library's headers
// define them, so that building needs neither librsvg's nor cairo's headers.
#include "formats/svg_renderer.h"

#include "imaging/square_fit.h"
#include "imaging/unpremultiplied.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>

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
constexpr double CssPixelsPerInch = 96;

// The entry points used, looked up through librsvg's handle, whose search
// covers the GLib, GIO and cairo it was loaded with.
struct Rsvg {
    void* (*newWithFlags)(int);
    void (*setDpi)(void*, double);
    void (*setBaseGfile)(void*, void*);
    gboolean (*readStreamSync)(void*, void*, void*, GError**);
    void (*intrinsicDimensions)(void*, gboolean*, RsvgLength*, gboolean*, RsvgLength*, gboolean*, RsvgRectangle*);
    gboolean (*intrinsicSizeInPixels)(void*, double*, double*);
    gboolean (*renderDocument)(void*, void*, const RsvgRectangle*, GError**);
    void* (*memoryInputStream)(const void*, std::ptrdiff_t, void (*)(void*));
    void* (*fileForPath)(const char*);
    void* (*defaultVfs)();
    gboolean (*registerUriScheme)(void*, const char*, void* (*)(void*, const char*, void*), void*, void (*)(void*),
                                  void* (*)(void*, const char*, void*), void*, void (*)(void*));
    void* (*vfsFileForUri)(void*, const char*);
    char* (*filenameFromUri)(const char*, char**, GError**);
    void (*free)(void*);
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
            lookUp(library, "rsvg_handle_set_dpi", api->setDpi) &&
            lookUp(library, "rsvg_handle_set_base_gfile", api->setBaseGfile) &&
            lookUp(library, "rsvg_handle_read_stream_sync", api->readStreamSync) &&
            lookUp(library, "rsvg_handle_get_intrinsic_dimensions", api->intrinsicDimensions) &&
            lookUp(library, "rsvg_handle_get_intrinsic_size_in_pixels", api->intrinsicSizeInPixels) &&
            lookUp(library, "rsvg_handle_render_document", api->renderDocument) &&
            lookUp(library, "g_memory_input_stream_new_from_data", api->memoryInputStream) &&
            lookUp(library, "g_file_new_for_path", api->fileForPath) && lookUp(library, "g_object_unref", api->objectUnref) &&
            lookUp(library, "g_vfs_get_default", api->defaultVfs) &&
            lookUp(library, "g_vfs_register_uri_scheme", api->registerUriScheme) &&
            lookUp(library, "g_vfs_get_file_for_uri", api->vfsFileForUri) &&
            lookUp(library, "g_filename_from_uri", api->filenameFromUri) && lookUp(library, "g_free", api->free) &&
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

// The file that a reference of the document names, handed to librsvg only
// when it is a regular file: opening a named pipe waits for a writer for
// ever, and a device can give bytes without end. librsvg has already kept
// the references to the document's folder and below; anything else becomes
// a file that cannot be read, and the document is drawn without it.
void* referencedFile(void* vfs, const char* uri, void*)
{
    const Rsvg* api = rsvg();
    char* path = api->filenameFromUri(uri, nullptr, nullptr);
    struct stat target {};
    const bool regular = path != nullptr && stat(path, &target) == 0 && S_ISREG(target.st_mode);
    void* file = regular ? api->fileForPath(path) : api->vfsFileForUri(vfs, "refused:");
    api->free(path);
    return file;
}

// librsvg opens what a document refers to by its file: URI through GIO, so
// every such URI is looked up through referencedFile; once per process.
void guardReferences(const Rsvg& api)
{
    static const bool guarded =
        (api.registerUriScheme(api.defaultVfs(), "file", referencedFile, nullptr, nullptr, nullptr, nullptr, nullptr), true);
    (void)guarded;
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

SvgDocument::SvgDocument(void* handle, double width, double height, PictureSize pixels)
    : handle_(handle), width_(width), height_(height), pixels_(pixels)
{
}

void SvgDocument::Unref::operator()(void* object) const { rsvg()->objectUnref(object); }

bool svgLibraryAvailable() { return rsvg() != nullptr; }

SvgLoad loadSvg(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile)
{
    // A compressed file is inflated here, so that neither its size nor its
    // elements escape the limits.
    const bool compressed = isGzip(file);
    const InflatedText inflated = compressed ? inflateGzip(file, MaximumSvgBytes + 1) : InflatedText{};
    const std::span<const std::uint8_t> text = compressed ? std::span<const std::uint8_t>(inflated.bytes) : file;
    if (text.size() > MaximumSvgBytes || elementCount(text) > MaximumSvgElements)
        return failedLoad(SvgStatus::tooLarge);
    if (compressed && inflated.end != InflatedText::End::complete)
        return failedLoad(SvgStatus::compressedDamaged);
    const Rsvg* api = rsvg();
    if (api == nullptr)
        return failedLoad(SvgStatus::libraryMissing);
    guardReferences(*api);

    GObjectPointer handle(api->newWithFlags(RsvgHandleFlagsNone));
    // The handle's own default is 90.
    api->setDpi(handle.get(), CssPixelsPerInch);
    // librsvg lets a document refer only to files in its base file's folder
    // and below; with no base (nor a folder to find it from) it refers to none.
    std::error_code noFolder;
    const std::filesystem::path base = svgFile.empty() ? std::filesystem::path() : std::filesystem::absolute(svgFile, noFolder);
    if (!base.empty()) {
        const GObjectPointer baseFile(api->fileForPath(base.c_str()));
        api->setBaseGfile(handle.get(), baseFile.get());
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
    double pixelWidth = width, pixelHeight = height;
    if (api->intrinsicSizeInPixels(handle.get(), &pixelWidth, &pixelHeight) == 0 || !(pixelWidth > 0 && pixelHeight > 0) ||
        !std::isfinite(pixelWidth) || !std::isfinite(pixelHeight)) {
        pixelWidth = width;
        pixelHeight = height;
    }
    const auto whole = [](double pixels) {
        return static_cast<std::int32_t>(std::clamp(std::lround(pixels), 1L, 1L << 24));
    };
    return SvgLoad{SvgStatus::ok, SvgDocument(handle.release(), width, height, {whole(pixelWidth), whole(pixelHeight)})};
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
    case SvgStatus::compressedDamaged:
        return "the compressed SVG file is damaged";
    case SvgStatus::tookTooLong:
        // SvgWallSecondsPerSize (svg_sizes.h)
        return "drawing the SVG took longer than 3 seconds for each size";
    case SvgStatus::notDrawn:
        return "the SVG could not be drawn";
    case SvgStatus::noProcess:
        return "no process could be started to draw the SVG in (too many processes or open files)";
    }
    return "";
}
