/*
 * Shows the progress of one database scan that ProgressDialog runs on a worker thread.
 * OnInitDialog sets up the controls and checks both roots, trying to connect a network share when
 * a root is not found, and then starts the worker. RunWorker scans the database and counts the
 * plan's statistics. OnProgress receives the watcher's events and swaps the animation for the bar
 * from the third phase begin to its end. OnQuestion answers the worker's cancel confirmations and
 * errors, and switches to the cleaning display once a cancel or an abort is confirmed. comparing_
 * and begins_ are the state these methods share.
 */
#include "ui/progress/scan_tree_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/network_share.h"
#include "controls/msgbox/answer_memo.h"
#include "controls/text_progress_ctrl.h"
#include "engine/log/logger.h"
#include "engine/path_helpers.h"
#include "engine/sync_database.h"
#include "platform/gui/animation_control.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/captions.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr int kIdAnimation = 1005;
constexpr int kIdText = 1006;
constexpr int kIdBatchLine = 1053;
constexpr int kIdBar = 1054;
constexpr std::uint32_t kScanAnimation = 134;
constexpr std::uint32_t kCleanAnimation = 137;
constexpr int kCleanFrame = 4;
constexpr std::uint32_t kErrorBoxType = 0x5800002;  // abort/retry/ignore with "for all" buttons

}  // namespace

// titleId_ serves as the window caption and as the title of the cancel box in OnQuestion, so both
// name the binary scan or the directory scan alike.
CScanTreeDlg::CScanTreeDlg(gui::Window* parent, CSyncDataBase& database, Proxy* selection, bool binaryComparison,
                           const CString& documentTitle, const BatchPosition* batch)
    : ProgressDialog<gui::Dialog>(parent, IDD),
      database_(database),
      selection_(selection),
      documentTitle_(documentTitle),
      batch_(batch),
      binary_(binaryComparison),
      titleId_(binaryComparison ? IDS_BINARY_SCAN : IDS_SCAN_DIRECTORIES) {}

CLogger* CScanTreeDlg::Logger() const { return database_.GetLogger(); }

bool CScanTreeDlg::OnInitDialog() {
    bar_ = dynamic_cast<CTextProgressCtrl*>(GetDlgItem(kIdBar));
    text_ = qobject_cast<QLabel*>(GetDlgItem(kIdText));
    batchLine_ = qobject_cast<QLabel*>(GetDlgItem(kIdBatchLine));
    cancel_ = qobject_cast<QPushButton*>(GetDlgItem(gui::IDCANCEL));
    animation_ = dynamic_cast<gui::AnimationControl*>(GetDlgItem(kIdAnimation));

    setWindowIcon(gui::LoadResourceIcon(178));
    const CString caption = JoinCaptionIdText(titleId_, documentTitle_);
    setWindowTitle(gui::ToQString(caption));
    RegisterTrayTip(caption);

    // Every control may be missing from the template, so each use below is guarded; the bar gets a
    // fixed range and OnProgress places it with BarPosition.
    if (bar_) bar_->SetRange32(0, 65535);
    if (text_) text_->setText(gui::ToQString(LoadString(IDS_SCANNING)));
    if (animation_ && animation_->Open(kScanAnimation)) animation_->Play(0, -1, -1);
    if (batchLine_) batchLine_->setText(gui::ToQString(BatchLineText(batch_)));

    // Roots the test does not find are left to the scan, which reports them; only a
    // connection attempt the user cancelled ends the dialog before it scans.
    for (const CString* root : {&database_.leftRoot, &database_.rightRoot}) {
        // A fresh ErrorInfo for each root keeps the first root's failure out of the second root's
        // test and connection attempt.
        ErrorInfo error;
        if (IsExistingDirectory(database_.GetFileSystem(), *root, &error)) continue;
        if (!ConnectNetworkShare(error, *root) && error.category == ERROR_CATEGORY_CANCELLED) {
            if (CLogger* logger = Logger()) logger->LogRecord(error);
            // StartWorker is never reached on this path, so the worker never touches the database;
            // result_ is set before EndDialog so the caller sees a cancel.
            result_ = RUN_CANCELLED;
            EndDialog(gui::IDCANCEL);
            return true;
        }
    }
    StartWorker();
    return true;
}

// Runs on the worker; the memo scope lasts for the whole scan.
RunResult CScanTreeDlg::RunWorker() {
    CAnswerMemoScope scope(binary_);
    const auto result = static_cast<RunResult>(database_.Scan(selection_, &watcher_, binary_));
    // Only a valid scan is counted, so a failed or cancelled one leaves statistics_ as it was
    // constructed.
    if (database_.scanValid) statistics_.Compute(database_);
    return result;
}

// The bar and the animation take turns in the same place: showing the animation hides the bar and
// restarts the scan animation from its first frame, hiding it stops it.
void CScanTreeDlg::ShowAnimation(bool show) {
    if (bar_) bar_->setVisible(!show);
    if (!animation_) return;
    animation_->setVisible(show);
    if (show) {
        animation_->Open(kScanAnimation);
        animation_->Play(0, -1, -1);
    } else {
        animation_->Stop();
    }
}

void CScanTreeDlg::OnProgress(std::uint32_t event, std::uintptr_t) {
    switch (event) {
        case WATCHER_EVENT_BEGIN:
            // begins_ counts every begin event and only the third one starts the comparison
            // display: the first two keep the animation, the third resets the bar to 0 and hides
            // the animation. Later begins push begins_ past 3 and change nothing.
            if (++begins_ == 3) {
                comparing_ = true;
                if (text_) text_->setText(gui::ToQString(LoadString(IDS_COMPARING_CONTENTS)));
                if (bar_) bar_->SetPos(0);
                ShowAnimation(false);
            }
            break;
        case WATCHER_EVENT_END:
            if (begins_ == 3 && comparing_) {
                comparing_ = false;
                ShowAnimation(true);
            }
            break;
        case WATCHER_EVENT_TICK:
            // Ticks move the bar only while the comparison runs; before it and after ShowCleaning
            // the bar is hidden.
            if (comparing_ && bar_) {
                WatcherProgress progress;
                watcher_.GetProgress().Snapshot(progress);
                bar_->SetPos(BarPosition(progress.overallDone, progress.overallTotal));
            }
            break;
        default:
            break;
    }
}

void CScanTreeDlg::ShowCleaning() {
    if (text_) text_->setText(gui::ToQString(LoadString(IDS_CLEANING_DATABASE)));
    if (cancel_) cancel_->setVisible(false);
    if (bar_) bar_->setVisible(false);
    // Clearing comparing_ keeps later end and tick events from showing the bar again or restarting
    // the scan animation over the cleaning display.
    comparing_ = false;
    if (animation_) {
        animation_->setVisible(true);
        if (animation_->Open(kCleanAnimation)) animation_->Play(kCleanFrame, kCleanFrame, 1);
    }
}

int CScanTreeDlg::OnQuestion(const ErrorInfo& question) {
    // The animation stands still while a box is open and starts again from its first frame.
    const bool animated = !comparing_ && animation_ && animation_->IsPlaying();
    if (animated) animation_->Stop();
    int answer = WATCHER_ANSWER_NONE;
    bool cleaning = false;
    if (question.category == ERROR_CATEGORY_CANCELLED) {
        const int id = ShowMessageById(this, IDS_SCAN_STILL_RUNNING, MB_YESNO | MB_ICONEXCLAMATION, titleId_,
                                       documentTitle_.c_str());
        if (id == gui::IDYES) {
            answer = WATCHER_ANSWER_YES;
            cleaning = true;
        }
    } else if (GetApp().AnswersErrorsUnattended()) {
        answer = WATCHER_ANSWER_IGNORE;
    } else {
        switch (ShowErrorMessage(this, question, kErrorBoxType, IDS_BINARY_FILE_COMPARISON, documentTitle_.c_str())) {
            case gui::IDABORT:
                answer = WATCHER_ANSWER_ABORT;
                cleaning = true;
                break;
            case gui::IDRETRY:
                answer = WATCHER_ANSWER_RETRY;
                break;
            case gui::IDIGNORE:
                answer = WATCHER_ANSWER_IGNORE;
                break;
            // Any other button leaves WATCHER_ANSWER_NONE.
            default:
                break;
        }
    }
    // A confirmed cancel or abort shows the cleaning display instead of restarting the animation.
    if (cleaning) {
        ShowCleaning();
    } else if (animated) {
        animation_->Play(0, -1, -1);
    }
    return answer;
}
