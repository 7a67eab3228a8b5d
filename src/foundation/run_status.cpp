/*
 * Marks the run as failed once a message is noted whose text, after leading blanks and tabs,
 * begins with the error or program-error class word; TheRunStatus gives the one shared instance.
 */
#include "foundation/run_status.h"

#include "foundation/message_classes.h"

bool RunStatus::IsErrorMessage(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    return text.starts_with(MessageClassWord(MessageClass::kError)) ||
           text.starts_with(MessageClassWord(MessageClass::kProgramError));
}

void RunStatus::NoteMessage(std::string_view text) {
    if (IsErrorMessage(text)) failed_ = true;
}

RunStatus& TheRunStatus() {
    static RunStatus status;
    return status;
}
