#pragma once

#include "window/window_numbers.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class QAction;
class QButtonGroup;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

// What the Qt window is made of, shared by the files of this folder. The
// main window owns every widget; the pointers turn null when it goes.
struct WindowParts {
    QPointer<QMainWindow> window;
    QPointer<QWidget> client;
    std::array<QPointer<QMenu>, 4> menus;
    std::array<QPointer<QAction>, CommandCount> menuItems;
    QPointer<QToolBar> toolBar;
    std::array<QPointer<QAction>, CommandCount> toolButtons;
    std::array<QPointer<QWidget>, ControlCount> controls;
    QPointer<QWidget> lastCreatedControl;
    QPointer<QButtonGroup> lastOptionGroup;
    std::int32_t menuCount = 0;
    // Set while the program itself changes a control, so that only what the
    // user does becomes a control event.
    bool changingByProgram = false;
};

WindowParts& windowParts();

inline bool isValidCommand(std::int32_t command) { return command >= 0 && command < CommandCount; }
inline bool isValidControl(std::int32_t control) { return control >= 0 && control < ControlCount; }

// Qt reads "&" in captions as a mnemonic marker; the program's texts mean it
// literally.
QString captionText(const std::string& text);
