// StringList: an ordered list of owned texts, optionally unique (repeated
// additions of a text, ASCII case aside, then count occurrences).  FrequencyTable: how often each integer
// value occurs, ranked by count on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_string.h"

// A text a StringList keeps: `length` bytes at `buffer`, followed by a NUL.
// The bytes stand in the list's own store, where they stay until the list
// is cleared or assigned.
struct StringListText {
    const char* buffer = "";
    int32_t length = 0;

    std::string_view view() const { return {buffer, static_cast<size_t>(length)}; }
    std::string str() const { return std::string(view()); }
};

struct StringListEntry {
    StringListText text;
    int occurrences = 1;
};

// A list may take every line a run writes (a status log of a message a
// table row, a whole output put on the clipboard): its texts are packed one
// after another into blocks that never move, rather than held one buffer
// each, so that a line costs its bytes and a small entry, not two blocks of
// the heap.
class StringList {
public:
    int count = 0;  // number of entries (kept equal to the entry array's size)
    int allowDuplicates = 1;  // 0: unique mode

    StringList() = default;
    StringList(const StringList& other) {
        AddAll(&other);
        allowDuplicates = other.allowDuplicates;
    }
    StringList& operator=(const StringList& other) {
        if (this != &other) {
            allowDuplicates = other.allowDuplicates;
            Assign(&other);
        }
        return *this;
    }

    // `text` is read up to its NUL; a null text adds an empty one.
    void Add(const char* text);
    void InsertAt(int index, const char* text);
    void Clear();
    void Sort(int ignoreCase, int byOccurrences);
    void Join(TextString* out, const char* separator) const;
    // Whether an entry holds `text` (ASCII case aside); `index` gets the first.
    bool Find(const TextString* text, int* index) const;
    void AddAll(const StringList* other);
    void Assign(const StringList* other);
    int Split(const TextString* text, const char* delimiter);
    bool RemoveAt(int index);
    // Entry `index`, or null outside the list; valid until the list changes.
    const StringListEntry* GetAt(int index) const;

    // The text of entry `index`, or null outside the list.
    const char* TextAt(int index) const {
        const StringListEntry* entry = GetAt(index);
        return entry ? entry->text.buffer : nullptr;
    }

private:
    // The first block of a list's store; each next one is twice the one
    // before, up to kLargestStoreBlock (a longer text gets a block of its
    // own size).
    static constexpr size_t kFirstStoreBlock = 256;
    static constexpr size_t kLargestStoreBlock = size_t{1} << 20;

    std::vector<StringListEntry> entries;
    std::vector<std::unique_ptr<char[]>> store;
    size_t storeUsed = 0;  // bytes taken of the last block of `store`
    size_t storeRoom = 0;  // the last block's size

    // `text` and a NUL put into the store.
    StringListText Keep(std::string_view text);
    // The store given back, every text with it.
    void DropStore();
    void SetCount() { count = static_cast<int>(entries.size()); }
};

struct FrequencyEntry {
    int value = 0;
    std::unique_ptr<TextString> text;  // optional copy of the text given with the value
    int occurrences = 1;
};

class FrequencyTable {
public:
    int count = 0;
    int sumOfValues = 0;
    int samples = 0;
    int smallest = 0;
    int largest = 0;
    int sortedByCount = 0;

    FrequencyTable() = default;
    virtual ~FrequencyTable() = default;
    FrequencyTable(const FrequencyTable&) = delete;
    FrequencyTable& operator=(const FrequencyTable&) = delete;

    void Add(int value, const char* text = nullptr);
    void Clear();
    int SumTopCounts(int n);
    FrequencyEntry* GetEntry(int n);
    void SortByCount();

    // Entry i (0-based) in the table's current order, or null.
    FrequencyEntry* EntryAt(int i) const {
        return (i >= 0 && i < count) ? entries[static_cast<size_t>(i)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<FrequencyEntry>> entries;
};
