// The profile file: CSyncDataBase::Save (format 3) and Load (formats 1, 2 and 3), the
// tree's database-only writing, and the whole load and save of a file (profile_file.h).
//
// A load either succeeds completely or leaves the database cleared: a half-read profile
// would show entries without their history, and saving it would lose the rest.
#include "engine/format/profile_file.h"

#include <cstdint>
#include <memory>
#include <thread>

#include "engine/format/binary_stream.h"
#include "engine/format/file_header.h"
#include "engine/format/fs_tree_streams.h"
#include "engine/format/rule_streams.h"
#include "engine/format/signed_stream.h"
#include "engine/format/stream_strings.h"
#include "engine/log/logger.h"
#include "engine/sync_database.h"
#include "platform/core/win_error.h"
#include "resources/string_ids.h"

namespace {

constexpr char kProfileMagic[] = "obn database";
constexpr std::uint32_t kProfileVersion = 3;

// Format 2 roots: u32 n, then n pairs' worth of char[260] records of which the first two
// are the roots and the n - 1 after them are skipped.
bool ReadRootsV2(BinaryReader& in, CString& left, CString& right) {
    std::uint32_t n = 0;
    if (!in.ReadU32(n)) return false;
    if (n == 0) {
        in.SetFail(win32::ERROR_INVALID_DATA);
        return false;
    }
    ReadFixedNarrow(in, left, kMaxPathChars);
    ReadFixedNarrow(in, right, kMaxPathChars);
    return in.Skip(std::uint64_t(n - 1) * kMaxPathChars);
}

// The stream's own code, else the thread's last error (a stream failed before it kept one).
std::uint32_t LastErrorOr(std::uint32_t code) { return code ? code : GetLastError(); }

}  // namespace

bool CSyncDataBase::WriteSubtree(BinaryWriter& stream, FSTreeNode* node, std::uint32_t) {
    if (!node) {
        stream.SetFail(win32::ERROR_INVALID_PARAMETER);
        return false;
    }
    return WriteTreeNodes(stream, *node, true);
}

bool CSyncDataBase::ReadSubtree(BinaryReader& stream, FSTreeNode* node, std::uint32_t version) {
    if (!node) {
        stream.SetFail(win32::ERROR_INVALID_PARAMETER);
        return false;
    }
    return ReadTreeNodes(stream, *node, version, [this](const FSTreeNode& kept) {
        if (CLogger* logger = GetLogger()) logger->LogWarning(IDS_PROFILE_DUPLICATE_ENTRY, GetNodePath(&kept));
    });
}

bool CSyncDataBase::Save(BinaryWriter& stream, std::uint32_t, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4,
                         ErrorInfo& error) {
    if (stream.good()) {
        FileHeader header(kProfileMagic);
        header.SetVersion(kProfileVersion, w2, w3, w4);
        header.Write(stream);
        WriteWideString(stream, leftRoot, kMaxPathChars);
        WriteWideString(stream, rightRoot, kMaxPathChars);
        Write(stream, 0);
        protectionFilters.Write(stream);
        stream.WriteU32(std::uint32_t(selectionFilters.size()));
        for (const ProtectionRule& rule : selectionFilters) {
            if (!rule.Write(stream)) break;
        }
        blobStore.Write(stream);
        // Hand everything to the file now, so that a failing write is reported here.
        if (stream.Flush()) return true;
    }
    SetStreamError(error, stream);
    if (CLogger* logger = GetLogger()) logger->LogRecord(error);
    return false;
}

bool CSyncDataBase::Load(BinaryReader& stream, std::uint32_t* w1, std::uint32_t* w2, std::uint32_t* w3,
                         std::uint32_t* w4, ErrorInfo& error) {
    const std::uint32_t code = LoadBody(stream, w1, w2, w3, w4);
    if (code == 0) {
        rootsValid = 1;
        WarnOfUncompiledRules();
        return true;
    }
    Clear();
    if (code == ERRCODE_READ_WRITE)
        SetStreamError(error, stream);  // a read error of the system says so
    else
        error.Set(ERROR_CATEGORY_PROGRAM, code, 0, nullptr);
    if (CLogger* logger = GetLogger()) logger->LogRecord(error);
    return false;
}

// Reads everything after the caller's checks; returns 0 or the program error code.
std::uint32_t CSyncDataBase::LoadBody(BinaryReader& stream, std::uint32_t* w1, std::uint32_t* w2, std::uint32_t* w3,
                                      std::uint32_t* w4) {
    if (!stream.good()) return ERRCODE_READ_WRITE;
    Clear();
    FileHeader header(kProfileMagic);
    if (!header.Read(stream)) return ERRCODE_READ_WRITE;
    // A foreign file (a project file, say) is never read on as a profile.
    if (!header.Verify()) return ERRCODE_BAD_FORMAT;
    std::uint32_t* out[4] = {w1, w2, w3, w4};
    for (int i = 0; i < 4; ++i) {
        if (out[i]) *out[i] = header.version[i];
    }
    const std::uint32_t version = header.version[0];
    switch (version) {
        case 1:
            ReadFixedNarrow(stream, leftRoot, kMaxPathChars);
            ReadFixedNarrow(stream, rightRoot, kMaxPathChars);
            break;
        case 2:
            ReadRootsV2(stream, leftRoot, rightRoot);
            break;
        case 3:
            ReadWideString(stream, leftRoot, kMaxPathChars);
            ReadWideString(stream, rightRoot, kMaxPathChars);
            break;
        default:
            return ERRCODE_UNSUPPORTED_VERSION;
    }
    Read(stream, version);
    protectionFilters.Read(stream, version);
    std::uint32_t count = 0;
    if (ReadRuleCount(stream, count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            ProtectionRule rule;
            if (!rule.Read(stream, version)) break;
            selectionFilters.push_back(std::move(rule));
        }
    }
    blobStore.Read(stream);
    return stream.good() ? 0u : std::uint32_t(ERRCODE_READ_WRITE);
}

namespace {

// From this size on a profile's signature is checked while it is read (below it the digest
// takes less than the thread costs).
constexpr std::uint64_t kParallelSignatureMin = 1u << 20;

// Takes every entry and passes none on (nor counts it in the program's worst severity).
class HeldLog : public CLogger {
public:
    bool Empty() const { return entries_ == 0; }

protected:
    void Dispatch(const ErrorInfo&) override { ++entries_; }

private:
    int entries_ = 0;
};

// A second open of the file at path that is the same file as the one open in first (the same
// device, inode and size), or null.
std::unique_ptr<plat::File> OpenAgain(plat::FileSystem& fs, const CString& path, std::uint64_t size,
                                      plat::File& first) {
    std::unique_ptr<plat::File> second = fs.OpenRead(path);
    plat::FindData a, b;
    if (!second || !first.GetFindData(a) || !second->GetFindData(b)) return nullptr;
    if (a.device != b.device || a.inode != b.inode || a.Size() != size || b.Size() != size) return nullptr;
    return second;
}

}  // namespace

// The signature is the digest of the whole file, and a large profile's digest costs a fifth
// of its load: on a file system where threads pay, a second thread checks it over a second
// open of the same file while this one reads the profile, and the profile read is kept only
// when the signature holds. What the reading logs is held back meanwhile: a file that turns
// out corrupted reports its signature alone, as a sequential load does; where the reading
// logged anything (a failure, a warning) the verified file is read once more, in the open,
// so the log is the one a sequential load writes.
bool LoadProfileFile(const CString& path, CSyncDataBase& database, ErrorInfo& error,
                     const std::function<void(std::uint32_t version)>& apply) {
    plat::FileSystem& fs = database.GetFileSystem();
    error.Reset();
    database.Clear();
    {
        std::unique_ptr<plat::File> file = fs.OpenRead(path);
        plat::File* first = file.get();
        FileReader stream(std::move(file));
        std::unique_ptr<plat::File> second;
        if (stream.good() && fs.RunsInParallel() && stream.Size() >= kParallelSignatureMin)
            second = OpenAgain(fs, path, stream.Size(), *first);
        if (!stream.good()) {
            error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        } else if (second) {
            FileReader check(std::move(second));
            ErrorInfo signatureError;
            bool signatureHolds = false;
            std::thread checker([&] { signatureHolds = CheckSignature(check, &signatureError); });
            HeldLog held;
            CLogger* logger = database.ExchangeLogger(&held);
            std::uint32_t version = 0;
            ErrorInfo readError;
            bool read = database.Load(stream, &version, nullptr, nullptr, nullptr, readError);
            database.ExchangeLogger(logger);
            checker.join();
            if (!signatureHolds) {
                database.Clear();
                error = signatureError;
            } else {
                // A failed read always logged its error. The second open is the file whose
                // digest was checked, back at its start.
                BinaryReader& source = held.Empty() ? static_cast<BinaryReader&>(stream) : check;
                if (!held.Empty()) read = database.Load(check, &version, nullptr, nullptr, nullptr, error);
                if (!read)
                    error.Set(error.category, error.code, std::uint32_t(source.Tell()), path);
                else if (apply)
                    apply(version);
            }
        } else if (CheckSignature(stream, &error)) {
            std::uint32_t version = 0;
            if (!database.Load(stream, &version, nullptr, nullptr, nullptr, error))
                error.Set(error.category, error.code, std::uint32_t(stream.Tell()), path);
            else if (apply)
                apply(version);
        }
    }  // the file is closed
    if (error.IsSet()) {
        error.SetText(path);
        return false;
    }
    RemoveSaveLeftovers(fs, path, database.GetLogger());
    return true;
}

bool SaveProfileFile(const CString& path, CSyncDataBase& database, const WriterVersion& writer, ErrorInfo& error,
                     const std::function<bool()>& store) {
    error.Reset();
    {
        // Until close has renamed it into place the new file is a temporary one: a failure
        // before it (and the stream's destructor) leaves the old file as it was.
        SignedOFStream stream(database.GetFileSystem());
        stream.SetLogger(database.GetLogger());
        if (!stream.open(path)) {
            error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        } else if (store && !store()) {
            error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_READ_WRITE, 0, path);
        } else if (database.Save(stream, kProfileVersion, writer.major, writer.minorBuild, writer.revision, error)) {
            if (!stream.close()) error.Set(ERROR_CATEGORY_SYSTEM, LastErrorOr(stream.error()), 0, path);
        }
    }
    if (!error.IsSet()) return true;
    error.SetText(path);
    return false;
}
