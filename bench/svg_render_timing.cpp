// Our renderer doing what svg_render_floor does: parse the file once and
// draw it at the seven icon sizes, here with the conversion to straight
// colours. With --write FOLDER it writes the bench's three SVGs there
// instead: simple.svg, medium.svg and complex.svg.
// Usage: svg_render_timing PICTURE.svg | svg_render_timing --write FOLDER
#include "svg_pictures.h"
#include "formats/svg_renderer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        for (const BenchSvg& svg : benchSvgs())
            std::ofstream(std::filesystem::path(argv[2]) / (svg.name + ".svg"), std::ios::binary) << svg.text;
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: svg_render_timing PICTURE.svg | svg_render_timing --write FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SvgLoad load = loadSvg(file, argv[1]);
    if (load.status != SvgStatus::ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], svgStatusMessage(load.status));
        return 1;
    }
    int drawn = 0;
    for (const int edge : {16, 24, 32, 48, 64, 128, 256})
        drawn += renderSvg(load.document, edge, FitRule::pad).status == SvgStatus::ok ? 1 : 0;
    std::printf("%d sizes drawn\n", drawn);
    return drawn == 7 ? 0 : 1;
}
