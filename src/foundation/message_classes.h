// The classes of a message: the word at the head of its text that says what
// it is, and by which the message-class filters (foundation/message_reporter.h)
// hold it back.  A message is reported with its class, and the class word is
// written in one place: here.  Each word stays as the messages have always
// carried it, the two older forms with a space before the colon included.
#pragma once

#include <array>
#include <cstddef>

#include "foundation/text_string.h"

enum class MessageClass {
    kError,  // "ERROR: "
    kWarning,  // "WARNING: "
    kInfo,  // "INFO: "
    kPolicy,  // "POLICY: "
    kTagError,  // "TAG ERROR: "
    kProgramError,  // "PROGRAM ERROR: "
    kProgramErrorSpaced,  // "PROGRAM ERROR : "
    kUnsupportedCase,  // "UNSUPPORTED CASE: "
    kUnsupportedCaseSpaced,  // "UNSUPPORTED CASE : "
    kUrl,  // "URL: "
};

inline constexpr std::array<const char*, 10> kMessageClassWords = {
    "ERROR: ",
    "WARNING: ",
    "INFO: ",
    "POLICY: ",
    "TAG ERROR: ",
    "PROGRAM ERROR: ",
    "PROGRAM ERROR : ",
    "UNSUPPORTED CASE: ",
    "UNSUPPORTED CASE : ",
    "URL: ",
};

// The word a message of the class begins with, its colon and space included.
constexpr const char* MessageClassWord(MessageClass kind) {
    return kMessageClassWords[static_cast<std::size_t>(kind)];
}

// The text of a message of the class: its class word, then `text`.
TextString ClassedMessage(MessageClass kind, const char* text);
