#include <QApplication>

#include <gtest/gtest.h>

// GUI tests need one QApplication for the whole run, made before any widget.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
