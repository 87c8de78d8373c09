// What the desktop says of light and dark colours: the X settings manager's property as the
// X server holds it, GTK's settings file and the portal's value, and which of them counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/theme/ColourScheme.h"
#include "platform/linux/theme/XSettings.h"

namespace quillmoor::linuxdesktop {
namespace {

// An _XSETTINGS_SETTINGS property, written in either byte order.
class XSettingsBytes {
  public:
    // The header takes 12 bytes: the byte order, three unused bytes, the serial and the number of
    // entries. That number starts as zero, and its offset, 8, is kept so that it can be rewritten
    // as entries are added.
    explicit XSettingsBytes(bool mostSignificantFirst = false) : msb_(mostSignificantFirst) {
        bytes_ += static_cast<char>(msb_ ? 1 : 0);
        bytes_ += std::string(3, '\0');
        card32(7);  // serial
        countAt_ = bytes_.size();
        card32(0);
    }

    // The length written is that of the value alone; the zero bytes that pad it are not counted,
    // so a reader has to work them out.
    XSettingsBytes& string(const std::string& name, const std::string& value) {
        head(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        padded(value);
        return counted();
    }
    XSettingsBytes& integer(const std::string& name, std::uint32_t value) {
        head(0, name);
        card32(value);
        return counted();
    }
    // The eight bytes are filler. A reader must step over exactly that many to find the next
    // entry.
    XSettingsBytes& colour(const std::string& name) {
        head(2, name);
        bytes_ += std::string(8, '\x7f');
        return counted();
    }
    // Writes a false number of entries without adding one. It stores one less because counted()
    // adds one: 0xffffffff is kept as 0xfffffffe and then raised. Call it last, since a later
    // entry would raise the number again.
    XSettingsBytes& claimCount(std::uint32_t count) {
        count_ = count - 1;
        return counted();
    }
    std::string bytes() const { return bytes_; }

  private:
    // Appends the lowest `size` bytes of the value. For 7 in four bytes the shifts are 24, 16, 8,
    // 0 with the most significant first, giving 0 0 0 7, and 0, 8, 16, 24 otherwise, giving 7 0 0
    // 0.
    void number(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = msb_ ? 8 * (size - 1 - i) : 8 * i;
            bytes_ += static_cast<char>((value >> shift) & 0xff);
        }
    }
    void card32(std::uint32_t value) { number(value, 4); }
    void padded(const std::string& text) {
        bytes_ += text;
        // Fills up to a multiple of four: the 13 characters of "Net/ThemeName" get three zero
        // bytes. The outer remainder turns 4 into 0, so a text that already fits gets none.
        bytes_ += std::string((4 - text.size() % 4) % 4, '\0');
    }
    // What each kind of entry begins with: kind, an unused byte, the name's length in two bytes,
    // the padded name and the serial of the last change. The value must follow directly.
    void head(int kind, const std::string& name) {
        bytes_ += static_cast<char>(kind);
        bytes_ += '\0';
        number(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        card32(3);  // last change
    }
    XSettingsBytes& counted() {
        ++count_;
        std::string count;
        // card32 can only append to bytes_, so the property is swapped out while the number is
        // written into an empty string, then swapped back. The four bytes replace the old four,
        // and no entry moves.
        std::swap(count, bytes_);
        card32(count_);
        std::swap(count, bytes_);
        bytes_.replace(countAt_, 4, count);
        return *this;
    }

    bool msb_;
    std::string bytes_;
    std::size_t countAt_ = 0;
    std::uint32_t count_ = 0;
};

// The number and the colour must not appear in the result, yet their lengths matter: skipping the
// wrong number of bytes would lose the strings after them. An empty value is kept as an entry.
TEST(XSettings, ReadsTheStringsOfEitherByteOrderPastNumbersAndColours) {
    for (const bool msb : {false, true}) {
        SCOPED_TRACE(msb ? "most significant first" : "least significant first");
        const auto strings = xsettingsStrings(XSettingsBytes(msb)
                                                  .integer("Xft/DPI", 98304)
                                                  .string("Net/ThemeName", "Adwaita-dark")
                                                  .colour("Gtk/Colour")
                                                  .string("Net/IconThemeName", "elementary")
                                                  .string("Gtk/FontName", "")
                                                  .bytes());
        ASSERT_TRUE(strings.has_value());
        EXPECT_EQ(*strings, (std::map<std::string, std::string>{{"Net/ThemeName", "Adwaita-dark"},
                                                                {"Net/IconThemeName", "elementary"},
                                                                {"Gtk/FontName", ""}}));
    }
    // A property with no entries is still a valid one, so it gives an empty map and not nullopt.
    const auto none = xsettingsStrings(XSettingsBytes().bytes());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(XSettings, WhatIsNotSuchAPropertyIsNotReadAtAll) {
    // These 52 bytes are the basis of the broken cases. After the 12-byte header come the kind at
    // 12, the name's length at 14 and 15, the name from 16, the last change at 32, the value's
    // length at 36 and the value from 40 to 51.
    const std::string whole = XSettingsBytes().string("Net/ThemeName", "Adwaita-dark").bytes();
    std::string badOrder = whole;
    // The first byte must be 0 or 1; a letter is not taken as a byte order.
    badOrder[0] = 'l';
    std::string badKind = whole;
    badKind[12] = 3;
    std::string longName = whole;
    longName[14] = '\x7f';  // a name said to run past the end
    const std::string cases[] = {
        "",
        whole.substr(0, 7),
        whole.substr(0, whole.size() - 1),  // the value's padding cut off
        whole.substr(0, 20),                // the name cut short
        badOrder,
        badKind,
        longName,
        XSettingsBytes().string("Net/ThemeName", "x").claimCount(0xffffffff).bytes(),
    };
    // One broken part spoils the whole reading: the answer is nullopt, not the strings read up to
    // there.
    for (const std::string& bytes : cases) {
        EXPECT_EQ(xsettingsStrings(bytes), std::nullopt) << bytes.size() << " bytes";
    }
}

TEST(ColourScheme, EachSourceSaysDarkLightOrNothing) {
    EXPECT_EQ(schemeOfPortalValue(1), ColourScheme::dark);
    EXPECT_EQ(schemeOfPortalValue(2), ColourScheme::light);
    EXPECT_EQ(schemeOfPortalValue(0), ColourScheme::unknown);
    EXPECT_EQ(schemeOfPortalValue(7), ColourScheme::unknown);

    // "dark" counts in upper or lower case and also in the middle of a name. Another name that is
    // not blank means light, while a blank one says nothing.
    const struct {
        const char* theme;
        ColourScheme scheme;
    } themes[] = {
        {"Adwaita-dark", ColourScheme::dark},
        {"Arc-Dark", ColourScheme::dark},
        {"Mint-Y-Dark-Aqua", ColourScheme::dark},
        {"Adwaita:dark", ColourScheme::dark},
        {"Adwaita", ColourScheme::light},
        {"Greybird", ColourScheme::light},
        {"  ", ColourScheme::unknown},
        {"", ColourScheme::unknown},
    };
    for (const auto& t : themes) {
        EXPECT_EQ(schemeOfThemeName(t.theme), t.scheme) << t.theme;
    }

    // A true or 1 for preferring dark outweighs a light theme name, as with Adwaita in the second
    // file; a 0 leaves the theme name to decide. Spaces around the equals sign, a carriage return
    // and a missing last newline do no harm. Keys count in the [Settings] group alone.
    const struct {
        const char* ini;
        ColourScheme scheme;
    } files[] = {
        {"[Settings]\ngtk-theme-name=Adwaita-dark\n", ColourScheme::dark},
        {"[Settings]\ngtk-theme-name = Adwaita\r\ngtk-application-prefer-dark-theme = true\n",
         ColourScheme::dark},
        {"[Settings]\ngtk-application-prefer-dark-theme=1", ColourScheme::dark},
        {"[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=0\n",
         ColourScheme::light},
        {"[Other]\ngtk-theme-name=Adwaita-dark\n", ColourScheme::unknown},
        {"gtk-theme-name=Adwaita-dark\n", ColourScheme::unknown},  // outside any group
        {"[Settings]\ngtk-font-name=Sans 10\n", ColourScheme::unknown},
        {"", ColourScheme::unknown},
    };
    for (const auto& f : files) {
        EXPECT_EQ(schemeOfGtkSettings(f.ini), f.scheme) << f.ini;
    }
}

TEST(ColourScheme, ThePortalComesFirstThenTheXSettingsThenGtksFile) {
    using enum ColourScheme;
    // The first source that is not unknown decides, even against the two after it: a light portal
    // wins over two dark answers.
    EXPECT_EQ(desktopScheme(light, dark, dark), light);
    EXPECT_EQ(desktopScheme(unknown, dark, light), dark);
    EXPECT_EQ(desktopScheme(unknown, unknown, dark), dark);
    EXPECT_EQ(desktopScheme(unknown, unknown, unknown), unknown);
}

}  // namespace
}  // namespace quillmoor::linuxdesktop
