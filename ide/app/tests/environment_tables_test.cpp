// The environment's shared tables: their content, order and the cases their readers rely on.
#include <gtest/gtest.h>

#include "ide/app/environment_tables.h"

namespace et = environmentTables;

TEST(EnvironmentTablesTest, HexCharacterCellsShowPrintableAsciiOnly) {
    const QVector<QString>& cells = et::hexCharacterCells();
    ASSERT_EQ(cells.size(), 256);
    EXPECT_EQ(cells[32], QString(" "));
    EXPECT_EQ(cells[65], QString("A"));
    EXPECT_EQ(cells[126], QString("~"));
    for (int byte : {0, 31, 127, 128, 255})
        EXPECT_EQ(cells[byte], QString(".")) << byte;
}

TEST(EnvironmentTablesTest, HexDigitsAndBitsConvertBothWaysInUpperCaseOnly) {
    EXPECT_EQ(et::hexDigitBits().size(), 16);
    EXPECT_EQ(et::bitsHexDigit().size(), 16);
    EXPECT_EQ(et::hexDigitBits().value(QChar('0')), QString("0000"));
    EXPECT_EQ(et::hexDigitBits().value(QChar('5')), QString("0101"));
    EXPECT_EQ(et::hexDigitBits().value(QChar('A')), QString("1010"));
    EXPECT_EQ(et::hexDigitBits().value(QChar('F')), QString("1111"));
    EXPECT_FALSE(et::hexDigitBits().contains(QChar('a')));
    EXPECT_FALSE(et::hexDigitBits().contains(QChar('f')));
    for (auto it = et::hexDigitBits().begin(); it != et::hexDigitBits().end(); ++it)
        EXPECT_EQ(et::bitsHexDigit().value(it.value()), it.key());
}

TEST(EnvironmentTablesTest, LinkPrefixesInTheirOrderAndCase) {
    EXPECT_EQ(et::linkPrefixes(),
              (QStringList{"view: ", "launchsys: ", "launchasn1: ", "launchscript: ", "launchmake: "}));
    // A prefix counts only at the start and in its own letter case.
    auto matching = [](const QString& text) {
        for (const QString& prefix : et::linkPrefixes())
            if (text.startsWith(prefix))
                return prefix;
        return QString();
    };
    EXPECT_EQ(matching("view: a.txt"), QString("view: "));
    EXPECT_EQ(matching("launchmake: m"), QString("launchmake: "));
    EXPECT_TRUE(matching("View: a.txt").isEmpty());
    EXPECT_TRUE(matching("LAUNCHMAKE: m").isEmpty());
    EXPECT_TRUE(matching(" view: a.txt").isEmpty());
}

TEST(EnvironmentTablesTest, ValueInitRowsAndTheirExpandedGroups) {
    const QVector<QStringList>& rows = et::valueInitRows();
    ASSERT_EQ(rows.size(), 47);
    struct Row {
        int index;
        const char* text;
    };
    const Row samples[] = {{0, "BOOLEAN"},
                           {1, "Boolean value"},
                           {11, "INTEGER"},
                           {21, "Root arcs of the OID tree"},
                           {30, "Recursive types"},
                           {41, "Unrestricted character strings"},
                           {46, "Generate a random number of characters, less than 'length'"}};
    for (const Row& row : samples)
        EXPECT_EQ(rows[row.index], QStringList{row.text}) << row.index;
    EXPECT_EQ(et::valueInitExpandedRows(), (QVector<int32_t>{0, 2, 11, 22, 32, 36, 38, 41}));
}

TEST(EnvironmentTablesTest, SmallTables) {
    EXPECT_EQ(et::inputFileSuffixes(), (QStringList{"asn", "bin", "dat", "hex"}));
    EXPECT_EQ(et::documentTabMimeType(), QString("Quillet document tab"));
    EXPECT_EQ(et::csConsoleApplicationKind(), QString("ConsoleApplication"));
    EXPECT_EQ(et::csClassLibraryKind(), QString("ClassLibrary"));
    ASSERT_EQ(et::partKindLabels().size(), 36);
    EXPECT_TRUE(et::partKindLabels()[0].isEmpty());
    EXPECT_EQ(et::partKindLabels()[17], QString("Tag"));
    EXPECT_EQ(et::partKindLabels()[35], QString("Quantity field octets"));
    EXPECT_EQ(et::perDetailsTruncationNote().size(), 3);
    EXPECT_EQ(et::wordEndCharacters().size(), 33);
    EXPECT_EQ(et::wordEndCharacters(), QString(" ~!@#$%=^&*()_+{}|:<>?,./;'[]\"\\\r\n"));

    const QVector<et::FileFilterCategory>& categories = et::fileFilterCategories();
    ASSERT_EQ(categories.size(), 5);
    const char* labels[] = {"ASN.1 Files", "ASN.1 Encodings", "Generated Files", "User Files", "All Files"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(categories[i].category, i);
        EXPECT_EQ(categories[i].label, QString(labels[i]));
    }
    EXPECT_EQ(categories[0].suffixes, QStringList{"asn"});
    EXPECT_TRUE(categories[4].suffixes.isEmpty());

    const QVector<et::ListButton>& buttons = et::listButtons();
    ASSERT_EQ(buttons.size(), 6);
    const char* captions[] = {"Add...", "Import...", "Remove All", "Remove", "Move Up", "Move Down"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i].flag, 1 << i);
        EXPECT_EQ(buttons[i].caption, QString(captions[i]));
    }
}

TEST(EnvironmentTablesTest, PerProductCachesStartWithFiveEmptySlots) {
    EXPECT_EQ(et::settingRolesByProduct().size(), 5);
    EXPECT_EQ(et::defaultOptionsByProduct().size(), 5);
    EXPECT_EQ(et::compatVersionsByProduct().size(), 5);
    EXPECT_EQ(et::optionAdaptationsByProduct().size(), 5);
    EXPECT_EQ(et::optionMinVersionsByProduct().size(), 5);
    for (const QStringList& slot : et::defaultOptionsByProduct())
        EXPECT_TRUE(slot.isEmpty());
    for (const auto& slot : et::optionMinVersionsByProduct())
        EXPECT_TRUE(slot.isEmpty());
}
