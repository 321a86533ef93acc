/*
 * Makes PNG pictures for the tests with libpng and runs programs, collecting their exit status and
 * output. runCli turns its settings into a command line and hands it to runProgram, which starts
 * the child, waits for it through waitAtMostAMinute and reads its output back from files.
 */
#include "cli_test_support.h"

#include "support/temp_folder.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

// Handed to posix_spawn, so a variable set in the test process, such as LD_PRELOAD, reaches the
// child.
extern char** environ;

namespace {

// A run that hangs (a blocking open, say) is killed and fails its test
// instead of stalling the whole suite.
int waitAtMostAMinute(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int waitStatus = 0;
    // With WNOHANG, waitpid returns 0 as long as the child is still running.
    while (waitpid(child, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The killed child still has to be reaped; its status then shows a signal, which
            // runProgram reports as -1.
            waitpid(child, &waitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return waitStatus;
}

} // namespace

void writeRgbPng(const std::string& path, std::int32_t width, std::int32_t height,
                 const std::function<ColorRef(std::int32_t x, std::int32_t y)>& colorAt)
{
    // A null alphaAt becomes an empty function, which selects three bytes per pixel and the RGB
    // format.
    writeRgbaPngFile(path, width, height, colorAt, nullptr);
}

void writeRgbaPngFile(const std::string& path, std::int32_t width, std::int32_t height,
                      const std::function<ColorRef(std::int32_t x, std::int32_t y)>& colorAt,
                      const std::function<std::uint8_t(std::int32_t x, std::int32_t y)>& alphaAt)
{
    std::vector<std::uint8_t> pixels;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef color = colorAt(x, y);
            pixels.insert(pixels.end(), {redOf(color), greenOf(color), blueOf(color)});
            if (alphaAt)
                pixels.push_back(alphaAt(x, y));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alphaAt ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 means rows without gaps, as built above: 48 x 48 pixels take 6912 bytes in
    // RGB and 9216 in RGBA.
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0)
        std::abort();
}

CliRun runProgram(const std::filesystem::path& folder, std::vector<std::string> line, const std::string& standardOutput)
{
    // The streams go to files beside the test's own; a pipe could fill up
    // and stall the child.
    TempFolder streams;
    const std::string outPath = standardOutput.empty() ? streams.file("stdout") : standardOutput;
    const std::string errorsPath = streams.file("stderr");
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order, so the test's own folder stays as it is, and a
    // relative standardOutput would be opened inside the given folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CliRun run;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        const int waitStatus = waitAtMostAMinute(child);
        // If the start fails or a signal ends the child, status keeps its initial -1.
        if (WIFEXITED(waitStatus))
            run.status = WEXITSTATUS(waitStatus);
    }
    posix_spawn_file_actions_destroy(&actions);

    const auto text = [](const std::string& path) {
        const std::vector<std::uint8_t> bytes = readFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // A file chosen by the caller is not read back: /dev/full, for one, yields zero bytes without
    // end.
    run.out = standardOutput.empty() ? text(outPath) : std::string();
    run.errors = text(errorsPath);
    return run;
}

CliRun runCli(const std::filesystem::path& folder, const std::vector<std::string>& arguments, const CliRunSetting& setting)
{
    std::vector<std::string> line = {PIXMINT_CLI_PATH};
    std::string limits;
    if (setting.memoryKiB != 0)
        limits += "ulimit -v " + std::to_string(setting.memoryKiB) + " && ";
    if (setting.dataKiB != 0)
        limits += "ulimit -d " + std::to_string(setting.dataKiB) + " && ";
    if (setting.processorSeconds != 0)
        limits += "ulimit -t " + std::to_string(setting.processorSeconds) + " && ";
    // The shell sets the limits, then exec replaces it, so the exit status is the program's own.
    // The path arrives as $0 and the arguments as "$@", so they need no quoting. With memoryKiB
    // 500000 the script is: ulimit -v 500000 && exec "$0" "$@".
    if (!limits.empty())
        line = {"/bin/sh", "-c", limits + "exec \"$0\" \"$@\"", PIXMINT_CLI_PATH};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runProgram(folder, std::move(line), setting.standardOutput);
}
