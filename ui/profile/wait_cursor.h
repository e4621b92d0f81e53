#pragma once
// CWaitCursor: the wait cursor over the whole application for the scope's life (nested scopes
// stack). Without an application object (a grid measured by a benchmark) it does nothing.
// User-interface thread only.
#include <QGuiApplication>

class CWaitCursor {
public:
    CWaitCursor() : on_(qApp != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool on_;
};
