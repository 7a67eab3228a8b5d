// The messages of a block: collected while the block is analysed and
// written, each a further line of one message, and reported together when
// the block is written, or at once when they grow past kHeldBytes (a block
// with a message on every line, such as an unknown tag in every cell, would
// otherwise hold several times its own size in messages).
#pragma once

#include <string_view>

#include "foundation/text_string.h"

class FC;

class BlockMessages {
public:
    static constexpr int kHeldBytes = 64 << 10;

    // Messages are reported through `policies` (null: none are held).
    explicit BlockMessages(FC* policies) : policies_(policies) {}

    // Holds a message of `level`; the block's message takes the highest
    // level of its lines.
    void Add(std::string_view text, int level) {
        if (level > level_) level_ = level;
        Hold(text);
    }
    // Holds a text as a further line of the block's message, at the level
    // held so far.
    void Hold(std::string_view text);
    // Reports what is held as one message, at the highest level held, with
    // no line current, and starts afresh for the next block.
    void ReportAtBlockEnd();

    // What is held, and its level.
    std::string_view Text() const { return text_.view(); }
    int Level() const { return level_; }
    bool Empty() const { return text_.IsEmpty(); }
    // Drops what is held (a trial whose messages are not the block's).
    void Clear() { text_.MakeEmpty(); }

private:
    // Reports what is held as one message at `level`, and empties it.
    void Report(int level);

    FC* policies_;
    TextString text_;
    int level_ = 0;
    bool reportedEarly_ = false;  // some of the block's messages have been reported
};
