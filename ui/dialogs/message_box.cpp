/*
 * Implements the message-box front end: ShowMessageBox builds a CEcxMsgBox from the type word and
 * text id, returns a remembered for-all answer without showing anything when one applies, runs the
 * box through an optional set-up callback and then stores or reduces for-all answers. The other
 * functions load a caption string and pass a set-up lambda that changes the text or buttons before
 * running the box. ShowErrorMessage can run two boxes in a row under the same type, key and
 * caption.
 */
#include "ui/dialogs/message_box.h"

#include "controls/msgbox/answer_memo.h"
#include "engine/log/error_text.h"
#include "resources/captions.h"
#include "resources/message_type.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

// Any value of the button-set bits not listed here counts as one button.
int StandardButtonCount(std::uint32_t type) {
    switch (type & MB_BUTTON_SET_MASK) {
        case MB_OKCANCEL:
        case MB_YESNO:
        case MB_RETRYCANCEL:
            return 2;
        case MB_ABORTRETRYIGNORE:
        case MB_YESNOCANCEL:
            return 3;
        default:
            return 1;
    }
}

bool IsDefaultButtonAt(std::uint32_t type, int offset) {
    // Bits 8-11 hold the index of the default button. Example: MB_YESNO has 2 standard buttons, so
    // index 2 is offset 0, the first for-all button; index 1 with offset -1 is No, the last
    // standard button.
    return static_cast<int>((type >> 8) & 0xF) == StandardButtonCount(type) + offset;
}

int ShowMessageBox(const MsgBoxSetUp& setUp, void* data, gui::Window* parent, std::uint32_t textId, std::uint32_t type,
                   const char16_t* caption, const char16_t* caption2) {
    // Held around the whole call; it never enables remembering itself.
    CAnswerMemoScope scope(false);
    const std::uint32_t key = RememberKey(type, textId);
    const std::uint32_t buttonSet = type & MB_BUTTON_SET_MASK;
    const std::vector<ForAllButton> forAll = ForAllButtons(type);
    const bool answerForAll = (type & MB_ANSWER_FOR_ALL) != 0;
    const bool remembering = AnswerMemo::IsRemembering();

    // A stored value of 0 means no answer; for example a stored 4097 comes back as 1.
    if (remembering && !forAll.empty() && answerForAll) {
        if (int stored = LookupRememberedAnswer(key, buttonSet); stored != 0)
            return stored - static_cast<int>(kForAllAnswerOffset);
    }

    CEcxMsgBox box(parent);
    box.SetMsgButtons(type & MB_TYPE_MASK);
    box.SetMsgText(textId);
    box.SetHelpID(textId);
    // Null caption: the application title; one caption: CaptionFromText of it; two: both joined.
    if (!caption) {
        box.SetTitle(ApplicationTitle());
    } else if (!caption2) {
        box.SetTitle(CaptionFromText(caption));
    } else {
        box.SetTitle(JoinCaption(CString(caption), CString(caption2)));
    }
    if (!forAll.empty() && (remembering || !answerForAll)) {
        for (std::size_t i = 0; i < forAll.size(); ++i) {
            // Each for-all button is the default only when the type's default index points just
            // past the standard buttons plus its own position.
            box.AddButton(forAll[i].id, IsDefaultButtonAt(type, static_cast<int>(i)), false, forAll[i].textId);
        }
    }

    // A set-up callback is responsible for running the box; whatever it returns is taken as the
    // answer.
    int answer = setUp ? setUp(box, data) : box.DoModal();
    // Standard ids and the More id lie at or below the offset and pass untouched.
    if (answer > static_cast<int>(kForAllAnswerOffset)) {
        // Only the first for-all answer for a key and button set is kept while the scope is open;
        // later ones never overwrite it.
        if (remembering && LookupRememberedAnswer(key, buttonSet) == 0 && answerForAll)
            RememberAnswer(key, buttonSet, answer);
        // Without bit 23 the caller receives the raw for-all id, such as 4098 rather than 2.
        if (answerForAll) answer -= static_cast<int>(kForAllAnswerOffset);
    }
    return answer;
}

int ShowMessageById(gui::Window* parent, std::uint32_t textId, std::uint32_t type, std::uint32_t captionId,
                    const char16_t* caption2) {
    // A caption id of 0, or one whose string loads empty, leaves the application title as the
    // caption.
    CString caption = captionId ? LoadString(captionId) : CString();
    return ShowMessageBox(nullptr, nullptr, parent, textId, type, caption.IsEmpty() ? nullptr : caption.c_str(),
                          caption2);
}

int ShowMessageWithArgument(gui::Window* parent, std::uint32_t textId, const CString& argument, std::uint32_t type,
                            std::uint32_t captionId, const char16_t* caption2) {
    CString caption = captionId ? LoadString(captionId) : CString();
    // Captures by reference; it only runs inside ShowMessageBox, while these locals still exist,
    // and replaces the text set from textId with the formatted one.
    auto setUp = [&](CEcxMsgBox& box, void*) {
        box.FormatMsg(textId, argument);
        return box.DoModal();
    };
    return ShowMessageBox(setUp, nullptr, parent, textId, type, caption.IsEmpty() ? nullptr : caption.c_str(),
                          caption2);
}

void SetErrorText(CTcxMsgBox& box, const ErrorInfo& record) {
    std::uint32_t usedId = 0;
    CString text = FormatErrorText(record, &usedId);
    box.SetMsgText(text.c_str());
    box.SetHelpID(usedId);
}

int ShowErrorMessage(gui::Window* parent, const ErrorInfo& record, std::uint32_t type, std::uint32_t captionId,
                     const char16_t* caption2) {
    // Every error box carries the warning icon, whatever type the caller passed.
    type |= MB_ICONEXCLAMATION;
    CString caption = captionId ? LoadString(captionId) : CString();
    const char16_t* captionText = caption.IsEmpty() ? nullptr : caption.c_str();
    std::uint32_t usedId = 0;
    // Formatted here only for usedId, which becomes key and help id of both boxes; SetErrorText
    // formats the text again inside the box.
    FormatErrorText(record, &usedId);
    const bool system = record.category == ERROR_CATEGORY_SYSTEM;
    auto first = [&](CEcxMsgBox& box, void*) {
        SetErrorText(box, record);
        if (system) box.AddButton(kMoreButtonId, false, false, IDS_BUTTON_MORE);
        return box.DoModal();
    };
    int answer = ShowMessageBox(first, nullptr, parent, usedId, type, captionText, caption2);
    // The second box gets no More button, so its answer goes back to the caller as it is.
    if (!system || answer != static_cast<int>(kMoreButtonId)) return answer;
    const CString details = FormatSystemErrorDetails(record);
    auto second = [&](CEcxMsgBox& box, void*) {
        box.SetMsgText(details.c_str());
        return box.DoModal();
    };
    return ShowMessageBox(second, nullptr, parent, usedId, type, captionText, caption2);
}
