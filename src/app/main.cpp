#include <QApplication>
#include <QWidget>

// FIXME: placeholder until the start-up sequence lands; opens an empty window.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pixmint"));
    window.show();
    application.exec();
    return 0;
}
