// The built-in face: the packaged file under a name of its own and otherwise unchanged, a valid
// TrueType file, and the very face every text of the program is drawn in, whatever else is
// installed.
#include "ui/BuiltInFont.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ui/BuiltInFontData.h"
#include "ui/Form.h"

namespace ui {
namespace {

using Bytes = std::string;

std::uint32_t Word16(const Bytes& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b.at(at))) << 8 | std::uint8_t(b.at(at + 1));
}
std::uint32_t Word32(const Bytes& b, std::size_t at) { return Word16(b, at) << 16 | Word16(b, at + 2); }

std::uint32_t CheckSum(const Bytes& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < b.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < b.size() ? std::uint8_t(b[i + j]) : 0u);
        sum += word;
    }
    return sum;
}

struct Font {
    std::map<std::string, Bytes> Tables;
    std::map<std::string, std::uint32_t> StoredSums;
};

Font Parse(const Bytes& file) {
    Font font;
    const std::uint32_t count = Word16(file, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * std::size_t(i);
        const std::string tag = file.substr(at, 4);
        font.StoredSums[tag] = Word32(file, at + 4);
        font.Tables[tag] = file.substr(Word32(file, at + 8), Word32(file, at + 12));
    }
    return font;
}

// The name records by (platform, name id), in English, as ASCII.
std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> Names(const Bytes& name) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> names;
    const std::uint32_t storage = Word16(name, 4);
    for (std::uint32_t i = 0; i < Word16(name, 2); ++i) {
        const std::size_t at = 6 + 12 * std::size_t(i);
        const std::uint32_t platform = Word16(name, at);
        const Bytes raw = name.substr(storage + Word16(name, at + 10), Word16(name, at + 8));
        std::string text;
        for (std::size_t c = platform == 1 ? 0 : 1; c < raw.size(); c += platform == 1 ? 1 : 2) text += raw[c];
        names[{platform, Word16(name, at + 6)}] = text;
    }
    return names;
}

Bytes Packaged() {
    std::ifstream in(BIQUAD_WINDOW_FONT_FILE, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Embedded() { return Bytes(BuiltInFontData, BuiltInFontSize); }

TEST(BuiltInFont, IsThePackagedFaceUnderANameOfItsOwn) {
    const Font packaged = Parse(Packaged());
    const Bytes file = Embedded();
    const Font embedded = Parse(file);
    ASSERT_FALSE(packaged.Tables.empty());

    // Every table but the names is the packaged one, byte for byte (head up to the whole file's
    // check sum).
    ASSERT_EQ(embedded.Tables.size(), packaged.Tables.size());
    for (const auto& [tag, table] : packaged.Tables) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(embedded.Tables.count(tag), 1u);
        if (tag == "name") continue;
        Bytes expected = table, actual = embedded.Tables.at(tag);
        if (tag == "head") expected.replace(8, 4, 4, '\0'), actual.replace(8, 4, 4, '\0');
        EXPECT_TRUE(actual == expected);
    }

    // The face names itself by the new family only, and keeps its copyright and licence.
    const auto before = Names(packaged.Tables.at("name"));
    const auto after = Names(embedded.Tables.at("name"));
    for (const std::uint32_t platform : {1u, 3u}) {
        SCOPED_TRACE(platform);
        EXPECT_EQ(before.at({platform, 1}), "DejaVu Sans Condensed");
        EXPECT_EQ(after.at({platform, 1}), BuiltInFontFamily);
        EXPECT_EQ(after.at({platform, 4}), BuiltInFontFamily);
        EXPECT_EQ(after.at({platform, 6}), "BiquadDesignerSans");
        EXPECT_EQ(after.count({platform, 16}) + after.count({platform, 17}), 0u);
        for (const std::uint32_t kept : {0u, 2u, 5u, 13u, 14u})
            EXPECT_EQ(after.at({platform, kept}), before.at({platform, kept}));
        // The licences' condition on a changed copy: its names hold none of these words.
        for (const std::uint32_t id : {1u, 3u, 4u, 6u}) {
            for (const char* word : {"Bitstream", "Vera", "Arev", "Tavmjong"})
                EXPECT_EQ(after.at({platform, id}).find(word), std::string::npos);
        }
    }

    // A valid file: each table's check sum, and the whole file's.
    for (const auto& [tag, table] : embedded.Tables) {
        Bytes summed = table;
        if (tag == "head") summed.replace(8, 4, 4, '\0');
        EXPECT_EQ(CheckSum(summed), embedded.StoredSums.at(tag)) << tag;
    }
    EXPECT_EQ(CheckSum(file), 0xB1B0AFBAu);
}

// The face drawn is the one built in, not an installed font of a like name: its outlines and its
// names are the embedded tables, at the text height the window is laid out for.
TEST(BuiltInFont, TheWindowFontIsTheBuiltInFace) {
    const QFont font = WindowFont();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), BuiltInFontFamily);
    EXPECT_EQ(QFontDatabase::families().count(QString::fromLatin1(BuiltInFontFamily)), 1);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const Font embedded = Parse(Embedded());
    for (const char* tag : {"glyf", "name", "fpgm", "prep"}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(raw.fontTable(tag).toStdString() == embedded.Tables.at(tag));
    }
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.ascent(), 10);
    EXPECT_EQ(metrics.descent(), 3);
    EXPECT_EQ(metrics.height(), 13);
    // The application writes in it too: the texts of message boxes.
    EXPECT_EQ(QApplication::font(), font);
}

}  // namespace
}  // namespace ui
