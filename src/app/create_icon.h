#pragma once

// "Create Icon": checks that every entry holds a picture, asks for the target
// file, asks before replacing an existing one and writes all entries into it.
// Every outcome ends with the control refresh.
void createIcon();
