// Definitions (blocks, variables, fragments), tags and META tags collected
// while a file is read, each with its source position so that later steps
// can find the nearest entry of a name before or after a line; and the folio
// variables resolved on top of the definitions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/source_position.h"
#include "foundation/string_list.h"
#include "foundation/text_string.h"

class FC;
class Context;

enum DefinitionKind : int { kDefinitionBlock = 0, kDefinitionVariable = 1, kDefinitionFragment = 2 };

class DefinitionEntry {
public:
    int kind = kDefinitionBlock;
    TextString name;
    TextString text;  // the value of a variable
    StringList lines;  // the body lines of a block or fragment
    DefinitionScope scope;
};

// Definitions in the order they were made.  Adding needs the context's
// analysis pass; lookups compare names without regard to case.  Each
// definition is also filed under its kind, its name and the lookups its
// scope is visible to, in the order of its start, so that a lookup finds
// the nearest one before or after a line without walking the list.
class DefineList {
public:
    void Add(FC* set, int kind, const TextString& name, const SourcePosition& position, int scopeKind,
             int scopeValue, const TextString* text);
    int AppendLine(const TextString& line);
    bool FindPreviousDefinition(int kind, const TextString& name, const SourcePosition& position, int scopeValue,
                                int* outIndex, bool inclusive) const;
    bool FindNextDefinition(int kind, const TextString& name, const SourcePosition& position, int scopeValue,
                            int* outIndex, bool inclusive) const;
    // Whether any definition of the kind has the name, whatever its scope.
    bool Defines(int kind, const TextString& name) const;
    void Clear() {
        entries.clear();
        byName.clear();
    }
    int Count() const { return static_cast<int>(entries.size()); }
    DefinitionEntry* GetAt(int index) const {
        return (index >= 0 && index < Count()) ? entries[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    // Where a definition starts, and its place in the list.
    struct Start {
        int32_t unit = 0;
        int32_t line = 0;
        int32_t index = 0;
    };
    // The definitions of one kind and name whose scopes have the same
    // flags: their starts ordered by unit, line and list place (kept so as
    // they come, which is the order of reading; one that comes out of order
    // has them sorted again at the next lookup), and the entries with the
    // lowest and the highest start line in any unit (the later one of equal
    // lines), which answer a lookup from an unset position.
    struct NameStarts {
        std::vector<Start> starts;
        bool ordered = true;
        int32_t lowest = -1;
        int32_t highest = -1;
    };
    const NameStarts* StartsOf(int kind, int flags, const TextString& name) const;
    bool FindNearest(int kind, const TextString& name, const SourcePosition& position, int scopeValue, bool forward,
                     bool inclusive, int* outIndex) const;

    std::vector<std::unique_ptr<DefinitionEntry>> entries;
    // Sorting a name's starts again changes no answer, only how it is found.
    mutable std::unordered_map<std::string, NameStarts> byName;
};

// The value of a variable at a position: its nearest definition at or
// before the position, else at or after it; failing that, the folio
// variables (page numbers, templates, format codes) are built from their
// parts with fixed fallbacks.  An unresolved variable gives its own name,
// reported as a TAG ERROR, and false.
bool ResolveFolioVariable(DefineList* list, FC* set, const char* name, const SourcePosition& position,
                          TextString& out);

class TagEntry {
public:
    TextString name;
    TextString text;
    int value = 0;
    SourcePosition position;
};

// In-line tags in the order they were met.  Lookups compare names without
// regard to case; an empty name matches every tag.
class TagList {
public:
    void Add(FC* set, const TextString& name, const TextString& text, int value, const SourcePosition& position);
    bool FindNext(const TextString& name, const SourcePosition& position, int* outIndex, bool inclusive) const;
    bool FindPrevious(const TextString& name, const SourcePosition& position, int* outIndex, bool inclusive) const;
    bool FindNextAfter(const TextString& name, int index, int* outIndex) const;
    void Clear() { entries.clear(); }
    int Count() const { return static_cast<int>(entries.size()); }
    TagEntry* GetAt(int index) const {
        return (index >= 0 && index < Count()) ? entries[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<TagEntry>> entries;
};

class MetaTagEntry {
public:
    TextString name;
    TextString content;
    SourcePosition position;
};
