// Runs the program's entry in-process; no application object exists between tests, as each
// test starts the program afresh.
#include <gtest/gtest.h>

#include "InLoop.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    app_test::InstallLoopHook();
    return RUN_ALL_TESTS();
}
