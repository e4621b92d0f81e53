/*
 * Sets test defaults through setenv with overwrite 0, keeping callers' values.
 */
#include "tests/support/test_environment.h"

#include <cstdlib>

void SetTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef WK_TEST_DATA_DIR
    setenv("WK_TEST_DATA", WK_TEST_DATA_DIR, 0);
#endif
}
