#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/Graphemes.h"

namespace quillmoor {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The clusters of `text`, each as its bytes.
std::vector<std::string> clusters(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t n = 1; start < text.size(); ++n) {
        const std::size_t end = graphemePrefixLength(text, n);
        EXPECT_GT(end, start) << "no progress";
        if (end <= start) {
            break;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

using Clusters = std::vector<std::string>;

TEST(Graphemes, AsciiIsOneCharacterPerByte) {
    EXPECT_EQ(graphemeCount("hello"), 5u);
    EXPECT_EQ(graphemePrefixLength("hello", 3), 3u);
    EXPECT_EQ(graphemePrefixLength("hello", 10), 5u);
    EXPECT_EQ(graphemePrefixLength("", 3), 0u);
    EXPECT_EQ(graphemePrefixLength("abc", 0), 0u);
}

TEST(Graphemes, CrLfIsOneCharacterAndControlsStandAlone) {
    EXPECT_EQ(clusters("a\r\nb"), (Clusters{"a", "\r\n", "b"}));
    EXPECT_EQ(clusters("\n\r"), (Clusters{"\n", "\r"}));
    // A combining mark does not attach to a control.
    EXPECT_EQ(clusters("\n\u0301"), (Clusters{"\n", "\u0301"}));
}

TEST(Graphemes, CombiningMarksJoinTheirBase) {
    EXPECT_EQ(clusters("e\u0301\u0323x"), (Clusters{"e\u0301\u0323", "x"}));
    EXPECT_EQ(clusters("\u0301a"), (Clusters{"\u0301", "a"}));  // a mark at the start
}

TEST(Graphemes, VariationSelectorsAndSkinTonesJoin) {
    EXPECT_EQ(clusters("\u2764\uFE0F!"), (Clusters{"\u2764\uFE0F", "!"}));
    EXPECT_EQ(clusters("\U0001F44D\U0001F3FD\U0001F44D"),
              (Clusters{"\U0001F44D\U0001F3FD", "\U0001F44D"}));
}

TEST(Graphemes, ZwjSequencesOfPictographsAreOneCharacter) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(clusters(family + "a"), (Clusters{family, "a"}));
    const std::string rainbowFlag = "\U0001F3F3\uFE0F\u200D\U0001F308";
    EXPECT_EQ(clusters(rainbowFlag), (Clusters{rainbowFlag}));
    // A ZWJ after a letter joins the letter but does not join what follows.
    EXPECT_EQ(clusters("a\u200D\U0001F468"), (Clusters{"a\u200D", "\U0001F468"}));
}

TEST(Graphemes, RegionalIndicatorsPairUp) {
    const std::string de = "\U0001F1E9\U0001F1EA";
    const std::string fr = "\U0001F1EB\U0001F1F7";
    EXPECT_EQ(clusters(de + fr), (Clusters{de, fr}));
    EXPECT_EQ(clusters(de + "\U0001F1EB"), (Clusters{de, "\U0001F1EB"}));
}

TEST(Graphemes, HangulSyllablesAndJamo) {
    // Precomposed syllables: one character each.
    EXPECT_EQ(clusters("\uD55C\uAE00"), (Clusters{"\uD55C", "\uAE00"}));
    // Conjoining jamo L V T make one syllable; LV + T joins too.
    EXPECT_EQ(clusters("\u1112\u1161\u11AB\u1100"), (Clusters{"\u1112\u1161\u11AB", "\u1100"}));
    EXPECT_EQ(clusters("\uAC00\u11A8"), (Clusters{"\uAC00\u11A8"}));      // LV T
    EXPECT_EQ(clusters("\uAC01\u1161"), (Clusters{"\uAC01", "\u1161"}));  // LVT V breaks
}

TEST(Graphemes, SpacingMarksAndPrepend) {
    // Devanagari KA + vowel sign AA (a spacing mark).
    EXPECT_EQ(clusters("\u0915\u093E"), (Clusters{"\u0915\u093E"}));
    // Arabic number sign (prepend) joins what follows.
    EXPECT_EQ(clusters("\u0600\u0661"), (Clusters{"\u0600\u0661"}));
}

TEST(Graphemes, IllFormedUtf8NeverSplitsASequence) {
    // A stray continuation, a lone lead, a cut-short three-byte sequence, an overlong form,
    // a surrogate, and bytes no UTF-8 has.
    EXPECT_EQ(clusters("\x80"
                       "a"),
              (Clusters{"\x80", "a"}));
    EXPECT_EQ(clusters("\xC3"
                       "a"),
              (Clusters{"\xC3", "a"}));
    EXPECT_EQ(clusters("\xE2\x82"
                       "a"),
              (Clusters{"\xE2\x82", "a"}));
    EXPECT_EQ(clusters("\xE2\x82"), (Clusters{"\xE2\x82"}));
    EXPECT_EQ(clusters("\xC0\xAF"), (Clusters{"\xC0", "\xAF"}));
    EXPECT_EQ(clusters("\xED\xA0\x80"), (Clusters{"\xED", "\xA0", "\x80"}));
    EXPECT_EQ(clusters("\xF5\xFF"), (Clusters{"\xF5", "\xFF"}));
    EXPECT_EQ(clusters("\xF4\x90\x80\x80"), (Clusters{"\xF4", "\x90", "\x80", "\x80"}));
    // An ill-formed part counts as U+FFFD: a combining mark joins it.
    EXPECT_EQ(clusters("\xFF\u0301"), (Clusters{"\xFF\u0301"}));
    // A valid four-byte sequence after ill-formed bytes is whole.
    EXPECT_EQ(clusters("\xF0\x9F\U0001F600"), (Clusters{"\xF0\x9F", "\U0001F600"}));
}

TEST(Graphemes, EveryByteStringIsSegmentedWithoutFailing) {
    // All two-byte strings, and a run of every byte value.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char s[2] = {static_cast<char>(a), static_cast<char>(b)};
            const std::string_view text(s, 2);
            const std::size_t one = graphemePrefixLength(text, 1);
            ASSERT_GE(one, 1u);
            ASSERT_LE(one, 2u);
            ASSERT_EQ(graphemePrefixLength(text, 2), 2u);
        }
    }
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    EXPECT_EQ(graphemePrefixLength(all, 100000), all.size());
}

TEST(Graphemes, LongRunOfMarksIsOneCharacter) {
    std::string zalgo = "Z";
    for (int i = 0; i < 10000; ++i) {
        zalgo += "\u0336";
    }
    zalgo += "a";
    EXPECT_EQ(graphemePrefixLength(zalgo, 1), zalgo.size() - 1);
    EXPECT_EQ(graphemeCount(zalgo), 2u);
}

// The Unicode Consortium's own test cases, when the machine has them (Debian's unicode-data
// package). Their version must match the tables'.
TEST(Graphemes, UnicodeConformanceTest) {
    const std::string path = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
    std::ifstream in(path);
    if (!in) {
        GTEST_SKIP() << path << " not present";
    }
    std::string line;
    std::getline(in, line);
    if (line.find(graphemeUnicodeVersion()) == std::string::npos) {
        GTEST_SKIP() << "test file is not for Unicode " << graphemeUnicodeVersion() << ": " << line;
    }
    int cases = 0;
    while (std::getline(in, line)) {
        const std::string data = line.substr(0, line.find('#'));
        if (data.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::istringstream tokens(data);
        std::string token;
        std::string text;
        std::vector<std::string> expected;
        std::string current;
        while (tokens >> token) {
            if (token == "\u00F7") {  // ÷ a break
                if (!current.empty()) {
                    expected.push_back(current);
                    current.clear();
                }
            } else if (token == "\u00D7") {  // × no break
            } else {
                const std::string cp = utf8(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
                text += cp;
                current += cp;
            }
        }
        ++cases;
        EXPECT_EQ(clusters(text), expected) << line;
    }
    EXPECT_GT(cases, 500);
}

}  // namespace
}  // namespace quillmoor
