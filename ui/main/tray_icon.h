#pragma once
// The notification-area icon as the main frame uses it: shown or hidden, its tooltip, its
// balloon messages and the double click on it. `SystemTrayIcon` is the real one over
// QSystemTrayIcon; tests give the frame a stand-in that records the calls.
//
// User-interface thread only.
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

class QSystemTrayIcon;

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // The desktop has a notification area.
    virtual bool IsAvailable() const = 0;
    // It shows balloon messages.
    virtual bool SupportsMessages() const = 0;
    virtual void Show(const QIcon& icon) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void SetToolTip(const QString& text) = 0;
    // An empty text takes the shown balloon away.
    virtual void ShowMessage(const QString& title, const QString& text, int milliseconds) = 0;

    // Called on a double click on the icon.
    void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }

protected:
    void DoubleClicked() {
        if (doubleClick_) doubleClick_();
    }

private:
    std::function<void()> doubleClick_;
};

class SystemTrayIcon final : public TrayIcon {
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;
    bool IsAvailable() const override;
    bool SupportsMessages() const override;
    void Show(const QIcon& icon) override;
    void Hide() override;
    bool IsShown() const override;
    void SetToolTip(const QString& text) override;
    void ShowMessage(const QString& title, const QString& text, int milliseconds) override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};
