#include "cli/cli_arguments.h"
#include "cli/cli_create.h"
#include "cli/cli_info.h"
#include "cli/exit_status.h"
#include "formats/picture_files.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* usageText = R"(Usage:
  pixmint-cli create OUTPUT.ico [OPTIONS] PICTURE [[OPTIONS] PICTURE ...]
  pixmint-cli info ICON.ico
  pixmint-cli --help | --version

create writes one icon image per picture and size, in the order given.
Options apply to the picture that follows them and stay in force for the
pictures after it until changed:
  --size N[,N...]     edge lengths 16, 24, 32, 48, 64 or 128; a list makes one
                      image per size. Default (or "auto"): a square picture of
                      one of those edges keeps it, anything else becomes 32.
  --depth N           bits per pixel: 1, 4, 8 or 24 (default 24). A depth too
                      small for the picture's colours is raised, with a notice.
  --transparent RRGGBB
                      pixels of this colour (also #RRGGBB) become transparent
  --opaque            no transparent colour (default)
  --tolerance P       how far, in percent 0-100, a colour may be from the
                      transparent one and still count as it (default 0)
  --                  ends the options: what follows are file names, even
                      those starting with '-'
Pictures may be Windows bitmap, JPEG, PNG, TGA or TIFF files. The output is
replaced only once the whole icon has been written.

info lists every image of an icon file with its directory fields and the
number of pixels its mask makes transparent.

Exit status: 0 done, 1 a picture, the icon or the output file failed (a
picture that fails says why), 2 the command line was refused.
)";

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CliPlan plan = parseCliArguments(arguments);
    switch (plan.command) {
    case CliCommand::help:
        std::cout << usageText;
        return ExitSuccess;
    case CliCommand::version:
        std::cout << "pixmint-cli " << PIXMINT_VERSION << '\n';
        return ExitSuccess;
    case CliCommand::info:
        return runInfo(plan.iconPath, std::cout, std::cerr);
    case CliCommand::create:
        registerPictureDecoders();
        return runCreate(plan.iconPath, plan.pictures, std::cerr);
    case CliCommand::usageError:
        break;
    }
    std::cerr << "pixmint-cli: " << plan.usageError << "\nRun 'pixmint-cli --help' for the usage.\n";
    return ExitUsage;
}
