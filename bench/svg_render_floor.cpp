// The floor for drawing an SVG icon: librsvg alone parses the file once and
// draws it at the 14 sizes Windows asks for, pixmint-cli's default for an
// SVG, into cairo surfaces, and does nothing
// else with the pixels. bench/svg-render-vs-floor.sh times it beside our
// renderer doing the same with its conversion to straight colours.
// Usage: svg_render_floor PICTURE.svg
#include "icofile/windows_sizes.h"

#include <librsvg/rsvg.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: svg_render_floor PICTURE.svg\n");
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error->message);
        g_error_free(error);
        return 1;
    }
    int drawn = 0;
    for (const int edge : WindowsIconSizes) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge, edge);
        cairo_t* cairo = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, static_cast<double>(edge), static_cast<double>(edge)};
        drawn += rsvg_handle_render_document(handle, cairo, &viewport, nullptr) ? 1 : 0;
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    std::printf("%d sizes drawn\n", drawn);
    return drawn == static_cast<int>(WindowsIconSizes.size()) ? 0 : 1;
}
