/*
 * Writes a one-line crash report for five fatal signals into a log the application names, then
 * lets the signal kill the process as it would have. InstallCrashHandler copies the signal texts
 * into fixed arrays and installs Handler on an alternate stack, and SetCrashReportLog publishes
 * the log descriptor, write position and header prefix through atomics. At a crash, Handler builds
 * the line in the static g_line, writes it at the published position, and rewrites the header at
 * offset zero with the new end. CrashReportLine builds the same line in a buffer of its own, so
 * that code outside a crash can see the text.
 */
#include "platform/core/crash_handler.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Each stored text holds at most 239 bytes plus its terminator; CopyText cuts longer ones.
constexpr std::size_t kTextSize = 240;
constexpr std::size_t kLineSize = 640;

// The texts, copied once into fixed buffers so that the handler reads plain bytes.
struct SignalTexts {
    int signal = 0;
    char name[kTextSize] = {};
    char description[kTextSize] = {};
};
// One slot per entry of kSignals, in the same order; InstallCrashHandler fills them by position.
SignalTexts g_texts[sizeof(kSignals) / sizeof(kSignals[0])];

std::atomic<int> g_fd{-1};
std::atomic<std::uint64_t> g_position{0};
char g_headerPrefix[64] = {};
std::atomic<std::size_t> g_headerPrefixLength{0};
std::atomic<bool> g_installed{false};
// A static buffer, because the handler may not allocate; only Handler writes into it.
char g_line[kLineSize];

void CopyText(char* target, const std::string& text) {
    const std::size_t n = text.size() < kTextSize - 1 ? text.size() : kTextSize - 1;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

// Appends text to buffer at length (bounded); async-signal-safe.
void Append(char* buffer, std::size_t& length, std::size_t size, const char* text) {
    while (*text && length + 1 < size) buffer[length++] = *text++;
    buffer[length] = '\0';
}

// Always writes every nibble with leading zeros: 16 digits for a 64-bit value, so 0x1f becomes
// "000000000000001f".
void AppendHex(char* buffer, std::size_t& length, std::size_t size, std::uintptr_t value) {
    char digits[2 * sizeof(value) + 1];
    for (int i = static_cast<int>(2 * sizeof(value)) - 1; i >= 0; --i) {
        digits[i] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    }
    digits[2 * sizeof(value)] = '\0';
    Append(buffer, length, size, digits);
}

// Fixed width with leading zeros, and digits above the width are lost: 160 with width 20 gives
// "00000000000000000160", and 123 with width 2 gives "23".
void AppendDecimal(char* buffer, std::size_t& length, std::size_t size, std::uint64_t value, int width) {
    char digits[21];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    digits[width] = '\0';
    Append(buffer, length, size, digits);
}

std::size_t BuildLine(char* buffer, std::size_t size, int signal, std::uintptr_t address) {
    std::size_t length = 0;
    buffer[0] = '\0';
    const SignalTexts* texts = nullptr;
    // Without a break, the last slot with this signal wins; a signal outside kSignals leaves texts
    // null.
    for (const SignalTexts& t : g_texts)
        if (t.signal == signal) texts = &t;
    Append(buffer, length, size, "E System exception on 0x");
    AppendHex(buffer, length, size, address);
    Append(buffer, length, size, ": ");
    if (texts && texts->name[0]) {
        Append(buffer, length, size, texts->name);
    } else {
        Append(buffer, length, size, "signal ");
        // Width 1 or 2 prints the number without a leading zero: 7 gives "7" and 11 gives "11".
        AppendDecimal(buffer, length, size, static_cast<std::uint64_t>(signal), signal >= 10 ? 2 : 1);
    }
    Append(buffer, length, size, ", ");
    // With no slot for the signal, the line ends in ", " followed by only the newline.
    if (texts) Append(buffer, length, size, texts->description);
    Append(buffer, length, size, "\n");
    return length;
}

bool WriteAll(int fd, const char* data, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        // pwrite at an explicit offset leaves the descriptor's own file position untouched, so the
        // log writer's position does not move.
        const ssize_t done = ::pwrite(fd, data, n, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// errno is saved and restored around the calls made here, so the interrupted code sees the errno
// it had.
void Handler(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const int fd = g_fd.load();
    if (fd >= 0) {
        const std::uint64_t position = g_position.load();
        const std::size_t length =
            BuildLine(g_line, kLineSize, signal, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
        // The header is rewritten only after the whole line is on disk, so it never names an end
        // beyond the written text.
        if (WriteAll(fd, g_line, length, position)) {
            const std::size_t prefix = g_headerPrefixLength.load();
            if (prefix > 0) {
                char header[96];
                std::size_t n = 0;
                header[0] = '\0';
                Append(header, n, sizeof header, g_headerPrefix);
                // The new end is the published position plus the line: position 100 and a 60-byte
                // line give "...00000000000000000160".
                AppendDecimal(header, n, sizeof header, position + length, 20);
                Append(header, n, sizeof header, "\n");
                WriteAll(fd, header, n, 0);
            }
            ::fdatasync(fd);
        }
    }
    errno = savedErrno;
    // The default action, so the process dies by the signal as it would have.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    ::raise(signal);
}

}  // namespace

void InstallCrashHandler(const CrashSignalText* texts, std::size_t count) {
    std::size_t slot = 0;
    for (int signal : kSignals) {
        SignalTexts& t = g_texts[slot++];
        t = SignalTexts{};
        t.signal = signal;
        for (std::size_t i = 0; i < count; ++i) {
            // An enum value outside the five maps to 0, which matches no slot. With several
            // entries for one signal, the last one's texts are kept.
            if (CrashSignalNumber(texts[i].signal) != signal) continue;
            CopyText(t.name, texts[i].name);
            CopyText(t.description, texts[i].description);
        }
    }
    // Only the first call installs the stack and handlers; any later call stops here after
    // replacing the texts.
    if (g_installed.exchange(true)) return;
    // The alternate stack: a stack overflow is one of the crashes to report.
    static char stack[64 * 1024];
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = sizeof stack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_sigaction = Handler;
    // SA_ONSTACK runs the handler on the stack above, so a stack overflow can still be reported.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void SetCrashReportLog(int fd, std::uint64_t position, const char* headerPrefix) {
    // The prefix is taken only while none is stored, so a later call cannot change it while the
    // handler may read it.
    if (headerPrefix && g_headerPrefixLength.load() == 0) {
        const std::size_t n = std::strlen(headerPrefix) < sizeof g_headerPrefix - 1 ? std::strlen(headerPrefix)
                                                                                    : sizeof g_headerPrefix - 1;
        std::memcpy(g_headerPrefix, headerPrefix, n);
        g_headerPrefix[n] = '\0';
        g_headerPrefixLength.store(n);
    }
    g_position.store(position);
    // The descriptor is stored after the position, so a handler that sees the new descriptor sees
    // its position too.
    g_fd.store(fd);
}

int CrashSignalNumber(CrashSignal signal) {
    switch (signal) {
        case CrashSignal::Segv:
            return SIGSEGV;
        case CrashSignal::Bus:
            return SIGBUS;
        case CrashSignal::Ill:
            return SIGILL;
        case CrashSignal::Fpe:
            return SIGFPE;
        case CrashSignal::Abrt:
            return SIGABRT;
    }
    return 0;
}

std::string CrashReportLine(int signal, std::uintptr_t address) {
    char buffer[kLineSize];
    const std::size_t n = BuildLine(buffer, sizeof buffer, signal, address);
    return std::string(buffer, n);
}

}  // namespace plat
