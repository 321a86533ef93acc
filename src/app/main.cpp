#include "app/command_line.h"
#include "app/event_loop.h"
#include "app/startup.h"
#include "platform/qt/window_access.h"
#include "platform/window.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

namespace {

// For the documentation's screenshots: when PIXMINT_SCREENSHOT names a PNG
// file, the shown window is saved there and the program ends as if closed.
bool saveScreenshotIfAsked()
{
    const char* path = std::getenv("PIXMINT_SCREENSHOT");
    if (path == nullptr || *path == '\0')
        return false;
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    mainWindow()->grab().save(QString::fromLocal8Bit(path), "PNG");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareProgram();
    const bool windowOpened = openAndShowWindow();
    if (windowOpened) {
        // QApplication has already taken its own options out of argv.
        handleCommandLine(argc > 1 ? argv[1] : "");
        if (!saveScreenshotIfAsked())
            runEventLoop();
    }
    endProgram(windowOpened);
    return 0;
}
