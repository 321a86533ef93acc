/*
 * Runs one command per process: the arguments are parsed into a CliPlan, the plan's command picks
 * a function, and what that function returns becomes the exit status. Control passes from main
 * through parseCliArguments to runCommand and last to checkedOutput, which may still turn a
 * success into a failure. Refused arguments take the same road, as a plan whose command is
 * usageError, so one switch covers them too. Help and version text go to standard output and
 * complaints to standard error, which lets a script capture the first without the second.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_check.h"
#include "cli/cli_create.h"
#include "cli/cli_extract.h"
#include "cli/cli_info.h"
#include "cli/cli_sheet.h"
#include "cli/exit_status.h"
#include "formats/picture_files.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

// A raw string literal, printed as it stands: line breaks and indentation here are what the user
// sees, and quotes and backslashes need no escape. A closing parenthesis followed directly by a
// double quote would end the literal early. Nothing derives the text from the code, so a changed
// option, default, limit or exit status has to be changed here by hand as well. The size rules can
// be followed on the set it lists: --size 16-48,128 covers 16, 20, 24, 30, 32, 36, 40 and 48 plus
// 128, nine images for one picture.
constexpr const char* usageText = R"(Usage:
  pixmint-cli create OUTPUT.ico [OPTIONS] PICTURE [[OPTIONS] PICTURE ...]
  pixmint-cli info [--verbose] [--json] ICON.ico
  pixmint-cli check [--strict] [--json] ICON.ico...
  pixmint-cli sheet ICON.ico SHEET.png
  pixmint-cli extract ICON.ico [FOLDER]
  pixmint-cli --help | --version

create writes one icon image per picture and size, in the order given. Told
nothing but the picture, it makes every size Windows 11 asks for from 16 up
to the picture's longer edge (16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72,
80, 96, 256) at 32 bits, those from 64 up stored as PNG, and a picture that
is not square keeps its proportions, centred between transparent bands.
Options apply to the picture that follows them and stay in force for the
pictures after it until changed:
  --size N[,N...]     edge lengths from 1 to 256; a list makes one image per
                      size; A-B stands for every size of the Windows 11 set
                      from A to B, mixed freely with single sizes:
                      --size 16-48,128
  --size auto         one size, as the window gives it: a square picture of
                      16, 24, 32, 48, 64 or 128 pixels keeps its edge,
                      anything else becomes 32
  --depth N           bits per pixel: 1, 4, 8, 24 or 32 (default 32). 32 bits
                      keep the picture's alpha for smooth edges. At 1, 4 and
                      8 bits a picture with more colours than the depth holds
                      (2, 16, 256) has them reduced, with a notice. A
                      transparent picture at 1-24 bits without --transparent
                      or --opaque gets a notice that its transparency was
                      dropped.
  --fit RULE          how a picture that is not square fills the square:
                      pad (fit whole, transparent bands; default at 32 bits),
                      stretch (squeeze it, as the window does; default at
                      1-24 bits) or crop (fill the square, the overhang cut
                      off equally on both sides)
  --dither LEVEL      how much a reduction spreads each pixel's error over
                      its neighbours, from 0 (flat colours) to 1 (default)
  --no-reduce         raise a depth too small for the picture's colours to
                      the depth they need instead, with a notice, as the
                      window does
  --reduce            reduce colours again (default)
  --preset NAME       windows: the 14 sizes of the Windows 11 set at 32 bits;
                      minimal: 16, 24, 32, 48, 256 at 32 bits, Microsoft's
                      least for an application icon;
                      favicon: sizes 16, 32, 48 at 32 bits
  --png               store the following 32-bit images as PNG
  --bmp               store the following 32-bit images as bitmaps
                      (default: PNG from 64 x 64 up at 32 bits, bitmaps
                      below; 1-24 bit images are always bitmaps)
  --transparent RRGGBB
                      pixels of this colour (also #RRGGBB) become transparent
  --transparent alpha pixels whose alpha is below half become transparent:
                      the shape of a transparent picture in a 1-24 bit image
  --opaque            no transparent colour, no mask from alpha (the default,
                      without the notice on dropped transparency)
  --tolerance P       how far, in percent 0-100, a colour may be from the
                      transparent one and still count as it (default 0)
  --hotspot X,Y       a cursor's click point in the picture's own pixels (an
                      SVG's at 96 per inch), default 0,0; each size gets the
                      pixel that covers that pixel's centre after the fit
  --delay MS          an animated cursor's frame time in milliseconds
                      (default 100), kept in 1/60 s, at least one
  --                  ends the options: what follows are file names, even
                      those starting with '-'
Pictures may be Windows bitmap, JPEG, PNG, TGA, TIFF, WebP or SVG files, or
icon and cursor files. An SVG is drawn afresh at each size (all 14 sizes of
the set unless told otherwise), never resampled; it needs librsvg.
Of an icon, each size takes the icon's own image of that size (the deepest
one), the others are resampled from its largest image. The output is
replaced only once the whole icon has been written.

An output named .cur is a cursor, .ani an animated cursor (of any case).
A cursor's sizes default to 32, 48, 64, 96 and 128 (the Windows pointer at
100 to 400 %), of a raster those up to its longer edge, at least 32. Each
picture of an animated cursor is one frame, and every frame needs the same
sizes; an animated WebP makes one frame of each of its frames, each shown
for its own duration, and an animated cursor (.ani) one of each of its
steps with its time. Into an icon or a cursor, an animated cursor gives its
first frame.

Examples:
  pixmint-cli create app.ico logo.svg
                      an icon from a logo: the 14 sizes from 16 to 256 at
                      32 bits, each drawn from the vector
  pixmint-cli create app.ico logo.png
                      the same from a picture: the sizes up to its own
  pixmint-cli create app.ico --size 16-32 small.svg --size 36-256 logo.svg
                      small art for the small sizes, the logo for the rest
  pixmint-cli create app.ico --preset minimal logo.png
                      16, 24, 32, 48 and 256, whatever the logo's size
  pixmint-cli create new.ico --preset windows old.ico
                      an old icon's hand-drawn sizes kept, the others added
  pixmint-cli create classic.ico --size auto --depth 24 photo.png
                      one image as the window makes it
  pixmint-cli create favicon.ico --preset favicon logo.png
                      a favicon for a web site
  pixmint-cli create classic.ico --size 16,32,48 --depth 8 --transparent alpha logo.png
                      a classic 8-bit icon whose mask follows the logo's shape
  pixmint-cli create key.ico --depth 24 --transparent ff00ff photo.bmp
                      magenta pixels become transparent
  pixmint-cli create small.ico --size 16,32 --depth 4 --dither 0 photo.jpg
                      16 flat colours chosen for each size of a photo
  pixmint-cli create arrow.cur --hotspot 3,2 arrow.svg
                      a cursor at the five pointer sizes, clicking at 3,2
  pixmint-cli create busy.ani --size 32,48 --delay 80 f1.png f2.png f3.png
                      an animated cursor of three frames
  pixmint-cli create busy.ani spinner.webp
                      the same from an animated WebP
  pixmint-cli check --strict app.ico && echo ready to ship
                      nothing to mend and nothing to improve

info lists every image of an icon file with its directory fields, the number
of pixels its mask makes transparent, for PNG images their size, bit depth
and colour type, and then a warning for every disagreement that changes what
a reader shows or reads: edges other than the image's, a colour count that
contradicts the colour table, fewer bytes than the image needs, images that
overlap. An image larger than 256 x 256 pixels makes the icon damaged.
  --verbose           also a note for every harmless disagreement: a bit or
                      colour count left 0 (readers take it from the image),
                      slack bytes after an image, a bit count other than the
                      image's own, more than one colour plane
  --json              one line of JSON instead: the file, the reason it is
                      no icon or damaged (null), its images with their
                      fields, and every warning and note with its kind, rule
                      and image

check tells a build script whether an icon is fit to ship, one line per
finding: "ICON: image N: KIND RULE: what was found". Defects are where a
reader shows, reads or refuses something else: every disagreement info warns
about (directory-contradicts-image, png-past-its-bytes, overlap), a PNG image
other than 8-bit RGBA, which Windows does not decode inside icons
(png-not-32-bit), an image that does not decode (undecodable), an edge above
256 (edge-above-256), a file cut short (cut-short) or no icon at all
(not-an-icon). Advice is where Windows shows less than it could: each size
of the Windows 11 set the icon lacks, with the places and display scales
that then get a scaled image (missing-size), a 256 x 256 bitmap
(bitmap-256), a file over the 200 KB Microsoft allows (over-200-kb), two
images of the same edges and depth (duplicate-image), no 32-bit image
(no-32-bit-image). A cursor is checked alike, with a click point outside
its image as a defect (click-point-outside) and the pointer sizes 32, 48,
64, 96 and 128 in place of the Windows 11 set (missing-size: Windows scales
the next larger); there is no 200 KB limit. An animated cursor's frames are
each checked as a cursor, the lines naming them ("ICON: frame F: image N:
..."), with a frame of other sizes than the first (frame-sizes-differ) and a
damaged structure (damaged-animated-cursor) as defects.
  --strict            advice fails too
  --json              one line of JSON per file, as for info, with the
                      findings of check; an animated cursor's images by
                      frame ("frames"), each finding with its "frame"

sheet writes a PNG picture of an icon to look at: every image at 1:1 and
enlarged four times, on Windows 11's light and dark taskbar colours, and the
table of places and display scales with what Windows shows in each: the
image of that size or, framed in orange, the next larger one scaled down.
Of a cursor each enlarged image has its click point outlined in magenta, and
the table shows what Windows draws at each pointer scale; of an animated
cursor each frame has a line of its own and a row of that table.

extract writes every image of an icon file as an RGBA PNG file named
ICON-INDEX-WIDTHxHEIGHT.png into FOLDER (default: the current folder).

info, check, sheet and extract take cursors too: info lists each image's click point, and
of an animated cursor each step's frame and time (jiffies of 1/60 s and
milliseconds), then each frame's images; extract names an animated
cursor's pictures ICON-FRAME-INDEX-WIDTHxHEIGHT.png, FRAME padded so that
they sort in order. An animated cursor of more than 1024 frames, 4096 steps
or 4096 images in all is refused as damaged.

Exit status: 0 done, 1 a picture, the icon or the output file failed (a
picture that fails says why) or check found a defect (with --strict:
anything), 2 the command line was refused.
)";

// Turns the plan into an exit status. Each command returns from inside the switch; usageError
// alone breaks out of it to the message at the end. There is no default label, so a compiler that
// warns about unhandled enumerators can point here when a command is added; until it gets a case,
// such a command would end as a refused command line with status 2.
int runCommand(const CliPlan& plan)
{
    switch (plan.command) {
    case CliCommand::help:
        // Help that was asked for is a result, not an error: it goes to standard output, where it
        // can be piped into a pager, and returns 0. A refused command line gets only a short hint
        // on standard error instead.
        std::cout << usageText;
        return ExitSuccess;
    case CliCommand::version:
        std::cout << "pixmint-cli " << PIXMINT_VERSION << '\n';
        return ExitSuccess;
    case CliCommand::info:
        // Both streams are handed in, so that the listing and the error messages stay apart; with
        // --json, a script can then parse standard output without having to skip messages.
        return runInfo(plan.iconPath, plan.verbose, plan.json, std::cout, std::cerr);
    case CliCommand::check:
        // Registration comes before runCheck because check also reports images that do not decode.
        // It is done inside the cases that ask for it, so help, version and info do without the
        // call.
        registerPictureDecoders();
        // Unlike the commands that work on the one plan.iconPath, check takes a list of files and
        // has a single status to answer for all of them.
        return runCheck(plan.checkedPaths, plan.strict, plan.json, std::cout, std::cerr);
    case CliCommand::sheet:
        registerPictureDecoders();
        // The sheet itself is a file, so only the error stream is passed on.
        return runSheet(plan.iconPath, plan.sheetPath, std::cerr);
    case CliCommand::extract:
        return runExtract(plan.iconPath, plan.folderPath, std::cout, std::cerr);
    case CliCommand::create:
        registerPictureDecoders();
        // For create, plan.iconPath is the file to be written; for info, sheet and extract the
        // same field is the file to be read.
        return runCreate(plan.iconPath, plan.pictures, std::cerr);
    case CliCommand::usageError:
        break;
    }
    // Written to standard error so that a script capturing the output of a mistyped command does
    // not take the message for a result. The text after the program's name comes from the plan,
    // which must therefore carry a reason whenever its command is usageError.
    std::cerr << "pixmint-cli: " << plan.usageError << "\nRun 'pixmint-cli --help' for the usage.\n";
    return ExitUsage;
}

// What a command printed counts only once it has reached standard output: a
// full disk or a failing device there is a failure, not a silent loss.
int checkedOutput(int status)
{
    // Small outputs may still sit in the stream's buffer here, so without the flush a failed write
    // could go unnoticed until after the status was chosen. The stream's error state also lasts
    // until it is cleared, so a write that failed earlier in the command is caught by the same
    // test.
    if (std::cout.flush())
        return status;
    std::cerr << "Standard output could not be written.\n";
    // Only a success is overruled. With standard output on a full disk, --help ends with 1 instead
    // of 0, while a command that already returned 2 keeps it, since the earlier status says more
    // about what went wrong.
    return status == ExitSuccess ? ExitFailure : status;
}

} // namespace

// Parsing, running and running out of memory all end at the one return at the bottom, so no status
// leaves the program without passing through checkedOutput.
int main(int argc, char* argv[])
{
    int status = ExitFailure;
    try {
        // The range starts after the program's name and stops before the null pointer at
        // argv[argc]: with argc 3 it copies argv[1] and argv[2], and with argc 1 it is empty. The
        // copy stands inside the try because it allocates as well.
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        // The plan is a temporary that lives until this whole statement ends, so the reference
        // runCommand holds stays valid for as long as the command runs. The arguments outlive it
        // too.
        status = runCommand(parseCliArguments(arguments));
    } catch (const std::bad_alloc&) {
        // A hostile file may ask for more than the machine has; that is a
        // failed command like any other.
        std::cerr << "Not enough memory to finish the command.\n";
        status = ExitFailure;
    }
    // Reached after the catch as well: whatever a command had printed before memory ran out is
    // still flushed, and the status stays 1 whether or not that flush succeeds.
    return checkedOutput(status);
}
