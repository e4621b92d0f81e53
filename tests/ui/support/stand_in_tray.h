#pragma once
// A notification area for the main frame's tests: it records what the frame does with the
// icon (shown, tooltip, balloons) and says whether it exists and shows messages as told.
#include <QString>
#include <vector>

#include "ui/main/tray_icon.h"

class StandInTray final : public TrayIcon {
public:
    struct State {
        bool available = true;
        bool messages = true;
        bool shown = false;
        QString toolTip;
        // Every balloon asked for: title, text, milliseconds (an empty text takes one away).
        struct Balloon {
            QString title, text;
            int milliseconds = 0;
        };
        std::vector<Balloon> balloons;
    };
    // The state lives outside, so a test still reads it once the frame owns the icon.
    explicit StandInTray(State& state) : state_(state) {}

    bool IsAvailable() const override { return state_.available; }
    bool SupportsMessages() const override { return state_.messages; }
    void Show(const QIcon&) override { state_.shown = true; }
    void Hide() override { state_.shown = false; }
    bool IsShown() const override { return state_.shown; }
    void SetToolTip(const QString& text) override { state_.toolTip = text; }
    void ShowMessage(const QString& title, const QString& text, int milliseconds) override {
        state_.balloons.push_back({title, text, milliseconds});
    }
    // As the desktop does on a double click.
    void DoubleClick() { DoubleClicked(); }

private:
    State& state_;
};
