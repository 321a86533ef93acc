#include "app/command_line.h"
#include "app/event_loop.h"
#include "app/startup.h"
#include "window/window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareProgram();
    const bool windowOpened = openAndShowWindow();
    if (windowOpened) {
        // QApplication has already taken its own options out of argv.
        handleCommandLine(argc > 1 ? argv[1] : "");
        runEventLoop();
    }
    endProgram(windowOpened);
    return 0;
}
