#include <QApplication>

#include <gtest/gtest.h>

// GUI tests need one QApplication for the whole run, made before any widget.
// They run on the offscreen platform unless told otherwise, also when CTest
// lists them, so no display is ever needed.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
