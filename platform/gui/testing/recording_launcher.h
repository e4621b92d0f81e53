#pragma once
// The launcher of the tests: while one exists it is the installed launcher (launcher.h); it
// records every target it is given, whole, every program start with its argument list and
// every properties request, and answers each with the next scripted result (success once the
// script is used up). Nothing is opened or started. User-interface thread only.
#include <deque>
#include <vector>

#include "platform/gui/launcher.h"

namespace gui {

class RecordingLauncher final : public Launcher {
public:
    RecordingLauncher() : installed_(*this) {}

    RecordingLauncher& Result(int result) {
        results_.push_back(result);
        return *this;
    }
    // The next program start fails with this Win32 code.
    RecordingLauncher& StartFailure(std::uint32_t code) {
        startFailures_.push_back(code);
        return *this;
    }
    RecordingLauncher& SetCanShowProperties(bool can) {
        canShowProperties_ = can;
        return *this;
    }
    const std::vector<CString>& Opened() const { return opened_; }
    // Each start as the program followed by its arguments.
    const std::vector<std::vector<CString>>& Started() const { return started_; }
    const std::vector<CString>& Properties() const { return properties_; }

    int OpenWithDesktop(const CString& target) override {
        opened_.push_back(target);
        if (results_.empty()) return kLaunchDone;
        int result = results_.front();
        results_.pop_front();
        return result;
    }

    std::uint32_t StartProgram(const CString& program, const std::vector<CString>& arguments) override {
        std::vector<CString> call{program};
        call.insert(call.end(), arguments.begin(), arguments.end());
        started_.push_back(std::move(call));
        if (startFailures_.empty()) return 0;
        const std::uint32_t code = startFailures_.front();
        startFailures_.pop_front();
        return code;
    }
    bool CanShowProperties() override { return canShowProperties_; }
    int ShowProperties(const CString& path) override {
        properties_.push_back(path);
        return canShowProperties_ ? kLaunchDone : kLaunchNoHandler;
    }

private:
    ScopedLauncher installed_;
    std::deque<int> results_;
    std::vector<CString> opened_;
    std::deque<std::uint32_t> startFailures_;
    std::vector<std::vector<CString>> started_;
    std::vector<CString> properties_;
    bool canShowProperties_ = true;
};

}  // namespace gui
