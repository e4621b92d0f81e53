// The main frame's status panes, its bar state and its placement.
#include <QByteArray>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/command_line.h"
#include "app/message_inserts.h"
#include "app/registry_profile.h"
#include "controls/sizing_bar/sizing_control_bar.h"
#include "controls/window_pos_settings.h"
#include "platform/core/settings_store.h"
#include "platform/core/win_error.h"
#include "platform/gui/qt_convert.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/main/log_ctrl_bar.h"
#include "ui/main/main_frame.h"
#include "ui/main/mdi_client.h"
#include "ui/project/proj_ctrl_bar.h"

namespace {

// Bar state is kept in one section as three pieces: each sizing bar's own values, the joined bar
// names and the main window's saved state.
constexpr char16_t kBarStateSection[] = u"BarState";
constexpr char16_t kBarNamesValue[] = u"Bars";
constexpr char16_t kBarStateValue[] = u"State";
constexpr char16_t kPlacementSection[] = u"Appearance\\MainWnd";
// Room around a pane's text: its border and the gap the status bar keeps.
constexpr int kPanePadding = 8;

}  // namespace

// Must run before SetPane, ClearPane or BarNames, which use statusBar_ and panes_ without checks.
// Each label sits at its Pane index; the message pane stretches on the left, and the others are
// permanent widgets on the right.
void CMainFrame::CreateStatusBar() {
    statusBar_ = new QStatusBar(main_);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    main_->setStatusBar(statusBar_);
    for (int pane = 0; pane < kPaneCount; ++pane) {
        auto* label = new QLabel(statusBar_);
        label->setObjectName(QStringLiteral("Pane%1").arg(pane));
        panes_[static_cast<std::size_t>(pane)] = label;
        if (pane == kPaneMessage) {
            statusBar_->addWidget(label, 1);
        } else {
            label->setAlignment(Qt::AlignCenter);
            statusBar_->addPermanentWidget(label);
            // Only the other panes start cleared, taking no room until SetPane fills them; the
            // message pane keeps its default frame.
            ClearPane(static_cast<Pane>(pane));
        }
    }
}

void CMainFrame::SetPane(Pane pane, const CString& text) {
    QLabel* label = panes_[static_cast<std::size_t>(pane)];
    const QString qtext = gui::ToQString(text);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A text 60 pixels wide gives a fixed width of 68, and the width follows every new text, wider
    // or narrower.
    label->setFixedWidth(QFontMetrics(statusBar_->font()).horizontalAdvance(qtext) + kPanePadding);
    label->setText(qtext);
    label->setVisible(true);
}

void CMainFrame::ClearPane(Pane pane) {
    // No border and no width: the pane takes no room.
    QLabel* label = panes_[static_cast<std::size_t>(pane)];
    label->setFrameStyle(QFrame::NoFrame);
    label->setFixedWidth(0);
    label->clear();
    label->setVisible(false);
}

void CMainFrame::SetAutoSyncPane(bool on) {
    if (on)
        SetPane(kPaneAutoSync, LoadString(IDS_PANE_AUTOSYNC));
    else
        ClearPane(kPaneAutoSync);
}

// Counts come only from an active child whose widget is a CDocView and whose GetCounts succeeds;
// otherwise the three count panes are cleared. The auto-sync pane is left as it is.
void CMainFrame::UpdateStatusPanes() {
    ViewCounts counts;
    bool have = false;
    if (QMdiSubWindow* child = ActiveChild()) {
        // A profile window's widget is its view.
        if (const auto* view = dynamic_cast<const CDocView*>(child->widget())) have = view->GetCounts(counts);
    }
    if (!have) {
        ClearPane(kPaneLeft);
        ClearPane(kPaneRight);
        ClearPane(kPaneSelected);
        return;
    }
    SetPane(kPaneLeft, FormatMessageFromResource(IDS_PANE_LEFT_COUNTS, {counts.leftFolders, counts.leftFiles}));
    SetPane(kPaneRight, FormatMessageFromResource(IDS_PANE_RIGHT_COUNTS, {counts.rightFolders, counts.rightFiles}));
    SetPane(kPaneSelected, FormatMessageFromResource(IDS_PANE_SELECTED, {counts.selected}));
}

// The order (toolbars as stored, then project, log and status bar) is part of the saved state:
// reordering toolbars_ or renaming any object makes LoadBarState ignore what was saved.
std::vector<CString> CMainFrame::BarNames() const {
    std::vector<CString> names;
    for (QToolBar* bar : toolbars_) names.push_back(gui::FromQString(bar->objectName()));
    names.push_back(gui::FromQString(projectBar_->objectName()));
    names.push_back(gui::FromQString(logBar_->objectName()));
    names.push_back(gui::FromQString(statusBar_->objectName()));
    return names;
}

namespace {

// {"A", "B"} gives "A,B" with no comma at either end; no names give an empty text.
CString JoinNames(const std::vector<CString>& names) {
    CString text;
    for (const CString& name : names) {
        if (!text.IsEmpty()) text += u',';
        text += name;
    }
    return text;
}

}  // namespace

// No settings, or a read-only store, counts as success. Each step runs only if all before it
// succeeded, and Commit is the last.
bool CMainFrame::SaveBarState() {
    if (!settings_ || settings_->Store().IsReadOnly()) return true;
    // One change: a store another program keeps busy costs one wait, not one a value.
    plat::SettingsStore::Transaction transaction(settings_->Store());
    bool ok = transaction.IsActive();
    ok = ok && projectBar_->SaveState(*settings_, kBarStateSection);
    ok = ok && logBar_->SaveState(*settings_, kBarStateSection);
    ok = ok && settings_->WriteProfileString(kBarStateSection, kBarNamesValue, JoinNames(BarNames()).view());
    const QByteArray state = main_->saveState();
    ok = ok && settings_->WriteProfileBinary(kBarStateSection, kBarStateValue, state.constData(),
                                             static_cast<std::size_t>(state.size()));
    ok = ok && transaction.Commit();
    // GetLastError is read right after the first failing step, so it reports that step; a success
    // resets the error to 0.
    layoutSaveError_ = ok ? 0 : GetLastError();
    return ok;
}

// Fails silently: with a missing binary value, the sizing bars are not loaded either, so their
// state and the window's never come from different saves.
void CMainFrame::LoadBarState() {
    if (!settings_) return;
    // Only a state that names exactly the bars of this window: another set of bars (an
    // older or newer program, garbage) keeps the first layout.
    if (settings_->GetProfileString(kBarStateSection, kBarNamesValue) != JoinNames(BarNames())) return;
    std::vector<std::uint8_t> bytes;
    if (!settings_->GetProfileBinary(kBarStateSection, kBarStateValue, bytes)) return;
    projectBar_->LoadState(*settings_, kBarStateSection);
    logBar_->LoadState(*settings_, kBarStateSection);
    // Whether the bytes fit is left to restoreState; its result is not checked.
    main_->restoreState(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

bool CMainFrame::SavePlacement() {
    if (!settings_ || settings_->Store().IsReadOnly()) return true;
    const bool ok = SaveWindowPos(*this, *settings_, kPlacementSection);
    // Only a failure writes the error, so a success here keeps an error left by SaveBarState.
    if (!ok) layoutSaveError_ = GetLastError();
    return ok;
}

void CMainFrame::ShowWithPlacement(int showCommand) {
    // A placement is fitted onto a screen there is now (a screen taken away would leave the
    // window where nobody can reach it); without one the window takes a middle place.
    if (!settings_ || !RestoreWindowPos(*this, *settings_, kPlacementSection)) {
        // Without a primary screen, a 1024×768 area at the origin is assumed.
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                              : QRect(0, 0, 1024, 768);
        // A 1920×1040 area gives 1000×720 at (460, 160); an 800×600 area gives the whole area.
        const QSize size(std::min(1000, screen.width()), std::min(720, screen.height()));
        setGeometry(
            QRect(screen.topLeft() + QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
                  size));
    }
    // Hide leaves the window unshown, the four minimise commands minimise it, maximise maximises
    // it, and any other command shows it normally.
    switch (showCommand) {
        case SW_HIDE:
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            showMaximized();
            break;
        default:
            show();
            break;
    }
}
