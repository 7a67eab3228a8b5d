/*
 * Checks StringList and FrequencyTable through their public calls. For StringList, it covers
 * adding in unique and duplicate modes, joining, splitting, sorting, removing, inserting and
 * finding. It also checks that texts stay whole and in place through large floods, copies and
 * clears. For FrequencyTable, it covers the totals and value order kept while adding, and the
 * ranking order after SortByCount.
 */
#include "foundation/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Texts(const StringList& list) {
    std::vector<std::string> out;
    // Collects the text of each entry from 0 to count-1, so that a whole list can be compared with
    // one EXPECT_EQ.
    for (int i = 0; i < list.count; ++i) out.push_back(list.GetAt(i)->text.str());
    return out;
}
}  // namespace

TEST(StringList, UniqueModeCountsOccurrences) {
    StringList unique;
    unique.allowDuplicates = 0;
    // With duplicates off, "ABC" is merged into the first spelling "abc", so one entry remains and
    // it counts all three adds.
    for (const char* t : {"abc", "ABC", "abc"}) unique.Add(t);
    ASSERT_EQ(unique.count, 1);
    EXPECT_EQ(unique.GetAt(0)->text.str(), "abc");
    EXPECT_EQ(unique.GetAt(0)->occurrences, 3);
    StringList all;
    // A fresh list keeps duplicates, so all three adds stay as separate entries.
    for (const char* t : {"abc", "ABC", "abc"}) all.Add(t);
    EXPECT_EQ(all.count, 3);
}

TEST(StringList, JoinSplitSortRemove) {
    StringList list;
    TextString out("junk");
    // Joining an empty list replaces the earlier "junk" with empty text instead of leaving it.
    list.Join(&out, ", ");
    EXPECT_EQ(out.str(), "");
    for (const char* t : {"a", "b", "c"}) list.Add(t);
    list.Join(&out, ", ");
    EXPECT_EQ(out.str(), "a, b, c");

    StringList sorted;
    for (const char* t : {"b", "A", "a"}) sorted.Add(t);
    sorted.Sort(1, 0);
    EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"A", "a", "b"}));
    // For this input, both argument sets give the same order, with "A" before "a".
    sorted.Sort(0, 0);
    EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"A", "a", "b"}));

    StringList split;
    TextString csv("x,y,,z");
    // The empty field between the two commas is kept as an empty entry.
    split.Split(&csv, ",");
    EXPECT_EQ(Texts(split), (std::vector<std::string>{"x", "y", "", "z"}));
    StringList split2;
    TextString trailing("x,");
    // A trailing separator adds no empty last entry.
    split2.Split(&trailing, ",");
    EXPECT_EQ(Texts(split2), (std::vector<std::string>{"x"}));

    StringList one;
    one.Add("only");
    // Index 1 is past the single entry, so the removal is refused and the list is unchanged.
    EXPECT_FALSE(one.RemoveAt(1));
    EXPECT_TRUE(one.RemoveAt(0));
    EXPECT_EQ(one.count, 0);
    EXPECT_EQ(one.GetAt(0), nullptr);

    StringList ins;
    ins.Add("a");
    ins.Add("c");
    ins.InsertAt(1, "b");
    // An index beyond count appends, so "d" lands last.
    ins.InsertAt(99, "d");
    EXPECT_EQ(Texts(ins), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The index starts at -2 so the check shows that Find wrote it; the probe "C" matches "c" at
    // 2.
    int index = -2;
    TextString probe("C");
    EXPECT_TRUE(ins.Find(&probe, &index));
    EXPECT_EQ(index, 2);
}

// A list that takes a flood of lines (a status log, an output put on the
// clipboard) keeps every one of them whole, in order, wherever its store's
// blocks end, and a text read before more were added stays as it was.
TEST(StringList, KeepsEveryTextOfAFloodWhole) {
    StringList list;
    std::vector<std::string> expected;
    const char* firstText = nullptr;
    for (int i = 0; i < 20000; ++i) {
        // Lengths from empty to well past a block of the store's start.
        std::string text(static_cast<size_t>((i * 37) % 700), static_cast<char>('a' + i % 26));
        // 3u << 20 gives a 3 MiB text for every thousandth line.
        if (i % 1000 == 999) text.assign(3u << 20, 'L');  // longer than the largest block
        expected.push_back(text);
        list.Add(text.c_str());
        // The pointer is kept so that the later check shows adding more texts never moved text 1.
        if (i == 1) firstText = list.TextAt(1);
    }
    ASSERT_EQ(list.count, 20000);
    EXPECT_EQ(Texts(list), expected);
    EXPECT_EQ(firstText, list.TextAt(1));
    // For i = 1, the length is (1 * 37) % 700 = 37.
    EXPECT_EQ(list.GetAt(1)->text.length, 37);

    StringList copy(list);
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(Texts(copy), expected);
    list.Add("after");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"after"}));
}

// Used as a stack (pushed at the end, popped from the end) or with entries
// taken from the middle, the list keeps the texts that are left.
TEST(StringList, RemovalsKeepTheOtherTexts) {
    StringList stack;
    for (int round = 0; round < 3000; ++round) {
        stack.Add(("open " + std::to_string(round)).c_str());
        stack.Add(("inner " + std::to_string(round)).c_str());
        // Each round adds two entries and pops one, leaving one "open N" per round, 3000 in all.
        ASSERT_TRUE(stack.RemoveAt(stack.count - 1));
    }
    ASSERT_EQ(stack.count, 3000);
    EXPECT_STREQ(stack.TextAt(0), "open 0");
    EXPECT_STREQ(stack.TextAt(2999), "open 2999");
    // Removing "open 1500" and then inserting "front" cancel out for later indexes, so index 1501
    // still holds "open 1501".
    ASSERT_TRUE(stack.RemoveAt(1500));
    stack.InsertAt(0, "front");
    stack.Add("end");
    EXPECT_STREQ(stack.TextAt(0), "front");
    EXPECT_STREQ(stack.TextAt(1), "open 0");
    EXPECT_STREQ(stack.TextAt(1501), "open 1501");
    EXPECT_STREQ(stack.TextAt(3000), "end");
    while (stack.count > 0) stack.RemoveAt(0);
    stack.Add("again");
    EXPECT_EQ(Texts(stack), (std::vector<std::string>{"again"}));
}

TEST(FrequencyTable, ValueOrderThenCountOrder) {
    FrequencyTable t;
    // The values 5, 3, 5, 9 give three distinct entries, a sum of 22, and a count of 2 for the
    // value 5.
    for (int v : {5, 3, 5, 9}) t.Add(v);
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.EntryAt(0)->value, 3);
    EXPECT_EQ(t.EntryAt(1)->value, 5);
    EXPECT_EQ(t.EntryAt(1)->occurrences, 2);
    EXPECT_EQ(t.sumOfValues, 22);
    EXPECT_EQ(t.samples, 4);
    EXPECT_EQ(t.smallest, 3);
    EXPECT_EQ(t.largest, 9);
    EXPECT_EQ(t.GetEntry(1)->value, 5);
    // The two largest counts are 2 and 1, so the sum is 3; asking for 10 sums all entries, 4.
    EXPECT_EQ(t.SumTopCounts(2), 3);
    EXPECT_EQ(t.SumTopCounts(10), 4);
    EXPECT_EQ(t.GetEntry(0), nullptr);
    t.Add(1);
    EXPECT_EQ(t.EntryAt(3)->value, 1);  // appended once sorted
}

TEST(FrequencyTable, TieOrderOfTheRanking) {
    FrequencyTable t;
    const int values[] = {10, 20, 30, 40, 50};
    const int counts[] = {2, 1, 2, 3, 2};
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < counts[i]; ++k) t.Add(values[i]);
    // The counts are 40:3, then 10, 30 and 50 at 2 each, then 20:1; the tied entries come out as
    // 30, 10, 50.
    t.SortByCount();
    std::vector<int> order;
    for (int i = 0; i < t.count; ++i) order.push_back(t.EntryAt(i)->value);
    EXPECT_EQ(order, (std::vector<int>{40, 30, 10, 50, 20}));
}
