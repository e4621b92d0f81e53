/*
 * Runs one input through ReadProjectData on an in-memory reader, and a refused input passes only
 * if it left no member and set an error. An accepted input is written with WriteProjectData and
 * read back. That read is compared with the content minus its members without a path, and the
 * preferences are compared through their Dump text. The read-back content is then written once
 * more to see the same bytes. Every read and write gets the same kProjectPath and writer version.
 */
#include "tests/app/support/project_load_check.h"

#include <string_view>

#include "app/preferences.h"
#include "app/project_file.h"
#include "engine/error_info.h"
#include "engine/format/binary_stream.h"

namespace kit {

namespace {

constexpr char16_t kProjectPath[] = u"/fuzz/projects/project.rvo";
constexpr WriterVersion kWriter{8, 0, 0};

std::string Written(const ProjectFileContent& content, const CProjectPreferences& preferences) {
    MemoryWriter out;
    // An empty string stands for a failed write, which CheckProjectLoad reports as such.
    if (!WriteProjectData(out, kProjectPath, content, preferences, kWriter)) return {};
    return out.Bytes();
}

CString PreferencesText(const CProjectPreferences& preferences) {
    CString text;
    preferences.Dump(text);
    return text;
}

}  // namespace

std::string CheckProjectLoad(const std::uint8_t* data, std::size_t size) {
    MemoryReader in(std::string_view(reinterpret_cast<const char*>(data), size));
    ProjectFileContent content;
    CProjectPreferences preferences;
    ErrorInfo error;
    if (!ReadProjectData(in, kProjectPath, content, preferences, error)) {
        if (!content.members.empty()) return "a failed read left members";
        if (!error.IsSet()) return "a failed read set no error";
        return {};
    }
    // Members without a path are not written: what comes back is the rest.
    ProjectFileContent kept = content;
    std::erase_if(kept.members, [](const ProjectFileMember& m) { return m.path.IsEmpty(); });
    kept.version = 2;
    // The unfiltered content is written, so the writer itself must drop the pathless members that
    // kept no longer holds.
    const std::string first = Written(content, preferences);
    if (first.empty()) return "an accepted input did not write";
    MemoryReader again(first);
    ProjectFileContent read;
    CProjectPreferences reloaded;
    if (!ReadProjectData(again, kProjectPath, read, reloaded, error)) return "what was written did not read";
    // The second read must consume every byte that was written.
    if (again.Remaining() != 0) return "what was written read short";
    if (read.relativePaths != kept.relativePaths) return "the relative-paths flag changed";
    if (read.members.size() != kept.members.size()) return "the member count changed";
    for (std::size_t i = 0; i < kept.members.size(); ++i)
        if (!(read.members[i] == kept.members[i])) return "member " + std::to_string(i) + " changed";
    if (PreferencesText(reloaded) != PreferencesText(preferences)) return "the preferences changed";
    // Writing what was read back must reproduce the first bytes exactly.
    if (Written(read, reloaded) != first) return "a second write differs";
    return {};
}

}  // namespace kit
