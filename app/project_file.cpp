// The project file's reader and writer (project_file.h).
#include "app/project_file.h"

#include <string_view>

#include "app/file_paths.h"
#include "app/preferences.h"
#include "engine/error_info.h"
#include "engine/format/binary_stream.h"
#include "engine/format/blob_store.h"
#include "engine/format/file_header.h"
#include "engine/format/signed_stream.h"
#include "engine/format/stream_strings.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "platform/core/window_placement.h"

namespace {

// The project's records.
constexpr std::int32_t kMemberCountRecord = 1;
constexpr std::int32_t kRelativePathsRecord = 2;
constexpr std::int32_t kPreferencesRecord = 4;
// A member's records.
constexpr std::int32_t kTitleRecord = 1;
constexpr std::int32_t kPathRecord = 2;
constexpr std::int32_t kFlagsRecord = 3;
constexpr std::int32_t kPlacementRecord = 4;
constexpr std::int32_t kZOrderRecord = 5;
// The smallest member record set: its record count.
constexpr std::uint64_t kSmallestRecordSet = 4;

// A record's text up to its first NUL: UTF-16LE, or 8-bit Windows-1252 in version 1. False
// for a text longer than the stream texts' bound.
bool RecordText(const BlobStore& blobs, std::int32_t id, bool wide, CString& text) {
    text.Empty();
    const Blob* blob = blobs.Find(id);
    if (!blob) return true;
    const std::size_t size = std::min<std::size_t>(blob->size, blob->data.size());
    std::u16string decoded;
    if (wide) {
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const char16_t c = char16_t(blob->data[i] | (blob->data[i + 1] << 8));
            if (c == 0) break;
            decoded.push_back(c);
        }
    } else {
        const std::string_view bytes(reinterpret_cast<const char*>(blob->data.data()), size);
        decoded = DecodeWindows1252(bytes.substr(0, bytes.find('\0')));
    }
    if (decoded.size() >= kMaxStreamText) return false;
    text = CString(decoded);
    return true;
}

bool SetWideText(BlobStore& blobs, std::int32_t id, const CString& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * (text.GetLength() + 1));
    for (char16_t c : text.view()) {
        bytes.push_back(std::uint8_t(c & 0xFF));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return blobs.Set(id, bytes.data(), bytes.size());
}

bool SetU32(BlobStore& blobs, std::int32_t id, std::uint32_t value) {
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    return blobs.Set(id, bytes, sizeof bytes);
}

// A placement as the member keeps it: the text of one that reads, else none.
CString CanonicalPlacement(const CString& text) {
    WindowPlacement placement;
    return ParseWindowPlacement(text.view(), placement) ? FormatWindowPlacement(placement) : CString();
}

std::uint32_t Fail(BinaryReader& in, ErrorInfo& error, std::uint32_t code) {
    if (code == ERRCODE_READ_WRITE)
        SetStreamError(error, in);
    else
        error.Set(ERROR_CATEGORY_PROGRAM, code, 0, nullptr);
    return code;
}

// Steps 3 to 5 of a read; 0 or the program error code (error set).
std::uint32_t ReadBody(BinaryReader& in, const CString& projectPath, ProjectFileContent& content,
                       CProjectPreferences& preferences, ErrorInfo& error) {
    FileHeader header(kProjectMagic);
    if (!header.Read(in)) return Fail(in, error, ERRCODE_READ_WRITE);
    if (!header.Verify(kOlderProjectMagic)) return Fail(in, error, ERRCODE_BAD_FORMAT);
    const std::uint32_t version = header.version[0];
    if (version != 1 && version != 2) return Fail(in, error, ERRCODE_UNSUPPORTED_VERSION);
    content.version = version;
    const bool wide = version == 2;

    BlobStore project;
    if (!project.Read(in)) return Fail(in, error, ERRCODE_READ_WRITE);
    const std::uint32_t count = project.GetInt(kMemberCountRecord, 0);
    // Every member record set takes at least its record count: a count the rest of the file
    // cannot hold is damage, found before a member is made for it.
    if (count > in.Remaining() / kSmallestRecordSet) {
        in.SetFail(win32::ERROR_INVALID_DATA);
        return Fail(in, error, ERRCODE_READ_WRITE);
    }
    content.relativePaths = project.GetInt(kRelativePathsRecord, 0) == 1;
    if (wide)
        preferences.LoadFromBlob(project, kPreferencesRecord);
    else
        preferences.LoadFromAnsiBlob(project, kPreferencesRecord);

    content.members.resize(count);
    for (ProjectFileMember& member : content.members) {
        BlobStore records;
        if (!records.Read(in)) return Fail(in, error, ERRCODE_READ_WRITE);
        CString stored;
        CString placement;
        if (!RecordText(records, kTitleRecord, wide, member.title) || !RecordText(records, kPathRecord, wide, stored) ||
            !RecordText(records, kPlacementRecord, wide, placement)) {
            in.SetFail(win32::ERROR_INVALID_DATA);
            return Fail(in, error, ERRCODE_READ_WRITE);
        }
        member.path = stored;
        if (content.relativePaths) {
            // A relative path is resolved against the project file; an absolute one is taken in
            // the lexical form the writer makes its relative path from, so a member's path
            // reads back as it was read.
            member.path = ResolveMemberPath(projectPath, stored);
            if (member.path.StartsWith(u"/")) member.path = plat::NormalizePath(member.path);
        }
        member.flags = records.GetInt(kFlagsRecord, 0);
        member.placement = CanonicalPlacement(placement);
        member.zOrder = std::int32_t(records.GetInt(kZOrderRecord, std::uint32_t(-1)));
        member.open = records.Find(kPlacementRecord) || records.Find(kZOrderRecord);
    }
    return 0;
}

// A file reader that ends where the signature begins, so nothing reads the trailer as data.
class SignedFileReader : public FileReader {
public:
    using FileReader::FileReader;
    void EndBeforeSignature() { SetSize(Size() >= kMd5Size ? Size() - kMd5Size : 0); }

private:
    static constexpr std::uint64_t kMd5Size = 16;
};

std::uint32_t LastErrorOr(std::uint32_t code) { return code ? code : GetLastError(); }

}  // namespace

bool ReadProjectData(BinaryReader& in, const CString& projectPath, ProjectFileContent& content,
                     CProjectPreferences& preferences, ErrorInfo& error) {
    content = ProjectFileContent();
    error.Reset();
    if (ReadBody(in, projectPath, content, preferences, error) == 0) return true;
    content = ProjectFileContent();
    return false;
}

bool WriteProjectData(BinaryWriter& out, const CString& projectPath, const ProjectFileContent& content,
                      const CProjectPreferences& preferences, const WriterVersion& writer) {
    FileHeader header(kProjectMagic);
    header.SetVersion(kProjectFormatVersion, writer.major, writer.minorBuild, writer.revision);
    header.Write(out);
    std::uint32_t saved = 0;
    for (const ProjectFileMember& member : content.members)
        if (!member.path.IsEmpty()) ++saved;
    BlobStore project;
    bool stored = SetU32(project, kMemberCountRecord, saved) &&
                  SetU32(project, kRelativePathsRecord, content.relativePaths ? 1 : 0) &&
                  preferences.SaveToBlob(project, kPreferencesRecord);
    if (stored) project.Write(out);
    for (const ProjectFileMember& member : content.members) {
        if (!stored || out.fail()) break;
        if (member.path.IsEmpty()) continue;
        BlobStore records;
        // A relative path is read with '\' as a separator too (files of the Windows program):
        // a path whose names hold a backslash is stored whole, so it reads back as it is.
        const bool relative = content.relativePaths && member.path.Find(u'\\') == CString::npos;
        const CString path = relative ? MakeRelativePath(projectPath, member.path) : member.path;
        stored = SetWideText(records, kTitleRecord, member.title) && SetWideText(records, kPathRecord, path) &&
                 SetU32(records, kFlagsRecord, member.flags);
        if (stored && member.open)
            stored = SetWideText(records, kPlacementRecord, member.placement) &&
                     SetU32(records, kZOrderRecord, std::uint32_t(member.zOrder));
        if (stored) records.Write(out);
    }
    if (!stored) out.SetFail(win32::ERROR_NOT_ENOUGH_MEMORY);
    return out.Flush() && out.good();
}

bool LoadProjectFile(plat::FileSystem& fs, const CString& path, ProjectFileContent& content,
                     CProjectPreferences& preferences, ErrorInfo& error) {
    content = ProjectFileContent();
    error.Reset();
    {
        SignedFileReader stream(fs, path);
        if (!stream.good()) {
            error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        } else if (CheckSignature(stream, &error)) {
            stream.EndBeforeSignature();
            ReadProjectData(stream, path, content, preferences, error);
        }
    }  // the file is closed
    if (!error.IsSet()) return true;
    error.SetText(path);
    return false;
}

bool SaveProjectFile(plat::FileSystem& fs, const CString& path, const ProjectFileContent& content,
                     const CProjectPreferences& preferences, const WriterVersion& writer, ErrorInfo& error,
                     CLogger* logger) {
    error.Reset();
    {
        // Until close has renamed it into place the new file is a temporary one: a failure
        // before it (and the stream's destructor) leaves the old file as it was.
        SignedOFStream stream(fs);
        stream.SetLogger(logger);
        if (!stream.open(path)) {
            error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        } else if (!WriteProjectData(stream, path, content, preferences, writer)) {
            SetStreamError(error, stream, path.c_str());
        } else if (!stream.close()) {
            error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        }
    }
    if (!error.IsSet()) return true;
    error.SetText(path);
    return false;
}
