// Shared main of the logic test binaries: a QGuiApplication on the offscreen
// platform (fonts, images and painting work; no widget is linked in).
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
