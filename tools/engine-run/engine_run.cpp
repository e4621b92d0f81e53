/*
 * Command-line driver for the sync engine. Run parses the arguments into Options, builds a Tool
 * that owns a logger, its standard-error view, the sync database and the proxy, and runs one
 * command. create writes a new profile for two roots. dump loads a profile and prints each tree
 * node's record. scan and sync load the profile and scan both sides under a Watcher; sync then
 * also executes the plan and saves the profile. Termination signals reach the running Watcher
 * through two globals, and the exit code combines the profile, cancellation and logged-error
 * outcomes.
 */
#include "tools/engine-run/engine_run.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "engine/core_preferences.h"
#include "engine/error_info.h"
#include "engine/format/profile_file.h"
#include "engine/log/log_format.h"
#include "engine/log/logger.h"
#include "engine/proxy.h"
#include "engine/sync_database.h"
#include "engine/tree/action_codes.h"
#include "engine/tree/fs_tree.h"
#include "engine/watcher.h"
#include "platform/core/file_system.h"
#include "platform/core/process_control.h"
#include "platform/core/text_convert.h"
#include "tools/engine-run/output_text.h"

namespace engine_run {
namespace {

// The version words the profile document writes for program version 8.0.0.0.
constexpr WriterVersion kWriter{8, 0, 0};

// The index of a name here is the slot of ToolPreferences::values that --set fills, so the order
// must match the getters below; for example, CopyBufferSize is slot 4, which GetCopyBufferSize
// reads.
const char* const kPreferenceNames[] = {
    "TestPatternCount", "AutoRetryDelayOnError", "IgnoreArchiveBit",       "IgnoreInaccessibleDirs",
    "CopyBufferSize",   "CopyTraditional",       "PrecisionTimeStampComp", "PrecisionEntryPairComp",
};

// Every slot starts at zero unless --set changes it. The boolean getters treat any non-zero slot
// as true, and Parse limits slots 2, 3 and 5 to 0 or 1.
class ToolPreferences : public Core::Preferences {
public:
    int values[8] = {};
    int GetTestPatternCount() const override { return values[0]; }
    int GetAutoRetryDelayOnError() const override { return values[1]; }
    bool GetIgnoreArchiveBit() const override { return values[2] != 0; }
    bool GetIgnoreInaccessibleDirs() const override { return values[3] != 0; }
    int GetCopyBufferSize() const override { return values[4]; }
    bool GetCopyTraditional() const override { return values[5] != 0; }
    int GetPrecisionTimeStampComp() const override { return values[6]; }
    int GetPrecisionEntryPairComp() const override { return values[7]; }
};

// Filled by Parse. The defaults equal the keep/abort choices, and a later flag overrides an
// earlier one, so --dst=compensate --dst=keep leaves compensateDst false.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    bool contents = false;
    bool ambiguousBest = false;
    bool ignoreErrors = false;
    bool compensateDst = false;
    bool stats = false;
    // Tool gives the database the address of this member, so the Options must outlive the Tool, as
    // they do in Run.
    ToolPreferences preferences;
};

// Log records as log-file lines on standard error; notes whether an error was logged.
class StderrLogView : public CLogView {
public:
    explicit StderrLogView(std::FILE* err) : err_(err) {}
    // A cancellation is logged like any record but does not count as an error. Each line is
    // flushed as soon as it is written.
    void Receive(CLogger*, const ErrorInfo& entry) override {
        if (IsErrorEntry(entry) && entry.category != ERROR_CATEGORY_CANCELLED) errorLogged = true;
        std::string line = EncodeUtf8Strict(FormatLogLine(entry, false).view());
        std::fwrite(line.data(), 1, line.size(), err_);
        std::fflush(err_);
    }
    void SetUTC(bool) override {}
    // ScanOrSync reads this after the scan to decide whether to return kExitErrors.
    std::atomic<bool> errorLogged{false};

private:
    std::FILE* err_;
};

// A signal may come before the watcher exists (while the profile loads): it is kept as
// pending and handed to the watcher as soon as there is one.
std::atomic<Watcher*> g_watcher{nullptr};
std::atomic<bool> g_cancelPending{false};

// Sets the pending flag before reading the watcher. ScanOrSync publishes the watcher and then
// rereads the flag, so a signal that falls between those two steps is still seen by one side or
// the other.
void RequestCancelFromSignal() {
    g_cancelPending.store(true);
    if (Watcher* w = g_watcher.load()) w->RequestCancel();
}

// Watcher callback that answers questions only; every other event gets 0. A cancellation question
// is confirmed with YES. Any other question gets IGNORE when user is non-zero (--on-error=ignore
// passes 1), else ABORT.
int Answer(std::uint32_t event, std::uintptr_t value, std::uintptr_t user) {
    if (event != WATCHER_EVENT_QUESTION) return 0;
    const auto* question = reinterpret_cast<const ErrorInfo*>(value);
    if (question && question->category == ERROR_CATEGORY_CANCELLED) return WATCHER_ANSWER_YES;
    return user ? WATCHER_ANSWER_IGNORE : WATCHER_ANSWER_ABORT;
}

void Print(std::FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

int Usage(std::FILE* err, const std::string& why) {
    Print(err,
          "engine-run: " + why +
              "\n"
              "usage: engine-run create PROFILE LEFT RIGHT\n"
              "       engine-run scan|sync PROFILE [--contents] [--ambiguous=keep|best] [--on-error=abort|ignore]\n"
              "                  [--dst=keep|compensate] [--set NAME=VALUE] [--stats]\n"
              "       engine-run dump PROFILE\n");
    return kExitUsage;
}

// Accepts only decimal values from 0 to 0x7FFFFFFF. strtol stops at the first character it cannot
// use, so "12k" leaves end on 'k' and fails, while "-1" fails the range check.
bool ParseNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || v < 0 || v > 0x7FFFFFFF) return false;
    out = int(v);
    return true;
}

// Returns an empty text on success, else the reason.
std::string Parse(const std::vector<std::string>& args, Options& o) {
    if (args.empty()) return "no command";
    o.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--contents")
            o.contents = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--ambiguous=keep")
            o.ambiguousBest = false;
        else if (a == "--ambiguous=best")
            o.ambiguousBest = true;
        else if (a == "--on-error=abort")
            o.ignoreErrors = false;
        else if (a == "--on-error=ignore")
            o.ignoreErrors = true;
        else if (a == "--dst=keep")
            o.compensateDst = false;
        else if (a == "--dst=compensate")
            o.compensateDst = true;
        else if (a == "--set" || a.rfind("--set=", 0) == 0) {
            // Both spellings are accepted: "--set" followed by NAME=VALUE as the next argument, or
            // "--set=NAME=VALUE", where substr(6) drops "--set=". For example,
            // --set=CopyBufferSize=65536 gives slot 4 the value 65536.
            std::string kv;
            if (a == "--set") {
                if (++i >= args.size()) return "--set needs NAME=VALUE";
                kv = args[i];
            } else {
                kv = a.substr(6);
            }
            // The split is at the first '=', so any later '=' stays in the value and then fails
            // ParseNumber.
            auto eq = kv.find('=');
            if (eq == std::string::npos) return "--set needs NAME=VALUE";
            std::string name = kv.substr(0, eq);
            int slot = -1;
            for (int k = 0; k < 8; ++k)
                if (name == kPreferenceNames[k]) slot = k;
            if (slot < 0) return "unknown preference " + name;
            int v = 0;
            if (!ParseNumber(kv.substr(eq + 1), v)) return "bad value for " + name;
            if ((slot == 2 || slot == 3 || slot == 5) && v > 1) return name + " takes 0 or 1";
            o.preferences.values[slot] = v;
        } else if (a.rfind("--", 0) == 0) {
            return "unknown option " + a;
        } else {
            o.positional.push_back(a);
        }
    }
    // create needs PROFILE LEFT RIGHT; the other commands need PROFILE only. The command is
    // checked after the loop, so option errors are reported first, even when the command is
    // unknown.
    const std::size_t want = o.command == "create" ? 3 : 1;
    if (o.command != "create" && o.command != "scan" && o.command != "sync" && o.command != "dump")
        return "unknown command " + o.command;
    if (o.positional.size() != want) return "wrong number of arguments for " + o.command;
    return {};
}

class Tool {
public:
    // Members are built in declaration order (view_, logger_, db_), so logger_ exists before db_
    // takes its address. positional[0] exists because Parse demanded at least one positional
    // argument.
    Tool(Options& o, std::FILE* out, std::FILE* err) : o_(o), out_(out), err_(err), view_(err), db_(&logger_) {
        logger_.AddView(&view_);
        db_.SetPreferences(&o_.preferences);
        profile_ = FullPath(o_.positional[0]);
    }
    // Detaches the view, so the logger keeps no pointer to it while the members are destroyed.
    ~Tool() { logger_.RemoveView(&view_); }

    // Refuses to overwrite: the profile counts as existing if its attributes can be read. A failed
    // database create also yields kExitProfile.
    int Create() {
        plat::FileSystem& fs = db_.GetFileSystem();
        if (fs.GetFileAttributes(profile_) != plat::INVALID_FILE_ATTRIBUTES) {
            Print(err_, "engine-run: the profile " + o_.positional[0] + " exists already\n");
            return kExitProfile;
        }
        ErrorInfo error;
        if (db_.Create(FullPath(o_.positional[1]), FullPath(o_.positional[2]), error) != 0) return kExitProfile;
        return Save() ? kExitFinished : kExitProfile;
    }

    int Dump() {
        if (!Load()) return kExitProfile;
        // Walks the whole tree from the root. Lossless encoding keeps name bytes that are not
        // UTF-8 in the dump.
        for (FSTreeNode* node : FSTree::Subtree(db_.GetRoot())) {
            // A loaded tree carries no paths yet (the scan sets them); the dump shows them.
            if (node->record.GetPath().IsEmpty()) node->record.SetPath(FSTree::GetNodePath(node).view());
            std::string block = EncodeUtf8Lossless(node->record.Dump().view());
            Print(out_, block);
        }
        return kExitFinished;
    }

    int ScanOrSync(bool sync) {
        // The handler is installed before Load, so a signal that arrives while the profile loads
        // is kept as pending. If one is pending after the load, the run ends as cancelled without
        // scanning.
        plat::OnTerminationSignal(&RequestCancelFromSignal);
        if (!Load()) return kExitProfile;
        if (g_cancelPending.load()) return kExitCancelled;
        Watcher watcher;
        watcher.SetCallback(&Answer, o_.ignoreErrors ? 1 : 0);
        // The watcher is published first and the flag is checked again afterwards; see
        // RequestCancelFromSignal.
        g_watcher.store(&watcher);
        if (g_cancelPending.load()) watcher.RequestCancel();
        // Declared after the watcher, so it is destroyed first. On every return the global is
        // cleared before the watcher goes away.
        struct Unhook {
            ~Unhook() { g_watcher.store(nullptr); }
        } unhook;

        double t = plat::MonotonicSeconds();
        std::uint32_t scan = db_.Scan(&proxy_, &watcher, o_.contents);
        Phase("scan", t);
        // A scan result of 1 is treated as cancellation: only the statistics are printed, with no
        // plan and no save.
        if (scan == 1) {
            Stats();
            return kExitCancelled;
        }
        // Compensation happens only when it was asked for and a shift was detected. The proxy is
        // then rebuilt from both roots and the blob store before anything is printed or executed.
        if (o_.compensateDst && db_.IsDstShiftDetected()) {
            db_.CompensateDstShift();
            proxy_.Build(db_, &db_.leftRoot, &db_.rightRoot, &db_.blobStore);
        }
        // Read before Execute, so it covers errors logged up to the end of the scan; errors from
        // execution reach the exit code through result.
        const bool scanErrors = view_.errorLogged.load();
        // A scan prints the plan but never saves the profile.
        if (!sync) {
            PrintPlan();
            Stats();
            return scanErrors ? kExitErrors : kExitFinished;
        }
        // The best choice runs only when at least one entry is ambiguous; all entries are marked
        // first.
        if (o_.ambiguousBest && HasAmbiguous()) {
            proxy_.MarkAll(true);
            db_.BestChoice(proxy_, /*keepUnrecorded=*/true);
        }
        t = plat::MonotonicSeconds();
        RunResult result = db_.Execute(proxy_, watcher);
        Phase("execute", t);
        // The profile is saved even after a cancelled or failed execution. The exit code then goes
        // by precedence: a failed save, then cancellation, then errors. For example, result 2 with
        // a successful save gives kExitErrors.
        const bool saved = Save();
        PrintPlan();
        Stats();
        if (!saved) return kExitProfile;
        if (result == 1) return kExitCancelled;
        if (result == 2 || scanErrors) return kExitErrors;
        return kExitFinished;
    }

private:
    // Paths from the command line may be relative; the file system takes absolute ones.
    CString FullPath(const std::string& arg) {
        // If GetFullPathName fails, the argument's path is used as given.
        CString path = CString::FromUtf8(arg), full;
        return db_.GetFileSystem().GetFullPathName(path, full) ? full : path;
    }

    // A failed load is logged through the logger, which sets errorLogged, and prints no phase
    // line.
    bool Load() {
        double t = plat::MonotonicSeconds();
        ErrorInfo error;
        if (!LoadProfileFile(profile_, db_, error)) {
            logger_.LogRecord(error);
            return false;
        }
        Phase("load", t);
        return true;
    }

    bool Save() {
        double t = plat::MonotonicSeconds();
        ErrorInfo error;
        if (!SaveProfileFile(profile_, db_, kWriter, error)) {
            logger_.LogRecord(error);
            return false;
        }
        Phase("save", t);
        return true;
    }

    bool HasAmbiguous() const {
        for (const ProxyEntry& e : proxy_.Entries())
            if (e.node && e.node->record.AC == AMBIGUOUS) return true;
        return false;
    }

    // Prints one line per entry that has a node: action code, tab, status, tab, escaped path.
    // Codes beyond the cached tables are converted line by line.
    void PrintPlan() {
        // The words of the codes and statuses, converted once.
        std::string codes[ACTION_CODE_COUNT], statuses[SYNC_STATUS_COUNT];
        for (int c = 0; c < ACTION_CODE_COUNT; ++c) codes[c] = EncodeUtf8Strict(ActionCodeName(std::uint32_t(c)));
        for (int s = 0; s < SYNC_STATUS_COUNT; ++s) statuses[s] = EncodeUtf8Strict(SyncStatusName(std::uint32_t(s)));
        std::string text;
        for (const ProxyEntry& e : proxy_.Entries()) {
            if (!e.node) continue;
            const CSyncRecord& r = e.node->record;
            text += r.AC < ACTION_CODE_COUNT ? codes[r.AC] : EncodeUtf8Strict(ActionCodeName(r.AC));
            text += '\t';
            text += r.ST < SYNC_STATUS_COUNT ? statuses[r.ST] : EncodeUtf8Strict(SyncStatusName(r.ST));
            text += '\t';
            AppendEscapedForOutput(r.GetPath().view(), text);
            text += '\n';
            // Writes out the text once it passes 65536 bytes, so a large plan is not held in
            // memory all at once.
            if (text.size() > (1 << 16)) {
                Print(out_, text);
                text.clear();
            }
        }
        Print(out_, text);
        std::fflush(out_);
    }

    // Only with --stats. Prints the elapsed time to three decimals: a start at 10.0 and a reading
    // of 12.3456 gives "phase scan 2.346 s".
    void Phase(const char* name, double start) {
        if (!o_.stats) return;
        char line[96];
        std::snprintf(line, sizeof line, "phase %s %.3f s\n", name, plat::MonotonicSeconds() - start);
        Print(err_, line);
    }

    void Stats() {
        if (!o_.stats) return;
        char line[96];
        std::snprintf(line, sizeof line, "peak resident %llu bytes, %u entries\n",
                      static_cast<unsigned long long>(plat::PeakResidentBytes()), proxy_.GetCount());
        Print(err_, line);
    }

    Options& o_;
    std::FILE* out_;
    std::FILE* err_;
    StderrLogView view_;
    CLogger logger_;
    CSyncDataBase db_;
    Proxy proxy_;
    CString profile_;
};

}  // namespace

// When parsing fails, the usage text is printed and no Tool is built.
int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, bool endOfProcess) {
    Options o;
    std::string why = Parse(args, o);
    if (!why.empty()) return Usage(err, why);
    auto tool = std::make_unique<Tool>(o, out, err);
    int rc;
    if (o.command == "create")
        rc = tool->Create();
    else if (o.command == "dump")
        rc = tool->Dump();
    else
        rc = tool->ScanOrSync(o.command == "sync");
    // With endOfProcess the Tool is neither destroyed nor freed, since the caller exits straight
    // after.
    if (endOfProcess) tool.release();  // the process ends now; its memory goes with it
    return rc;
}

}  // namespace engine_run
