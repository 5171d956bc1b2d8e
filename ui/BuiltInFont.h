// The face the program writes every text in, carried inside the program.
//
// The window is laid out for one text height, and its captions for the widths of one face; a face
// looked up among the installed ones changes with whatever the desktop has installed (a window
// that showed one face showed another once fonts-liberation came). So the face is built in,
// registered with the application's font database under a family name that no installed font
// carries, and asked for by that name: the database answers with exactly this face.
#pragma once

#include <QFont>

namespace ui {

// Registers the built-in face with the font database of the running Qt application for as long
// as it lives; the application object holds one from its start.
class TBuiltInFont {
public:
    TBuiltInFont();
    ~TBuiltInFont();
    TBuiltInFont(const TBuiltInFont&) = delete;
    TBuiltInFont& operator=(const TBuiltInFont&) = delete;

    // Whether the database took the face under its family.
    bool Registered() const { return registered_; }

private:
    int id_ = -1;
    bool registered_ = false;
};

// The built-in face at `pixelSize` pixels, rendered the same on every desktop: fully hinted by
// the face's own instructions and without antialiasing, whatever the desktop's font settings
// ask for (they choose the hinting, the smoothing and its colour fringes otherwise).
QFont BuiltInFont(int pixelSize);

}  // namespace ui
