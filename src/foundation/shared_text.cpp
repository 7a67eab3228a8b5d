/*
 * Holds the slower paths of SharedText, which move a text between its own TextString and a shared
 * buffer, whole or as a part. MakeShared and ShareWith put equal long texts into one buffer.
 * SharedWhole, Unshare and AssignUnshared take a text back into `own`. Each of these leaves
 * partStart 0 and partLength -1, so the text counts as whole afterwards.
 */
#include "foundation/shared_text.h"

#include <cstring>
#include <utility>

SharedText& SharedText::operator=(const char* text) {
    // A null C text is assigned as an empty text.
    Assign(text ? std::string_view(text) : std::string_view());
    return *this;
}

const TextString& SharedText::SharedWhole() const {
    if (IsWhole()) return *shared;
    own.AssignChars(shared->buffer + partStart, partLength);
    shared.reset();
    partStart = 0;
    partLength = -1;
    return own;
}

void SharedText::MakeShared() const {
    if (shared) return;
    shared = std::make_shared<TextString>(std::move(own));
    partStart = 0;
    partLength = -1;
}

void SharedText::Unshare() {
    // When this text is the only holder of the buffer and uses all of it, the buffer is moved
    // rather than copied.
    if (shared.use_count() == 1 && IsWhole()) {
        own = std::move(*shared);
    } else {
        const std::string_view text = View();
        own.AssignChars(text.data(), static_cast<int>(text.size()));
    }
    shared.reset();
    partStart = 0;
    partLength = -1;
}

void SharedText::DropOwnRoom() {
    // A room of kShareFrom (16384) bytes or more is freed so that a long line is not held twice; a
    // smaller room is kept for the next short text.
    if (own.capacity >= kShareFrom)
        own = TextString();
    else
        own.MakeEmpty();
}

void SharedText::AssignUnshared(std::string_view text) {
    // The text may lie in the shared buffer: it is copied before that is let go.
    own.AssignChars(text.data(), static_cast<int>(text.size()));
    shared.reset();
    partStart = 0;
    partLength = -1;
}

void SharedText::ShareWith(const SharedText& other, int start, int n) {
    other.MakeShared();
    // These are read only after MakeShared, because that call resets the other text's part fields
    // when it moves `own` into a buffer.
    const int otherStart = other.partStart, otherLength = other.partLength;
    shared = other.shared;
    if (n < 0) {
        partStart = otherStart;
        partLength = otherLength;
    } else {
        // A part of a part counts from the other's start: other at 100 with start 10 gives 110.
        partStart = otherStart + start;
        partLength = n;
    }
    DropOwnRoom();
}

SharedText& SharedText::AssignSlowly(const SharedText& other) {
    if (this == &other) return *this;
    if (other.Length() < kShareFrom)
        Assign(other.View());
    else
        ShareWith(other, 0, -1);
    return *this;
}

void SharedText::AssignSharingBufferSlowly(TextString& text, const SharedText& other) {
    const std::string_view theirs = other.View();
    // Equal length and equal bytes: the other text's buffer is shared, and `text` keeps its own.
    if (theirs.size() == static_cast<size_t>(text.length) &&
        (theirs.data() == text.buffer || std::memcmp(theirs.data(), text.buffer, theirs.size()) == 0)) {
        ShareWith(other, 0, -1);
        return;
    }
    auto buffer = std::make_shared<TextString>();
    buffer->ShareBufferOf(text);
    shared = std::move(buffer);
    partStart = 0;
    partLength = -1;
    DropOwnRoom();
}

void SharedText::AssignPartSlowly(std::string_view whole, int start, int n, const SharedText& other) {
    if (n >= kShareFrom) {
        const std::string_view theirs = other.View();
        if (theirs.size() == whole.size() &&
            (theirs.data() == whole.data() || std::memcmp(theirs.data(), whole.data(), whole.size()) == 0)) {
            // A part that covers all of `whole` (start 0, n its size) is shared as a whole text
            // (-1), not as a part.
            const bool all = start == 0 && static_cast<size_t>(n) == whole.size();
            ShareWith(other, start, all ? -1 : n);
            return;
        }
    }
    // Short texts, and texts that differ from the other's, are copied.
    Assign(whole.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}
