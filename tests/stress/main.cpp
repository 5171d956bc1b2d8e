// Runs the stress tests inside one application object, with the program's arithmetic environment.
#include <gtest/gtest.h>

#include "filter/Arithmetic.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    ui::TApplication application(argc, argv);
    filter::InstallFpuEnvironment();
    return RUN_ALL_TESTS();
}
