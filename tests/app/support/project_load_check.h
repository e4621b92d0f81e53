#pragma once
// One input for the project file's reader, checked the way the fuzz target and the corpus
// replay test both check it: the read (without the signature check) must not crash, a
// failed read must leave no member and an error set, and an accepted input must write, read
// again to the same content and write to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// Empty when every check holds, else what went wrong.
std::string CheckProjectLoad(const std::uint8_t* data, std::size_t size);

}  // namespace kit
