#pragma once
// The environment every test executable sets before GoogleTest starts: ctest passes only
// LANG to the tests (gtest_discover_tests keeps one environment entry), so the rest is set
// here. Values the caller's environment already holds are kept.
// - QT_QPA_PLATFORM=offscreen: windows render on Qt's offscreen platform;
// - WK_TEST_DATA: the test data folder (tests/data), known to every test.
// Called once, first thing in main(), before any thread starts.
void SetTestEnvironment();
