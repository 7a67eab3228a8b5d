/*
 * Checks that ClassedMessage puts the class word of a MessageClass in front of a text, and that
 * MessageReporter's prefix filters know those words. The first test pairs each class with its full
 * message, including the spaced variants, an empty text and a null text. The second test checks
 * which classes a default reporter holds back, and that no class is held back once every filter is
 * off.
 */
#include "foundation/message_classes.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/message_reporter.h"

namespace {

TEST(MessageClasses, AMessageBeginsWithItsClassWord) {
    const struct {
        MessageClass kind;
        const char* text;
        const char* message;
    } cases[] = {
        {MessageClass::kError, "Can't open file", "ERROR: Can't open file"},
        {MessageClass::kWarning, "Overlapping emphasis discarded", "WARNING: Overlapping emphasis discarded"},
        {MessageClass::kInfo, "x", "INFO: x"},
        {MessageClass::kPolicy, "Changed - a", "POLICY: Changed - a"},
        {MessageClass::kTagError, "", "TAG ERROR: "},
        {MessageClass::kProgramError, "File not open", "PROGRAM ERROR: File not open"},
        {MessageClass::kProgramErrorSpaced, "No HTMLFile", "PROGRAM ERROR : No HTMLFile"},
        {MessageClass::kUnsupportedCase, "Output Format", "UNSUPPORTED CASE: Output Format"},
        {MessageClass::kUnsupportedCaseSpaced, "Valid Policy Type", "UNSUPPORTED CASE : Valid Policy Type"},
        {MessageClass::kUrl, "www.example.com", "URL: www.example.com"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassedMessage(c.kind, c.text).str(), c.message);
        // rfind with a start of 0 can only match at position 0, so a result of 0 means the message
        // begins with the class word MessageClassWord gives.
        EXPECT_EQ(std::string(c.message).rfind(MessageClassWord(c.kind), 0), 0u) << c.message;
    }
    // A null text adds nothing, leaving only the class word and its colon and blank.
    EXPECT_EQ(ClassedMessage(MessageClass::kInfo, nullptr).str(), "INFO: ");
}

// The filters of the reporter know a message by its class word: each class
// a filter holds back is held back, whatever its text.
TEST(MessageClasses, TheClassFiltersKnowTheClassWords) {
    const struct {
        MessageClass kind;
        bool filtered;
    } cases[] = {
        {MessageClass::kUrl, true},      {MessageClass::kInfo, true},
        {MessageClass::kWarning, true},  {MessageClass::kProgramError, true},
        {MessageClass::kTagError, true}, {MessageClass::kError, false},
        {MessageClass::kPolicy, false},  {MessageClass::kUnsupportedCase, false},
    };
    // A fresh reporter holds back these five classes. ERROR, POLICY and UNSUPPORTED CASE have no
    // filter of their own, so "ERROR" is not matched even though "PROGRAM ERROR" and "TAG ERROR"
    // are.
    MessageReporter reporter;
    for (const auto& c : cases)
        EXPECT_EQ(reporter.IsSuppressedByPrefix(ClassedMessage(c.kind, "some text")) != 0, c.filtered)
            << MessageClassWord(c.kind);
    // The arguments run display, URL, INFO, WARNING, PROGRAM ERROR, TAG ERROR, so this keeps
    // display on and turns all five class filters off.
    reporter.SetFilters(1, 0, 0, 0, 0, 0);
    for (const auto& c : cases)
        EXPECT_EQ(reporter.IsSuppressedByPrefix(ClassedMessage(c.kind, "some text")), 0) << MessageClassWord(c.kind);
}

}  // namespace
