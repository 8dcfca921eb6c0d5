// The VAT rate typed for a whole document.

#include <gtest/gtest.h>

#include "documents/discounts/VatDokumentu.h"

// The whole text must be one plain number from 0 to 100, both ends included, with digits on each
// side of a separator. Surrounding spaces are ignored; an exponent, a sign or trailing text gives
// no value.
TEST(ParsujVat, AcceptsRatesFrom0To100WithACommaOrAPoint)
{
    struct Przypadek {
        const char* tekst;
        std::optional<double> stawka;
    } przypadki[] = {
        {"23", 23.0},       {"8,5", 8.5},        {"8.5", 8.5},     {" 7 ", 7.0},
        {"0", 0.0},         {"100", 100.0},      {"", std::nullopt}, {"   ", std::nullopt},
        {"abc", std::nullopt}, {"101", std::nullopt}, {"100,01", std::nullopt}, {"-1", std::nullopt},
        {"23; delete", std::nullopt}, {"23 or 1=1", std::nullopt}, {"1e2", std::nullopt}, {"8,", std::nullopt},
        {",5", std::nullopt}, {"8,5,1", std::nullopt}, {"1000", std::nullopt},
    };
    for (const Przypadek& p : przypadki) {
        const std::optional<double> v = ParsujVat(QString::fromUtf8(p.tekst));
        EXPECT_EQ(v.has_value(), p.stawka.has_value()) << p.tekst;
        // Dereferencing an empty optional is undefined, so values are compared only when both
        // exist.
        if (v && p.stawka) EXPECT_DOUBLE_EQ(*v, *p.stawka) << p.tekst;
    }
}
