#pragma once

#include "imaging/color_ref.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Modal requesters. Titles, texts and filter lists are Windows-1252 bytes;
// paths are the file system's own bytes. A filter list is "label|patterns|
// label|patterns...", patterns separated by ";".

enum class MessageIcon { error, information, warning };
enum class MessageButtons { ok, yesNo };
enum class MessageAnswer { ok, yes, no };

// `details`, when not empty, stands beneath the text in smaller type: what
// the user needs to know beyond the message itself (a file's name, why it
// failed).
MessageAnswer showMessageBox(const std::string& title, const std::string& text, MessageIcon icon, MessageButtons buttons,
                             const std::string& details = {});
// The chosen path, or "" when cancelled. The first filter pair is selected.
std::string chooseOpenFile(const std::string& title, const std::string& filterList);
// The path exactly as the user gave it (no extension added, no overwrite
// question), or "" when cancelled.
std::string chooseSaveFile(const std::string& title, const std::string& presetName, const std::string& filterList,
                           std::int32_t selectedFilter);
// The chosen colour, or -1 when cancelled.
std::int64_t chooseColor(ColorRef initial);

// The requesters' own texts (buttons, chooser labels, the colour chooser),
// and the way they write sizes, dates and file types, in the program's
// language: 1 German, anything else English. Takes effect for every
// requester opened afterwards.
void setRequesterLanguage(std::int32_t language);

// Keeps what Qt's own requesters remember (the file chooser's folder,
// history and columns, the colour chooser's custom colours) within the run:
// Qt would store it in QtProject.conf of the user's configuration folder,
// beside the program's one setting. Called at start-up, before any
// requester opens.
void keepRequesterMemoryInTheRun();

// Test seam: while answers are scripted, requesters do not open dialogs but
// record what was asked and take the next scripted answer.
namespace requesters_testing {

enum class Kind { message, openFile, saveFile, color };

struct Asked {
    Kind kind = Kind::message;
    std::string title;
    std::string text; // message text, or filter list for choosers
    MessageIcon icon = MessageIcon::error;
    MessageButtons buttons = MessageButtons::ok;
    ColorRef initialColor = 0;
    std::string details; // a message's informative text
};

struct Answer {
    MessageAnswer button = MessageAnswer::ok;
    std::string path;
    std::int64_t color = -1;
};

void script(std::deque<Answer> answers);
void stopScripting();
const std::vector<Asked>& asked();

} // namespace requesters_testing
