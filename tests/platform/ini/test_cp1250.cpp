// The one Windows-1250 table of the program: every byte and back.
#include "platform/ini/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, EveryAssignedByteRoundTripsAndOthersAreRefused)
{
    int unassigned = 0;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = platform::cp1250ToUnicode(static_cast<unsigned char>(b));
        // Zero marks a byte without a character, except for byte 0, which really is U+0000.
        if (c == 0 && b != 0) {
            ++unassigned;
            continue;
        }
        EXPECT_EQ(platform::unicodeToCp1250(c), b) << b;
    }
    EXPECT_EQ(unassigned, 5);
    // A result of -1 means that the code page has no such character. U+2123 directly follows ™
    // (U+2122), so a near miss must not match either.
    const std::pair<char16_t, int> cases[] = {
        {u'ą', 0xB9}, {u'Ł', 0xA3}, {u'ż', 0xBF}, {u'€', 0x80}, {u'™', 0x99}, {u'A', 0x41},
        {u'ß', 0xDF}, {u'ñ', -1}, {u'Ø', -1}, {char16_t(0x2123), -1}, {char16_t(0xFFFD), -1},
    };
    for (const auto& [c, b] : cases)
        EXPECT_EQ(platform::unicodeToCp1250(c), b) << int(c);
}
