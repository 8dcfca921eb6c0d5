// The main of every test binary, built into each with the libraries it links
// named (tests/CMakeLists.txt): a QApplication for the form tests
// (ZORVA_TEST_WIDGETS), a QGuiApplication for the logic tests, both on the
// offscreen platform; then what the programs install at start, and the guard
// that gives every test the process state the binary started with, so the
// tests pass in one process in any order as they do one per process.
#include <gtest/gtest.h>
#include <cstdlib>

#ifdef ZORVA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "support/ProcessGuard.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::wireTestProcess();
    auto* guard = new testing_support::ProcessGuard;
    testing_support::guardProcessState(*guard);
    ::testing::UnitTest::GetInstance()->listeners().Append(guard);   // owned by gtest
    return RUN_ALL_TESTS();
}
