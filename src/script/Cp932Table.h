// Code page 932 as two lookup tables, generated from ICU's table into
// Cp932Table.cpp, so that decoding needs no ICU at run time.
#pragma once

namespace cp932::table {

// Marks a code that is not a character of its own.
constexpr char16_t kNone = 0xFFFF;

constexpr bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

constexpr int kLeads = 31 + 29;   // 0x81..0x9F, 0xE0..0xFC
constexpr int kTrails = 189 - 1;  // 0x40..0xFC without 0x7F

extern const char16_t single[256];
extern const char16_t pair[kLeads * kTrails];

// The pair table's entry for a lead and a trail byte (both valid as such).
constexpr int pairIndex(unsigned char lead, unsigned char trail)
{
    const int l = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    const int t = trail < 0x7F ? trail - 0x40 : trail - 0x41;
    return l * kTrails + t;
}

}  // namespace cp932::table
