// What assistive technology says of the designer window's controls: every field is named after
// its caption ("Gain (dB)", "b0", "b0 code") and described, and the plot is named and described by
// the level of the design at its centre frequency. Nothing of this changes what the window shows.
#pragma once

#include <array>
#include <string>

namespace ui {
class TEdit;
class TLabel;
class TPaintBox;
}  // namespace ui

namespace window {

// Names and describes the 21 fields (Edit1 to Edit21) after their captions (Label1 to Label15)
// and names the plot; run once the controls exist.
void NameFieldsForAccessibility(const std::array<ui::TEdit*, 21>& edits, const std::array<ui::TLabel*, 15>& labels,
                                ui::TPaintBox& plot);

// The plot's description for the design now in the FilterState, for instance "Magnitude response
// in dB from 9 Hz to 126 kHz. Level at the centre frequency 200 Hz: 4 dB.". Reports of the
// mathematical functions are not shown for it, and a level that faults is called not defined:
// describing the plot never adds a message box.
std::string PlotDescription();

// Sets PlotDescription as the plot's description, after each completed recalculation.
void DescribePlotForAccessibility(ui::TPaintBox& plot);

}  // namespace window
