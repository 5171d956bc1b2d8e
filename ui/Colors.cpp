// Resolution of TColor values to the colours Qt draws with.
#include "ui/Colors.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace ui {

// Turns a TColor into the QColor to draw with, looking system colours up by role in the
// application's current palette or a given one and unpacking plain colours byte by byte.
QColor ToQColor(TColor color) { return ToQColor(color, QApplication::palette()); }

QColor ToQColor(TColor color, const QPalette& palette) {
    if (color & SystemColorFlag) {
        // The labels drop the flag as the switch value does, so clBtnShadow, 0x80000010, matches
        // as 16.
        switch (color & 0xFFu) {
            case clWindow & 0xFFu: return palette.color(QPalette::Base);
            case clWindowText & 0xFFu: return palette.color(QPalette::Text);
            case clBtnFace & 0xFFu: return palette.color(QPalette::Window);
            case clBtnShadow & 0xFFu: return palette.color(QPalette::Dark);
            case clBtnHighlight & 0xFFu: return palette.color(QPalette::Light);
            case cl3DDkShadow & 0xFFu: return palette.color(QPalette::Shadow);
            case cl3DLight & 0xFFu: return palette.color(QPalette::Button);
            default: return palette.color(QPalette::WindowText);  // no other system colour is used
        }
    }
    // QColor's QRgb constructor would swap red and blue, since red is the low byte here: clOlive,
    // 0x00008080, gives 128, 128, 0.
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

}  // namespace ui
