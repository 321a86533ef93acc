// The yardstick for the window's start-up: a Qt Widgets program that does
// nothing but show a window of the same fixed inner size (490 x 480, menu
// bar included) with a menu bar of the same four menus.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    for (const char* title : {"Image", "Preview", "Language", "?"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    window.setCentralWidget(new QWidget);
    window.setFixedSize(490, 480);
    window.show();
    return QApplication::exec();
}
