#pragma once

#include <cstdint>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

// The Qt objects behind the numbers, for code in this folder and for tests
// that drive the real widgets; each is null while it does not exist.
QMainWindow* mainWindow();
QWidget* clientArea();
QWidget* controlWidget(std::int32_t control);
QMenu* mainMenu(std::int32_t menuPosition);
QAction* menuItemAction(std::int32_t command);
QToolBar* mainToolBar();
QAction* toolButtonAction(std::int32_t button);
