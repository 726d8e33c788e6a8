// The main of every widget test: one QApplication on the offscreen platform for
// the whole run. CTest sets QT_QPA_PLATFORM; setting it here as well lets the
// test list be read at build time and the binary run by hand without a display.

#include <QApplication>

#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    return RUN_ALL_TESTS();
}
