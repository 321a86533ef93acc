#pragma once

#include "platform/write_status.h"

#include <cstdint>
#include <string>

// Why a file could not be written, from one table: the words pixmint-cli
// writes after the file's name are its English, and the window shows them
// beneath "Icon could not be created." in its language (0 English, 1
// German) as Windows-1252 bytes; empty for any other language and for a
// file that was written.
std::string writeFailureReason(WriteStatus status, std::int32_t language);
