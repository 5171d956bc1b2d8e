// The window font's TrueType file as the program carries it, made at build time by
// embed_window_font from the packaged face, under a family name of the program's own.
#pragma once

#include <cstddef>

namespace ui {

extern const char BuiltInFontData[];
extern const std::size_t BuiltInFontSize;
// The family the face is registered under.
extern const char BuiltInFontFamily[];

}  // namespace ui
