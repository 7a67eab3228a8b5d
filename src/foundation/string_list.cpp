/*
 * Implements StringList, which packs its texts with their NULs into blocks that grow, and
 * FrequencyTable, which counts integer values. Entries point into the blocks, so a text's bytes
 * stay put until Clear drops every block. In unique mode an add compares ASCII case aside and
 * counts a repeat instead of storing it. FrequencyTable keeps its entries ascending by value until
 * SortByCount orders them by descending count and marks the table sorted. Later adds then go at
 * the end until Clear.
 */
#include "foundation/string_list.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// StringList

namespace {

// A null C text reads as empty.
std::string_view CText(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

StringListText StringList::Keep(std::string_view text) {
    const size_t need = text.size() + 1;
    // A new block is taken when there is none or when the text and its NUL do not fit in what is
    // left. Example: a 300-byte text as the first needs 301, so the block is max(256, 301) = 301;
    // the next would be min(602, 1 MiB).
    if (store.empty() || storeRoom - storeUsed < need) {
        const size_t next = store.empty() ? kFirstStoreBlock : std::min(storeRoom * 2, kLargestStoreBlock);
        storeRoom = std::max(next, need);
        // The block's bytes start uninitialized; each text and its NUL are written before they are
        // read.
        store.push_back(std::make_unique_for_overwrite<char[]>(storeRoom));
        storeUsed = 0;
    }
    char* at = store.back().get() + storeUsed;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    // The NUL is counted, so the next text starts just after it.
    storeUsed += need;
    return StringListText{at, static_cast<int32_t>(text.size())};
}

void StringList::DropStore() {
    store.clear();
    store.shrink_to_fit();
    storeUsed = storeRoom = 0;
}

void StringList::Add(const char* text) {
    const std::string_view view = CText(text);
    // A linear scan: a repeat raises the count of the first equal entry, whose text is kept as
    // first added.
    if (!allowDuplicates) {
        for (StringListEntry& entry : entries) {
            if (EqualsIgnoringAsciiCase(entry.text.view(), view)) {
                entry.occurrences++;
                return;
            }
        }
    }
    entries.push_back(StringListEntry{Keep(view), 1});
    SetCount();
}

// No duplicate check here. A negative index inserts at the front, and an index at or past the end
// appends.
void StringList::InsertAt(int index, const char* text) {
    if (index < 0) index = 0;
    const StringListEntry entry{Keep(CText(text)), 1};
    if (index >= count)
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    SetCount();
}

void StringList::Clear() {
    entries.clear();
    entries.shrink_to_fit();
    DropStore();
    count = 0;
}

// Stable sort, ascending by text (optionally ignoring case) or by occurrence
// count.  Equal entries keep their order.
void StringList::Sort(int ignoreCase, int byOccurrences) {
    // Bytes are compared as unsigned up to each text's NUL, so of two texts with a common prefix
    // the shorter comes first (its 0 is smaller).
    auto less = [&](const StringListEntry& a, const StringListEntry& b) {
        if (byOccurrences) return a.occurrences < b.occurrences;
        const unsigned char* x = reinterpret_cast<const unsigned char*>(a.text.buffer);
        const unsigned char* y = reinterpret_cast<const unsigned char*>(b.text.buffer);
        for (;; ++x, ++y) {
            unsigned char cx = *x, cy = *y;
            if (ignoreCase) {
                cx = static_cast<unsigned char>(ToUpperAscii(static_cast<char>(cx)));
                cy = static_cast<unsigned char>(ToUpperAscii(static_cast<char>(cy)));
            }
            if (cx != cy) return cx < cy;
            // Texts equal through their NUL are not less, so stable_sort keeps their order.
            if (!cx) return false;
        }
    };
    std::stable_sort(entries.begin(), entries.end(), less);
}

void StringList::Join(TextString* out, const char* separator) const {
    out->MakeEmpty();
    for (int i = 0; i < count; ++i) {
        if (i > 0) out->Append(separator);
        const StringListText& text = entries[static_cast<size_t>(i)].text;
        // The separator goes only between entries: "a", "b" with "," gives "a,b".
        out->AppendBytes(text.buffer, text.length);
    }
}

bool StringList::Find(const TextString* text, int* index) const {
    if (index) *index = -1;
    if (!text) return false;
    // The text as a C text: up to its first NUL.
    const std::string_view wanted = CText(text->buffer);
    // A text with a NUL inside its length would be cut short by the C reading, so it never
    // matches.
    if (wanted.size() != static_cast<size_t>(text->length)) return false;
    for (int i = 0; i < count; ++i) {
        if (EqualsIgnoringAsciiCase(entries[static_cast<size_t>(i)].text.view(), wanted)) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

void StringList::AddAll(const StringList* other) {
    // Adding a list to itself is skipped; each text goes through Add, so this list's unique mode
    // applies.
    if (!other || other == this) return;
    for (int i = 0; i < other->count; ++i) Add(other->entries[static_cast<size_t>(i)].text.buffer);
}

void StringList::Assign(const StringList* other) {
    if (other == this) return;
    // The other's texts are added under this list's current duplicate mode; the copy operations
    // set that mode first.
    Clear();
    AddAll(other);
}

int StringList::Split(const TextString* text, const char* delimiter) {
    if (!text) return 1;
    // Only the first character of `delimiter` is used, a blank by default. Fields are taken from 1
    // on until GetField fails, and the result is 1 whatever happens.
    char d = (delimiter && *delimiter) ? delimiter[0] : ' ';
    TextString field;
    for (int n = 1; text->GetField(n, d, &field); ++n) Add(field.buffer);
    return 1;
}

bool StringList::RemoveAt(int index) {
    if (index < 0 || index >= count) return false;
    // The text is copied out before erase, since the entry itself goes.
    const StringListText text = entries[static_cast<size_t>(index)].text;
    entries.erase(entries.begin() + index);
    SetCount();
    // With the last entry gone, the whole store is given back.
    if (count == 0) {
        Clear();
    } else if (!store.empty() && text.buffer + text.length + 1 == store.back().get() + storeUsed) {
        // The last text kept (a list used as a stack): its room is taken again.
        storeUsed -= static_cast<size_t>(text.length) + 1;
    }
    return true;
}

const StringListEntry* StringList::GetAt(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return &entries[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// FrequencyTable

void FrequencyTable::Add(int value, const char* text) {
    // The sum and sample count grow on every add, repeats included.
    sumOfValues += value;
    samples += 1;
    for (auto& entry : entries) {
        // For a known value only its count grows; the text from its first add is kept and the
        // bounds cannot change.
        if (entry->value == value) {
            entry->occurrences++;
            return;
        }
    }
    auto entry = std::make_unique<FrequencyEntry>();
    entry->value = value;
    if (text) entry->text = std::make_unique<TextString>(text);
    // The first entry sets both bounds.
    if (count == 0) {
        smallest = largest = value;
    } else {
        if (value < smallest) smallest = value;
        if (value > largest) largest = value;
    }
    if (sortedByCount) {
        entries.push_back(std::move(entry));
    } else {
        auto at = entries.begin();
        while (at != entries.end() && (*at)->value < value) ++at;
        entries.insert(at, std::move(entry));
    }
    count = static_cast<int>(entries.size());
}

void FrequencyTable::Clear() {
    entries.clear();
    count = sumOfValues = samples = smallest = largest = 0;
    sortedByCount = 0;
}

int FrequencyTable::SumTopCounts(int n) {
    if (count == 0 || n <= 0) return 0;
    // With fewer entries than n the answer is every sample, without sorting.
    if (count < n) return samples;
    // Example: counts 3, 2, 2 and n 2 give 5.
    SortByCount();
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += entries[static_cast<size_t>(i)]->occurrences;
    return sum;
}

FrequencyEntry* FrequencyTable::GetEntry(int n) {
    // Entries are numbered from 1 here, and the call leaves the table sorted by count.
    SortByCount();
    if (n < 1 || n > count) return nullptr;
    return entries[static_cast<size_t>(n - 1)].get();
}

// Orders the entries by descending count with the exact exchange procedure
// the ranking relies on: for every i, every j, swap when count(i) > count(j).
// Ties therefore come out in a fixed, documented order (for counts 2,1,2,3,2
// on values 10..50: 40, 30, 10, 50, 20).  The procedure is quadratic, which is
// fine for the small tables of indent and column positions it ranks.
void FrequencyTable::SortByCount() {
    if (sortedByCount) return;
    size_t n = entries.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (entries[i]->occurrences > entries[j]->occurrences) std::swap(entries[i], entries[j]);
    sortedByCount = 1;
}
