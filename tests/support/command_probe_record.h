#pragma once
// What the command probe (tests/platform/helpers/command_probe.cpp) wrote down about its
// start, and the environment variables that tell it what to do. WK_COMMAND_PROBE, the
// probe's path, is handed in by CMake to the test programs that start it.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace probe {

struct Record {
    std::string directory;
    std::string input;        // where standard input comes from
    std::string descriptors;  // the open descriptors, comma-separated
    std::vector<std::string> args;
};

// The record in file, none when the probe has not written it (yet).
inline std::optional<Record> Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    std::string field;
    for (char c : bytes) {
        if (c == '\0') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (fields.size() < 3) return std::nullopt;
    Record r{fields[0], fields[1], fields[2], {fields.begin() + 3, fields.end()}};
    return r;
}

// Sets the probe's instructions for the programs started from now on and takes them back
// when it goes: the record's file, a wait first, how it ends ("exit N", "signal N").
class Instructions {
public:
    Instructions(const std::string& out, const std::string& end = "exit 0", int sleepMs = 0) {
        ::setenv("WK_PROBE_OUT", out.c_str(), 1);
        ::setenv("WK_PROBE_END", end.c_str(), 1);
        ::setenv("WK_PROBE_SLEEP_MS", std::to_string(sleepMs).c_str(), 1);
    }
    ~Instructions() {
        ::unsetenv("WK_PROBE_OUT");
        ::unsetenv("WK_PROBE_END");
        ::unsetenv("WK_PROBE_SLEEP_MS");
    }
    Instructions(const Instructions&) = delete;
    Instructions& operator=(const Instructions&) = delete;
};

}  // namespace probe
