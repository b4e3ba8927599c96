// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Builds each input and expectation from UTF-8, so accented letters such as "é" and "ñ" reach the
// helpers as single characters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(TextHelpers, TrimmingTouchesSpacesOnly)
{
    // An all-space input trims to an empty string, and tabs are left alone, so only the space
    // character counts as trimmable.
    EXPECT_EQ(QuitarEspacios(s("   ")), QString());
    EXPECT_EQ(QuitarEspacios(s("  a b  ")), s("a b"));
    EXPECT_EQ(QuitarEspacios(s("\ta \t")), s("\ta \t"));
    EXPECT_EQ(QuitarEspaciosDcha(s("  a  ")), s("  a"));
    // CompactarEspacios trims both ends and turns each run of spaces into one space.
    EXPECT_EQ(CompactarEspacios(s("  0102   -  CENTRO  NORTE ")), s("0102 - CENTRO NORTE"));
}

TEST(TextHelpers, ExtraerTokensWithSpaceSeparator)
{
    const QString entrada = s("  0102   -  CENTRO  NORTE ");
    // With a space separator, runs of spaces act as one, so the tokens here are "0102", "-",
    // "CENTRO" and "NORTE", numbered from 1; a count past the end stops at the last token, and a
    // start of 0 or past the end gives an empty result.
    EXPECT_EQ(ExtraerTokens(entrada, s(" "), 1, 1), s("0102"));
    EXPECT_EQ(ExtraerTokens(entrada, s(" "), 3, 2), s("CENTRO NORTE"));
    EXPECT_EQ(ExtraerTokens(entrada, s(" "), 3, 10), s("CENTRO NORTE"));
    EXPECT_EQ(ExtraerTokens(entrada, s(" "), 9, 1), QString());
    EXPECT_EQ(ExtraerTokens(entrada, s(" "), 0, 1), QString());
    EXPECT_EQ(ExtraerTokens(QString(), s(" "), 1, 1), QString());
}

TEST(TextHelpers, ExtraerTokensWithOtherSeparators)
{
    // With any other separator, empty fields count: "a;;b" holds "a", "" and "b", so field 2 is
    // empty and field 3 is "b".
    EXPECT_EQ(ExtraerTokens(s("a;;b"), s(";"), 2, 1), QString());
    EXPECT_EQ(ExtraerTokens(s("a;;b"), s(";"), 3, 1), s("b"));
    EXPECT_EQ(ExtraerTokens(s(";a"), s(";"), 1, 2), s("a"));
    // Several fields come back joined by the separator they had in the input.
    EXPECT_EQ(ExtraerTokens(s("a;b;c"), s(";"), 1, 2), s("a;b"));
    // Multi-character separators match whole and with case.
    EXPECT_EQ(ExtraerTokens(s("uno--dos--tres"), s("--"), 2, 2), s("dos--tres"));
    EXPECT_EQ(ExtraerTokens(s("uno-dos--tres"), s("--"), 1, 1), s("uno-dos"));
    EXPECT_EQ(ExtraerTokens(s("aXbxc"), s("x"), 2, 1), s("c"));
    // Only trailing spaces go when the separator is not a space.
    EXPECT_EQ(ExtraerTokens(s(" a ;b  "), s(";"), 1, 2), s(" a ;b"));
}

TEST(TextHelpers, ValorEnteroIsLenient)
{
    // The dot is skipped, so " 1.024 " reads as 1024, and one sign is allowed; a stray letter, an
    // inner space, a lone sign, empty input or a value past 32 bits all give 0.
    EXPECT_EQ(ValorEntero(s(" 1.024 ")), 1024);
    EXPECT_EQ(ValorEntero(s("07")), 7);
    EXPECT_EQ(ValorEntero(s("1X")), 0);
    EXPECT_EQ(ValorEntero(s("-12")), -12);
    EXPECT_EQ(ValorEntero(s("+3")), 3);
    EXPECT_EQ(ValorEntero(s("")), 0);
    EXPECT_EQ(ValorEntero(s("-")), 0);
    EXPECT_EQ(ValorEntero(s("1 2")), 0);
    EXPECT_EQ(ValorEntero(s("99999999999")), 0);
}

TEST(TextHelpers, CerosIzquierdaPadsAndCuts)
{
    // Pads on the left to the given width and keeps the leading characters of a longer number, so
    // 123 at width 2 becomes "12"; the minus sign is padded like a digit.
    EXPECT_EQ(CerosIzquierda(5, 2), s("05"));
    EXPECT_EQ(CerosIzquierda(12, 2), s("12"));
    EXPECT_EQ(CerosIzquierda(123, 2), s("12"));
    EXPECT_EQ(CerosIzquierda(-5, 3), s("0-5"));
    EXPECT_EQ(CerosIzquierda(-5, 1), s("-"));
    EXPECT_EQ(CerosIzquierda(0, 4), s("0000"));
    EXPECT_EQ(CerosIzquierda(7, 0), QString());
}

TEST(TextHelpers, ReemplazarDoesNotRescan)
{
    // Scanning resumes after each replacement, so "aaa" gives "ba" and replacing "b" with "bb"
    // stops instead of growing; an empty search text changes nothing and an empty replacement
    // deletes.
    EXPECT_EQ(Reemplazar(s("aaa"), s("aa"), s("b")), s("ba"));
    EXPECT_EQ(Reemplazar(s("abc"), s("b"), s("bb")), s("abbc"));
    EXPECT_EQ(Reemplazar(s("abc"), QString(), s("x")), s("abc"));
    EXPECT_EQ(Reemplazar(s("a.b.c"), s("."), QString()), s("abc"));
}

TEST(TextHelpers, CapitalsForPlainLettersOnly)
{
    // Only unaccented letters are raised to capitals: "é" and "ñ" keep their case.
    EXPECT_EQ(MayusculasAscii(s("Almacén sur ñ")), s("ALMACéN SUR ñ"));
}

} // namespace
