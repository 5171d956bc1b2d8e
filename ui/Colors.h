// Colour values of the widget layer.
//
// A TColor is either a plain RGB colour, stored as 0x00BBGGRR, or a system colour, marked by the
// top bit with the system colour index in the low byte. System colours are resolved against the
// application's palette when drawn, so the window follows the desktop's theme.
#pragma once

#include <cstdint>

class QColor;
class QPalette;

namespace ui {

using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

inline constexpr TColor SystemColorFlag = 0x80000000u;

inline constexpr TColor clWindow = SystemColorFlag | 5;      // background of edits and the chart
inline constexpr TColor clWindowText = SystemColorFlag | 8;  // text, grid lines
inline constexpr TColor clBtnFace = SystemColorFlag | 15;    // window background, read-only fields
// The four shades of a 3-D edge, darkest to lightest but for the face between them.
inline constexpr TColor clBtnShadow = SystemColorFlag | 16;
inline constexpr TColor clBtnHighlight = SystemColorFlag | 20;
inline constexpr TColor cl3DDkShadow = SystemColorFlag | 21;
inline constexpr TColor cl3DLight = SystemColorFlag | 22;

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clOlive = RGB(128, 128, 0);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);

// The colour to draw with: system colours from the application palette (clWindow the base colour,
// clWindowText the text colour, clBtnFace the window colour; the edge shades clBtnShadow the dark,
// cl3DDkShadow the shadow and clBtnHighlight the light colour, and cl3DLight the button face, as in
// the classic scheme: Qt's midlight is darker than the face in its default palettes, and would
// put a grey line on the lit side of an edge), others as they stand.
QColor ToQColor(TColor color);
// The same with the system colours from the given palette (a control's own).
QColor ToQColor(TColor color, const QPalette& palette);

}  // namespace ui
