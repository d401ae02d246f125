// Our own texts: the group, its coder and artist, where applications go, and the art of the
// application file's banner. Addresses and numbers are reserved example ones.
#pragma once

#include <array>
#include <string_view>

namespace appgen {

inline constexpr std::string_view kGroupShortName = "zUl";
inline constexpr std::string_view kGroupName = "zero underground lightworks";
static_assert(kGroupName.size() == 27);

// ---- the intro and the closing screen -----------------------------------------------------------
// Slides in on row 4 of the intro: 13 spaces, the three words spaced out, 10 spaces.
inline constexpr std::string_view kIntroGroupLine =
    "             z e r o    u n d e r g r o u n d    l i g h t w o r k s          ";
static_assert(kIntroGroupLine.size() == 78);
// Slides in on row 21 of the intro.
inline constexpr std::string_view kIntroTitleLine =
    "               a p p l i c a t i o n    g e n e r a t o r    v 2 x";

// Row 2 of the closing screen, 79 characters.
inline constexpr std::string_view kClosingTitleLine =
    "        zUl - zero underground lightworks Application Generator version2       ";
static_assert(kClosingTitleLine.size() == 79);
// Row 4 of the closing screen, 77 characters: four items between square bullets.
inline constexpr std::string_view kClosingCreditLine =
    "      code by nullbyte \xFE art by kRoMe \xFE (c) 1996 zUl \xFE all rights reserved   ";
static_assert(kClosingCreditLine.size() == 77);

// ---- the application file -----------------------------------------------------------------------
// Lines 4-25: the group's logo, its three words spelled out on top, dotted lines trailing below.
inline constexpr std::array<std::string_view, 22> kFileLogo = {
    "                                 z e r o",
    "                         u n d e r g r o u n d",
    "                          l i g h t w o r k s",
    "      .                                                           .",
    "      :      _____________     ____    ____     ____              :",
    "      .     |______      /    |    |  |    |   |    |             .",
    "                  /    _/     |    |  |    |   |    |",
    "                _/    /       |    |  |    |   |    |",
    "      .        /    _/____    |    |__|    |   |    |________     .",
    "      :       /___________|   |____________|   |_____________|    :",
    "      :                                                           :",
    "      :   - ansi - ascii - vga - mods - music -   since 1994 -    :",
    "      .                                                           .",
    "      :                                                           .",
    "      .                                                           :",
    "                                                                  .",
    "      .                                                           .",
    "      .",
    "                                                                  .",
    "      .",
    "                                                                  .",
    "      .",
};

// Line 27: the coder's credit, its closing dot in column 62.
inline constexpr std::string_view kFileCoderLine =
    "      .. by   n u l l b y t e                                .";
static_assert(kFileCoderLine.size() == 62);

// The notes section's three ways to reach the group.
inline constexpr std::array<std::string_view, 3> kFileContactLines = {
    "        i) email: apply@zul.example.org  or  council@zul.example.org",
    "        ii) irc: #zul on irc.example.net - ask kRoMe or vapour",
    "        iii) whq: tha zul bar - +1 555 0140 - zul-bbs.example.org",
};

// The last line: the generator on the left, its layout and code credit ending in column 78.
inline constexpr std::string_view kFileFooter =
    " +zUl Application Generator v2x                     layout and code: nullbyte+";
static_assert(kFileFooter.size() == 78);

}  // namespace appgen
