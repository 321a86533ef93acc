#pragma once

// Exit statuses of pixmint-cli, for build scripts to tell failures apart.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1; // a picture, the icon or the output file failed
inline constexpr int ExitUsage = 2;   // the command line was refused
