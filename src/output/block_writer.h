// The block writers, one per output format (html_block_writer.cpp,
// rtf_block_writer.cpp): the blocks of a file that are not tables (code
// samples, pre-formatted text and diagrams, ordinary text, text blocks,
// mail headers, definition lists, inverse pyramids), written from their
// records (block_records.h) through the format's document.  The engine
// converts each line's text and hands it over; the writer makes the
// markup around it.
#pragma once

#include <memory>
#include <string_view>

#include "foundation/text_string.h"
#include "output/block_records.h"

class FC;
class OutputDocument;

class BlockWriter {
public:
    BlockWriter(FC* policies, OutputDocument* document) : policies_(policies), document_(document) {}
    virtual ~BlockWriter() = default;
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block's start and end: its framing, its paragraph or its group.
    virtual void StartBlock(const BlockRecord& block) = 0;
    virtual void EndBlock(const BlockRecord& block) = 0;
    // One line of the block, its text converted for output.
    virtual void WriteLine(const BlockRecord& block, std::string_view text) = 0;
    // A line of the block that holds nothing to write (a text block's line
    // without a second cell).
    virtual void WriteEmptyLine(const BlockRecord& block) = 0;
    // A rule of a block of ordinary text; false when the format draws no
    // such rule (a drawn rule is then written as the line it is).
    virtual bool WriteRule(const BlockRecord& block, const BlockRule& rule) = 0;
    // A row of a definition list: its term and its definition.
    virtual void WriteDefinition(const BlockRecord& block, std::string_view term, std::string_view definition) = 0;
    // A mail header, whole.
    virtual void WriteMailHeader(const BlockRecord& block, const MailHeaderRecord& header) = 0;

protected:
    void Write(std::string_view text);
    FC* Policies() const { return policies_; }
    OutputDocument* Document() const { return document_; }

private:
    FC* policies_;
    OutputDocument* document_;
    TextString line_;  // Write's
};

class HtmlBlockWriter final : public BlockWriter {
public:
    using BlockWriter::BlockWriter;
    void StartBlock(const BlockRecord& block) override;
    void EndBlock(const BlockRecord& block) override;
    void WriteLine(const BlockRecord& block, std::string_view text) override;
    void WriteEmptyLine(const BlockRecord& block) override;
    bool WriteRule(const BlockRecord& block, const BlockRule& rule) override;
    void WriteDefinition(const BlockRecord&, std::string_view, std::string_view) override {}
    void WriteMailHeader(const BlockRecord& block, const MailHeaderRecord& header) override;
};

class RtfBlockWriter final : public BlockWriter {
public:
    using BlockWriter::BlockWriter;
    void StartBlock(const BlockRecord& block) override;
    void EndBlock(const BlockRecord& block) override;
    void WriteLine(const BlockRecord& block, std::string_view text) override;
    void WriteEmptyLine(const BlockRecord& block) override;
    bool WriteRule(const BlockRecord& block, const BlockRule& rule) override;
    void WriteDefinition(const BlockRecord& block, std::string_view term, std::string_view definition) override;
    void WriteMailHeader(const BlockRecord& block, const MailHeaderRecord& header) override;

private:
    // The paragraph start of `style` for the block.
    TextString StyleStart(const BlockRecord& block, int style);
};

// Sets a comment of a line of code ("//" up to the line's end, unless the
// line holds an address such as "http://") in bold italics, in RTF's
// control words or in HTML's tags.
void HighlightCodeComment(FC* set, TextString& text, bool rtf);

// The block writer of a format (an output format code) over `document`.
std::shared_ptr<BlockWriter> MakeBlockWriter(int format, FC* policies, OutputDocument* document);
