// Our renderer doing what svg_render_floor does: parse the file once and
// draw it at the 14 sizes Windows asks for, here as the programs do it: in a child
// process under limits, with the conversion to straight colours. With --write FOLDER it writes the bench's three SVGs there
// instead: simple.svg, medium.svg and complex.svg.
// Usage: svg_render_timing PICTURE.svg | svg_render_timing --write FOLDER
#include "svg_pictures.h"
#include "formats/svg_sizes.h"
#include "icofile/windows_sizes.h"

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
    const SvgSizes sizes = renderSvgSizes(file, argv[1], WindowsIconSizes, FitRule::pad);
    if (sizes.status != SvgStatus::ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], svgStatusMessage(sizes.status));
        return 1;
    }
    const std::size_t drawn = sizes.rasters.size();
    std::printf("%zu sizes drawn\n", drawn);
    return drawn == WindowsIconSizes.size() ? 0 : 1;
}
