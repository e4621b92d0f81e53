// The main function of every test executable but the GUI ones: the project's test
// environment (tests/support/test_environment.h), then GoogleTest.
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
    SetTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
