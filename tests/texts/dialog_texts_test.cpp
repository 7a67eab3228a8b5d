/*
 * Checks the dialog-text table that FindDialogTexts searches, where each entry maps a dialog id to
 * a caption slot and a list of control-to-slot pairs. The tests pin exact pairs for a few dialogs
 * and require one entry for each known template and none for any other id. They also tie each
 * property page's entry to the rows of kSheetPageTexts, and read labels through a UiTextTable. An
 * entry gives only slot numbers, so its words can be read only after SetLanguage has loaded a
 * language into the table.
 */
#include "texts/dialog_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "texts/dialog_ids.h"
#include "texts/page_texts.h"
#include "texts/ui_texts.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The seven languages that have texts; the completeness test loads each in turn and requires a
// non-empty text for every slot an entry reads.
const int kEveryLanguage[] = {kLanguageEnglish,    kLanguageGerman,  kLanguageSpanish, kLanguageFrench,
                              kLanguagePortuguese, kLanguageItalian, kLanguageSwedish};

// Flattens an entry into (control id, slot) pairs in stored order, so one EXPECT_EQ compares a
// whole entry, order included.
Pairs PairsOf(const DialogTextEntry& entry) {
    Pairs pairs;
    for (const DialogTextItem& item : entry.items) pairs.emplace_back(item.controlId, item.slot);
    return pairs;
}

// Pins six entries exactly. Controls may share a slot: on the font page, controls 1263 to 1267 all
// read slot 385. The main dialog has no caption, which kNoCaptionSlot marks.
TEST(DialogTexts, EntriesHoldTheirPairsInOrder) {
    struct Case {
        int dialogId;
        int captionSlot;
        Pairs pairs;
    };
    const Case cases[] = {
        {kSettingsDragPageDialogId, 390, {{1442, 391}, {1130, 392}, {1129, 393}, {1237, 394}}},
        {kFontPageDialogId,
         381,
         {{1375, 382},
          {1376, 383},
          {1377, 384},
          {1378, 395},
          {1379, 512},
          {1380, 513},
          {1381, 514},
          {1263, 385},
          {1264, 385},
          {1265, 385},
          {1266, 385},
          {1267, 385},
          {1521, 386},
          {1522, 387},
          {1523, 388}}},
        {kMainDialogId,
         kNoCaptionSlot,
         {{1349, 23},
          {1001, 24},
          {1352, 26},
          {1015, 28},
          {1350, 31},
          {1198, 33},
          {1005, 36},
          {1620, 39},
          {1508, 21},
          {1507, 218},
          {1506, 34},
          {1520, 20},
          {1589, 38}}},
        {kStatusWindowDialogId, 188, {{1266, 189}, {1280, 190}, {1058, 191}, {kIdOk, 192}}},
        {kSavePolicyDialogId,
         228,
         {{1393, 229}, {1089, 230}, {1090, 231}, {1091, 232}, {kIdCancel, 233}, {kIdOk, 234}}},
        {kPolicyFileDialogId,
         217,
         {{1391, 218}, {1003, 219}, {1071, 220}, {1072, 221}, {kIdHelpCommand, 222}, {1018, 223}, {kIdOk, 224}}},
    };
    for (const Case& c : cases) {
        const DialogTextEntry* entry = FindDialogTexts(c.dialogId);
        // ASSERT ends the test at the first missing entry, because the lines below dereference it;
        // the streamed id names the dialog.
        ASSERT_NE(entry, nullptr) << c.dialogId;
        EXPECT_EQ(entry->dialogId, c.dialogId);
        EXPECT_EQ(entry->captionSlot, c.captionSlot) << c.dialogId;
        EXPECT_EQ(PairsOf(*entry), c.pairs) << c.dialogId;
    }
}

// Every template of the program has an entry; each of its controls is
// labelled once, and every slot it reads, its caption's included, holds a
// text in every language.
TEST(DialogTexts, EveryTemplateHasOneEntryAndOthersNone) {
    // Only the about box and the main dialog are listed without a caption.
    struct Case {
        int dialogId;
        bool hasCaption;
    };
    const Case cases[] = {
        {kAboutDialogId, false},
        {kStatusWindowDialogId, true},
        {kAddedHTMLPageDialogId, true},
        {kHyperlinksPageDialogId, true},
        {kPolicyFileDialogId, true},
        {kSavePolicyDialogId, true},
        {kColoursPageDialogId, true},
        {kTablePageDialogId, true},
        {kTabAnalPageDialogId, true},
        {kFontPageDialogId, true},
        {kSettingsDragPageDialogId, true},
        {kSettingsViewerPageDialogId, true},
        {kSettingsPolicyPageDialogId, true},
        {kSettingsDocoPageDialogId, true},
        {kSettingsMessagesPageDialogId, true},
        {kRTFDocumentPageDialogId, true},
        {kFileStructPageDialogId, true},
        {kRTFSettingsPageDialogId, true},
        {kMoreHtmlOptionsDialogId, true},
        {kMainDialogId, false},
    };
    UiTextTable table;
    for (const Case& c : cases) {
        const DialogTextEntry* entry = FindDialogTexts(c.dialogId);
        ASSERT_NE(entry, nullptr) << c.dialogId;
        EXPECT_FALSE(entry->items.empty()) << c.dialogId;
        // kNoCaptionSlot must appear exactly for the dialogs listed without a caption.
        EXPECT_EQ(entry->captionSlot != kNoCaptionSlot, c.hasCaption) << c.dialogId;
        // A control is labelled once per dialog.
        std::vector<int> controls;
        std::vector<int> slots;
        // The caption is checked like the item slots, but only when one exists, because
        // kNoCaptionSlot is no slot of the table.
        if (c.hasCaption) slots.push_back(entry->captionSlot);
        for (const DialogTextItem& item : entry->items) {
            // Counting the id among the controls already seen catches a second label for the same
            // control.
            EXPECT_EQ(std::count(controls.begin(), controls.end(), item.controlId), 0)
                << c.dialogId << " control " << item.controlId;
            controls.push_back(item.controlId);
            EXPECT_TRUE(item.slot >= 0 && item.slot < UiTextTable::kSlotCount) << c.dialogId;
            slots.push_back(item.slot);
        }
        for (int language : kEveryLanguage) {
            table.SetLanguage(language);
            for (int slot : slots)
                EXPECT_STRNE(table.GetText(slot), "") << c.dialogId << " slot " << slot << " in " << language;
        }
    }
    // Ids without a template must give nullptr, and so must button ids such as kIdOk and kIdApply.
    for (int id : {0, -1, 99, 101, 133, 999, 212, kIdOk, kIdApply}) EXPECT_EQ(FindDialogTexts(id), nullptr) << id;
}

// A page's entry is made from its table: its rows labelled by a UI slot, in
// row order, and its tab label as the caption.
TEST(DialogTexts, APagesEntryIsItsTablesLabelledRows) {
    // Only rows whose label comes from LabelSource::kTablePair become items, and they keep row
    // order, so rows labelled some other way leave no trace in the entry.
    for (const PageTexts& page : kSheetPageTexts) {
        const DialogTextEntry* entry = FindDialogTexts(page.dialogId);
        ASSERT_NE(entry, nullptr) << page.dialogId;
        EXPECT_EQ(entry->captionSlot, page.captionSlot) << page.dialogId;
        Pairs expected;
        for (const PageTextRow& row : page.rows)
            if (row.label.source == LabelSource::kTablePair) expected.emplace_back(row.controlId, row.label.slot);
        EXPECT_EQ(PairsOf(*entry), expected) << page.dialogId;
    }
}

// In English, the first Drag'n'Drop item has its own words, and font-page controls 1263..1267,
// which share slot 385, all read "...".
TEST(DialogTexts, LabelsFollowTheLanguage) {
    UiTextTable table;
    table.SetLanguage(kLanguageEnglish);
    const DialogTextEntry* drag = FindDialogTexts(kSettingsDragPageDialogId);
    ASSERT_NE(drag, nullptr);
    EXPECT_STREQ(table.GetText(drag->captionSlot), "Drag'n'Drop");
    EXPECT_STREQ(table.GetText(drag->items[0].slot), "Drag and drop properties");
    const DialogTextEntry* fonts = FindDialogTexts(kFontPageDialogId);
    ASSERT_NE(fonts, nullptr);
    for (const DialogTextItem& item : fonts->items)
        if (item.controlId >= 1263 && item.controlId <= 1267) {
            EXPECT_STREQ(table.GetText(item.slot), "...") << item.controlId;
        }

    // The same slots read differently after German is loaded. The Save Policy dialog's last item
    // is its kIdOk button (slot 234), which reads "Speichern".
    table.SetLanguage(kLanguageGerman);
    EXPECT_STREQ(table.GetText(drag->items[0].slot), "Drag & Drop-Eigenschaften");
    const DialogTextEntry* save = FindDialogTexts(kSavePolicyDialogId);
    ASSERT_NE(save, nullptr);
    EXPECT_STREQ(table.GetText(save->items.back().slot), "Speichern");
}

}  // namespace
