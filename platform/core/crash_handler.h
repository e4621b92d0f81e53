#pragma once
// The report of a crash: when the process receives SIGSEGV, SIGBUS, SIGILL, SIGFPE or
// SIGABRT, a handler running on an alternate stack writes one line to the log file the
// application named, then puts the signal's default action back and raises the signal
// again, so the process still dies by it (and leaves its core as it would have).
//
// The line is "E System exception on 0x<16 hexadecimal digits>: <name>, <description>\n"
// with the fault address (si_addr, the full 64 bits) and the texts given for the signal
// at installation. The handler uses async-signal-safe calls only: no lock, no allocation,
// no formatting library; the line is built in a static buffer and written with pwrite at
// the log's write position, then the log's header (a fixed prefix and a 20-digit decimal
// end position, as the wrap-around log keeps it) is rewritten to name the new end.
//
// Threads: Install and the texts once at start-up on one thread; SetCrashReportLog from
// the thread that writes the log (it publishes descriptor and position atomically).
#include <cstdint>
#include <string>

namespace plat {

// The five signals, named so that callers need no signal header.
enum class CrashSignal { Segv, Bus, Ill, Fpe, Abrt };

struct CrashSignalText {
    CrashSignal signal = CrashSignal::Segv;
    std::string name;         // UTF-8
    std::string description;  // UTF-8
};

// Installs the handler for the five signals with an alternate stack of its own. texts:
// one entry per signal (a signal without one gets its number as the name). Idempotent:
// a second call only replaces the texts.
void InstallCrashHandler(const CrashSignalText* texts, std::size_t count);

// The log file the report goes to: its descriptor (-1: none), where the next text goes,
// and the header's prefix (e.g. "WrapAroundEnd="; empty: no header is rewritten).
void SetCrashReportLog(int fd, std::uint64_t position, const char* headerPrefix);

// The line the handler writes for the signal (its number) and address, without writing it.
std::string CrashReportLine(int signal, std::uintptr_t address);
// The signal's number.
int CrashSignalNumber(CrashSignal signal);

}  // namespace plat
