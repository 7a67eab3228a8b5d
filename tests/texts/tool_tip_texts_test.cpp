/*
 * Tests the tool-tip table. TextIndexOf maps a control id to the index of its text, or to a
 * negative value when the control has no tip, and a ToolTipTexts object answers GetText by control
 * id for the language chosen with SetLanguage. Texts belong to the controls in kToolTipTextOwners,
 * while kSharedToolTipTexts lets other controls show an owner's text under the owner's index.
 * Nothing is loaded until a language is chosen. A translation's rows are laid over English, so the
 * tests replay sequences of switches and compare the result with tables loaded by one switch.
 * SetToolTipLanguage and GetToolTipText act on the single table that TheToolTipTexts returns.
 */
#include "texts/tool_tip_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/unicode_text.h"
#include "texts/tool_tip_tables.h"

namespace {

// GetText's answer, once a language is loaded, for a control without a tip; tests compare it
// character for character.
const char kNoTip[] = "*** No Tool Tip text for this control ***";

// The six translations, in the order the texts arrays of TellingRowsOfEveryTranslation list them.
const int kTranslations[] = {kLanguageGerman,     kLanguageSpanish, kLanguageFrench,
                             kLanguagePortuguese, kLanguageItalian, kLanguageSwedish};

// Every code a switch may get: kLanguageKeep, the seven languages, ToolTipTexts::kNoLanguage, and
// 9, which has no texts and loads English.
const int kEverySwitch[] = {kLanguageKeep,       kLanguageEnglish,
                            kLanguageGerman,     kLanguageSpanish,
                            kLanguageFrench,     ToolTipTexts::kNoLanguage,
                            kLanguagePortuguese, kLanguageItalian,
                            kLanguageSwedish,    9};

// Every control id that has a tip (control ids stay below 10000).
const std::vector<int>& ControlsWithTips() {
    // Built once, on the first call, by scanning ids -1 through 9999 and keeping those with a
    // non-negative TextIndexOf. Later calls return the same vector in ascending id order.
    static const std::vector<int> ids = [] {
        std::vector<int> found;
        for (int id = -1; id < 10000; ++id)
            if (ToolTipTexts::TextIndexOf(id) >= 0) found.push_back(id);
        return found;
    }();
    return ids;
}

// Gathers GetText for each control with a tip, in ControlsWithTips order, so two results compare
// position by position.
std::vector<std::string> AllTips(ToolTipTexts& table) {
    std::vector<std::string> tips;
    for (int id : ControlsWithTips()) tips.emplace_back(table.GetText(id));
    return tips;
}

TEST(ToolTipTexts, EveryTextHasItsControlsAndControlsWithoutOneAreAnsweredSo) {
    // The controls with a tip are the owners of the texts and the controls
    // that show an owner's text, which they answer by the owner's index.
    const std::vector<int>& ids = ControlsWithTips();
    // The scan must find exactly the owners plus every control that borrows an owner's text.
    std::set<int> expected(kToolTipTextOwners.begin(), kToolTipTextOwners.end());
    for (const SharedToolTipText& shared : kSharedToolTipTexts) {
        expected.insert(shared.controlId);
        // A borrowing control resolves to its owner's index, so both controls show one string.
        EXPECT_EQ(ToolTipTexts::TextIndexOf(shared.controlId), ToolTipTexts::TextIndexOf(shared.ownerId))
            << shared.controlId;
    }
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), expected);
    std::set<int> indexes;
    for (int id : ids) indexes.insert(ToolTipTexts::TextIndexOf(id));
    // kTextCount distinct indexes that run from 0 to kTextCount - 1 leave no gap, so some control
    // reaches every text.
    EXPECT_EQ(indexes.size(), static_cast<size_t>(ToolTipTexts::kTextCount));
    EXPECT_EQ(*indexes.begin(), 0);
    EXPECT_EQ(*indexes.rbegin(), ToolTipTexts::kTextCount - 1);

    ToolTipTexts table;
    table.SetLanguage(kLanguageEnglish);
    // Ids with no tip give kNoTip once English is loaded: negatives, 0, ids between tipped
    // controls, and 32772, which lies beyond the scanned range.
    for (int id : {2009, 0, -1, 1, 1000, 1002, 9007, 32772}) EXPECT_STREQ(table.GetText(id), kNoTip) << id;
}

// Exact English strings, compared character for character, so a change in quotes or spacing fails
// the test.
TEST(ToolTipTexts, EnglishTextsAreExact) {
    const std::pair<int, const char*> cases[] = {
        {1015, "Start the conversion"},
        {1137, "Default header size in each table. A value of 0 means \"calculate\""},
        {1134, "Default border size. A value of 0 means \"none\""},
        {1600,
         "Character encoding to be used for document.  Should match original character set (default is ascii)"},
        {1128, "Location of the HTML doco on the local disk (file "},
        {1043, "Perform only simple analysis. Don't look for headings etc."},
        {1011, "File containing HTML to be copied into the <HEAD> of each HTML page"},
        {1289, "Name of DDE service, Use if now one of the known DDE services"},
        {9006, "Minimum number of spaces to define a column boundary"},
        {1208, "Convert numbers in the table to hyperlinks to section numbers"},
    };
    ToolTipTexts table;
    table.SetLanguage(kLanguageEnglish);
    for (const auto& [id, text] : cases) EXPECT_STREQ(table.GetText(id), text) << id;
}

// Every member of a group shares the index of its first id.
TEST(ToolTipTexts, ControlsThatSayTheSameShareOneText) {
    const std::vector<int> groups[] = {
        {1077, 1078, 1079}, {1122, 1001}, {1505, 1121, 1003}, {1520, 1072}, {1128, 1076},
        {1130, 1129, 1237}, {1287, 1286}, {1127, 1075},       {1131, 2077}, {1144, 1150},
        {1145, 1061},       {1147, 1062}, {1151, 1063},
    };
    for (int code : {kLanguageEnglish, kLanguageGerman}) {
        ToolTipTexts table;
        table.SetLanguage(code);
        for (const std::vector<int>& group : groups)
            for (int id : group) {
                EXPECT_EQ(ToolTipTexts::TextIndexOf(id), ToolTipTexts::TextIndexOf(group.front())) << id;
                // GetText returns a C string, so EXPECT_EQ compares pointers: the members must
                // return the very same text, not just equal words.
                EXPECT_EQ(table.GetText(id), table.GetText(group.front())) << id;
            }
    }
    ToolTipTexts table;
    table.SetLanguage(kLanguageEnglish);
    // 1079 closes the first group, so this checks the words of the shared text as well as the
    // sharing.
    EXPECT_STREQ(table.GetText(1079), "Select the output file extension");
    // Different controls with different words keep them apart.
    EXPECT_STRNE(table.GetText(1144), table.GetText(1145));
}

// Traces what a sequence of SetLanguage calls leaves current and what control 1015 shows. Codes 9
// and -5 load English and record English, and so does kNoLanguage after a language. After German,
// kLanguageKeep keeps the German texts, but CurrentLanguage then reports kLanguageKeep itself.
TEST(ToolTipTexts, LanguageCodesAndWhatTheyLoad) {
    struct Case {
        std::vector<int> switches;
        int current;
        const char* tip1015;
    };
    const Case cases[] = {
        // Before any choice nothing is loaded, and choosing "no language" loads nothing.
        {{}, ToolTipTexts::kNoLanguage, ""},
        {{ToolTipTexts::kNoLanguage}, ToolTipTexts::kNoLanguage, ""},
        // Unknown codes load English and are remembered as English.
        {{9}, kLanguageEnglish, "Start the conversion"},
        {{kLanguageGerman, 9}, kLanguageEnglish, "Start the conversion"},
        {{kLanguageGerman, -5}, kLanguageEnglish, "Start the conversion"},
        {{9, kLanguageEnglish}, kLanguageEnglish, "Start the conversion"},
        {{kLanguageGerman, ToolTipTexts::kNoLanguage}, kLanguageEnglish, "Start the conversion"},
        // -1 first: the lookup loads English and records it.
        {{kLanguageKeep}, kLanguageEnglish, "Start the conversion"},
        {{kLanguageKeep, kLanguageKeep}, kLanguageEnglish, "Start the conversion"},
        // -1 after a language keeps it, also through the lookup.
        {{kLanguageGerman, kLanguageKeep}, kLanguageKeep, "Konvertierung beginnen"},
        {{kLanguageKeep, kLanguageSwedish}, kLanguageSwedish, "Starta konverteringen"},
    };
    for (const Case& c : cases) {
        ToolTipTexts table;
        for (int code : c.switches) table.SetLanguage(code);
        // Names the last switch in failure messages; the empty case needs its own label, because
        // back() on an empty vector is undefined.
        const std::string where = c.switches.empty() ? "no switch" : "after " + std::to_string(c.switches.back());
        EXPECT_STREQ(table.GetText(1015), c.tip1015) << where;
        EXPECT_EQ(table.CurrentLanguage(), c.current) << where;
    }
}

// Each row's texts follow kTranslations' order, so the loop index picks the matching column.
TEST(ToolTipTexts, TellingRowsOfEveryTranslation) {
    struct Row {
        int id;
        // German, Spanish, French, Portuguese, Italian, Swedish.
        std::array<const char*, 6> texts;
    };
    const Row rows[] = {
        {1015,
         {"Konvertierung beginnen", "Inicie la conversión", "Commencer la conversion", "Iniciar conversão",
          "Iniziare la conversione", "Starta konverteringen"}},
        {1198,
         {"de: Launch viewer application to load output file",
          "Lanzar aplicación de visualización para cargar el fichero de salida",
          "fr: Launch viewer application to load output file", "pg: Launch viewer application to load output file",
          "Lancia il visore per caricare il file di output", "Kör programmet för granskning av utmatningsfilen"}},
        {1132,
         {"Soll vorformatierter Text in eine Tabelle eingefügt werden, wenn möglich?",
          "Poner texto pre-formateado en tablas HTML si es posible",
          "Placer si possible du texte préformatée dans le tableau?",
          "Inserir texto pré formatado em tabelas HTML (<TABLE>)?",
          "Si deve possibilmente disporre il testo pre-formattato una TABELLA?",
          "Skall för-formaterad text placeras i en tabell om det är möjligt?"}},
        // Portuguese has no text of its own here: English shows.
        {1452,
         {"Präfix vor URL-Dateiangabe. Notwendig in manchen, ein Problem in anderen Browsern",
          "Añadir un prefijo al URL del fichero. Necesario para algunos navegadores; puede causar problemas en "
          "otros.",
          "Ajouter un préfixe à URL du fichier. Nécessaire pour quelques navigateurs, problèmes avec certains",
          "Add a prefix to the file URL.  Needed by some browsers, causes problems in others",
          "Aggiungi un prefisso all'URL del file. Necessario per alcuni browsers, ma causa problemi in altri "
          "browsers",
          "Lägg till ett prefix till filens URL. Krävs av vissa webbläsare, blir problem i andra"}},
    };
    // A fresh table for each language, so each starts from nothing rather than from the previous
    // language.
    for (size_t language = 0; language < std::size(kTranslations); ++language) {
        ToolTipTexts table;
        table.SetLanguage(kTranslations[language]);
        for (const Row& row : rows)
            EXPECT_STREQ(table.GetText(row.id), row.texts[language])
                << "language " << kTranslations[language] << " control " << row.id;
    }
    // Portuguese after German: English, not the German text before it.
    ToolTipTexts table;
    // German first, then Portuguese: 1452 must fall back to English (rows[3].texts[3]), not keep
    // German.
    table.SetLanguage(kLanguageGerman);
    table.SetLanguage(kLanguagePortuguese);
    EXPECT_STREQ(table.GetText(1452), rows[3].texts[3]);
}

// Every row is UTF-8, is keyed by the control that owns its text (a row keyed
// by a control that shows another's text would be lost) and names its text
// once.
TEST(ToolTipTexts, RowsAreUtf8AndKeyedByTheOwnerOfTheirText) {
    // Each language's raw rows; in these rows the slot field holds a control id.
    const std::pair<int, std::span<const TextRow>> languages[] = {
        {kLanguageEnglish, EnglishToolTipRows()},       {kLanguageGerman, GermanToolTipRows()},
        {kLanguageSpanish, SpanishToolTipRows()},       {kLanguageFrench, FrenchToolTipRows()},
        {kLanguagePortuguese, PortugueseToolTipRows()}, {kLanguageItalian, ItalianToolTipRows()},
        {kLanguageSwedish, SwedishToolTipRows()},
    };
    for (const auto& [code, rows] : languages) {
        ToolTipTexts table;
        table.SetLanguage(code);
        std::set<int> indexes;
        for (const TextRow& row : rows) {
            const std::string where = std::to_string(code) + " control " + std::to_string(row.slot);
            // insert(...).second is false when the index is already in the set, which catches two
            // rows of one language naming the same text.
            EXPECT_TRUE(indexes.insert(ToolTipTexts::TextIndexOf(row.slot)).second) << where << " twice";
            EXPECT_STREQ(table.GetText(row.slot), row.text) << where;
            TextString text(row.text);
            // A true result from MendUtf8Line is reported as "not UTF-8", so every row must give
            // false.
            EXPECT_FALSE(unicode::MendUtf8Line(text)) << where << " is not UTF-8";
            EXPECT_NE(*row.text, '\0') << where;
        }
        // Only English must cover every text; translations may leave texts out, and those texts
        // show in English.
        if (code == kLanguageEnglish) {
            EXPECT_EQ(indexes.size(), static_cast<size_t>(ToolTipTexts::kTextCount));
        }
    }
}

// Every sequence of three switches: once any language was chosen, every
// control with a tip shows a text, and the texts are those of the language
// in force over English; before that, nothing is loaded.
TEST(ToolTipTexts, NoTipIsEverEmptyInAnyOrderOfSwitches) {
    // Reference tips after one switch on a fresh table, for each code. For kNoLanguage these are
    // the empty texts of an unloaded table.
    std::map<int, std::vector<std::string>> reference;
    for (int code : kEverySwitch) {
        ToolTipTexts table;
        table.SetLanguage(code);
        reference[code] = AllTips(table);
    }
    const std::vector<std::string> english = reference[kLanguageEnglish];
    // Keep as the first choice and the unknown code 9 must both show English.
    EXPECT_EQ(reference[kLanguageKeep], english);
    EXPECT_EQ(reference[9], english);

    // Tries all 10 × 10 × 10 = 1000 orders, checking after each switch, and reports at most five
    // failures so a broken rule does not flood the log.
    int failures = 0;
    for (int first : kEverySwitch)
        for (int second : kEverySwitch)
            for (int third : kEverySwitch) {
                ToolTipTexts table;
                // The model starts like an unloaded table: no language shown and empty texts, so a
                // leading kNoLanguage leaves everything empty.
                std::vector<std::string> expected = reference[ToolTipTexts::kNoLanguage];
                int shown = ToolTipTexts::kNoLanguage;
                for (int code : {first, second, third}) {
                    table.SetLanguage(code);
                    // The language whose tips show: -1 keeps it (English
                    // before any), unknown codes show English.
                    if (code == kLanguageKeep) {
                        // Keep before any language shows English; after a language it changes
                        // nothing.
                        if (shown == ToolTipTexts::kNoLanguage) shown = kLanguageEnglish;
                    } else if (code != shown) {
                        // A new code shows its own texts if it has a reference and is not
                        // kNoLanguage; otherwise English shows. Example: German, kNoLanguage, Keep
                        // shows German, then English, then English.
                        shown = reference.count(code) && code != ToolTipTexts::kNoLanguage ? code : kLanguageEnglish;
                    }
                    expected = reference[shown];
                    const std::vector<std::string> tips = AllTips(table);
                    bool good = tips == expected;
                    // Tips must also be empty exactly while no language is shown, and never empty
                    // once one is.
                    for (const std::string& tip : tips)
                        good = good && tip.empty() == (shown == ToolTipTexts::kNoLanguage);
                    if (!good && ++failures <= 5)
                        ADD_FAILURE() << "switches " << first << ", " << second << ", " << third << " at " << code;
                }
            }
    EXPECT_EQ(failures, 0);
}

// Works on the program-wide table, and ends by setting English, which later tests in the same
// process then see.
TEST(ToolTipTexts, TheProgramsTableIsTheOneTheFunctionsUse) {
    SetToolTipLanguage(kLanguageItalian);
    EXPECT_EQ(TheToolTipTexts().CurrentLanguage(), kLanguageItalian);
    EXPECT_STREQ(GetToolTipText(1015), "Iniziare la conversione");
    EXPECT_STREQ(GetToolTipText(2009), kNoTip);
    SetToolTipLanguage(kLanguageEnglish);
    EXPECT_STREQ(GetToolTipText(1015), "Start the conversion");
}

}  // namespace
