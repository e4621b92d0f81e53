// The command tables and the chain: a row shows enabled only with something to carry it out,
// a command runs only while it shows enabled, a table hands on what it does not hold, and in a
// chain the first target that knows a command decides.
#include "platform/gui/command_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kRun = 1;          // enabled while `on`, checked while `checked`
constexpr int kNotBuilt = 2;     // no handler; its state says enabled
constexpr int kRangeFirst = 10;  // 10 to 12, each carried out with its own id
constexpr int kRangeLast = 12;
constexpr int kPlain = 20;  // no state: enabled
constexpr int kUnknown = 99;

class Target : public gui::CommandRows<Target> {
public:
    explicit Target(gui::CommandTarget* next = nullptr) : next_(next) {}
    std::vector<int> ran;
    bool on = true;
    bool checked = false;

protected:
    std::span<const Row> CommandTable() const override {
        static constexpr Row table[] = {
            {kRun, [](Target& t, int id) { t.ran.push_back(id); },
             [](Target& t, gui::CmdUI& ui) {
                 ui.Enable(t.on);
                 ui.SetCheck(t.checked);
             }},
            {kNotBuilt, nullptr, [](Target&, gui::CmdUI& ui) { ui.Enable(true); }},
            {kRangeFirst, kRangeLast, [](Target& t, int id) { t.ran.push_back(id); }},
            {kPlain, [](Target& t, int id) { t.ran.push_back(id); }},
        };
        return table;
    }
    gui::CommandTarget* NextCommandTarget() const override { return next_; }

private:
    gui::CommandTarget* next_;
};

TEST(CommandRows, ARowShowsEnabledOnlyWithAHandlerAndRunsOnlyWhileEnabled) {
    struct Case {
        const char* name;
        int id;
        bool on;
        bool handled, enabled, runs;
    };
    const Case cases[] = {
        {"enabled row", kRun, true, true, true, true},
        {"disabled row", kRun, false, true, false, false},
        {"row without handler", kNotBuilt, true, true, false, false},
        {"first of a range", kRangeFirst, true, true, true, true},
        {"last of a range", kRangeLast, true, true, true, true},
        {"row without state", kPlain, true, true, true, true},
        {"unknown id", kUnknown, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target;
        target.on = c.on;
        const gui::CmdUI ui = gui::QueryCommand(target, c.id);
        EXPECT_EQ(ui.id, c.id);
        EXPECT_EQ(ui.handled, c.handled);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(target.OnCmdMsg(c.id), c.runs);
        EXPECT_EQ(target.ran, c.runs ? std::vector<int>{c.id} : std::vector<int>{});
    }
    Target target;
    target.checked = true;
    EXPECT_TRUE(gui::QueryCommand(target, kRun).checked);
    EXPECT_FALSE(gui::QueryCommand(target, kPlain).checked);
}

TEST(CommandRows, WhatTheTableDoesNotHoldGoesToTheNextTarget) {
    Target next;
    Target first(&next);
    EXPECT_FALSE(gui::QueryCommand(first, kUnknown).handled);
    first.on = false;  // the first table holds kRun: the next one is not asked
    EXPECT_FALSE(first.OnCmdMsg(kRun));
    EXPECT_TRUE(next.ran.empty());
}

TEST(CommandChain, TheFirstTargetThatKnowsACommandDecidesWhatItShowsAndWhetherItRuns) {
    Target a, b;
    a.on = false;
    // a knows kRun and shows it disabled: b, which would run it, is not asked.
    EXPECT_FALSE(gui::QueryChain({&a, &b}, kRun).enabled);
    EXPECT_FALSE(gui::RouteChain({&a, &b}, kRun));
    EXPECT_TRUE(a.ran.empty());
    EXPECT_TRUE(b.ran.empty());
    // A null target is passed over; the first that knows runs it.
    a.on = true;
    EXPECT_TRUE(gui::QueryChain({nullptr, &a, &b}, kRun).enabled);
    EXPECT_TRUE(gui::RouteChain({nullptr, &a, &b}, kRun));
    EXPECT_EQ(a.ran, std::vector<int>{kRun});
    EXPECT_TRUE(b.ran.empty());
    // Nobody knows it: disabled, and nothing runs.
    const gui::CmdUI unknown = gui::QueryChain({&a, &b}, kUnknown);
    EXPECT_FALSE(unknown.handled);
    EXPECT_FALSE(unknown.enabled);
    EXPECT_FALSE(gui::RouteChain({&a, &b}, kUnknown));
}

}  // namespace
