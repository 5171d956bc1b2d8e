// Test helper: the designer window's edits and labels by number, and the edit of each output.
#pragma once

#include <array>
#include <cstddef>

#include "filter/Recalculation.h"
#include "window/FilterWin.h"

namespace test_support {

using window::TForm1;

inline constexpr std::array<ui::TEdit * TForm1::*, 21> EditMembers = {
    &TForm1::Edit1,  &TForm1::Edit2,  &TForm1::Edit3,  &TForm1::Edit4,  &TForm1::Edit5,  &TForm1::Edit6,
    &TForm1::Edit7,  &TForm1::Edit8,  &TForm1::Edit9,  &TForm1::Edit10, &TForm1::Edit11, &TForm1::Edit12,
    &TForm1::Edit13, &TForm1::Edit14, &TForm1::Edit15, &TForm1::Edit16, &TForm1::Edit17, &TForm1::Edit18,
    &TForm1::Edit19, &TForm1::Edit20, &TForm1::Edit21};

inline constexpr std::array<ui::TLabel * TForm1::*, 15> LabelMembers = {
    &TForm1::Label1,  &TForm1::Label2,  &TForm1::Label3,  &TForm1::Label4,  &TForm1::Label5,
    &TForm1::Label6,  &TForm1::Label7,  &TForm1::Label8,  &TForm1::Label9,  &TForm1::Label10,
    &TForm1::Label11, &TForm1::Label12, &TForm1::Label13, &TForm1::Label14, &TForm1::Label15};

// The edit (by number) of each output, in the order the recalculation emits them: the texts of
// b0, b1, b2 stand in Edit10..12 and their codes in Edit13..15, likewise a0..a2 in Edit16..21.
inline constexpr std::array<int, filter::OutputFieldCount> EmissionOrder = {5,  6,  7,  8,  9,  10, 13, 11, 14,
                                                                            12, 15, 16, 19, 17, 20, 18, 21};

inline ui::TEdit* EditOf(TForm1& form, int number) {
    return form.*EditMembers.at(static_cast<std::size_t>(number - 1));
}
inline ui::TLabel* LabelOf(TForm1& form, int number) {
    return form.*LabelMembers.at(static_cast<std::size_t>(number - 1));
}

}  // namespace test_support
