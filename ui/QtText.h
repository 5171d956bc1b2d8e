// The one text encoding at the Qt boundary: every text the program holds is UTF-8.
//
// Typed texts arrive from Qt as UTF-16 and are handed on as UTF-8, and every text the program
// shows (a field, a caption, a label of the plot, a box) goes to Qt from UTF-8, so a character
// read from one widget and shown in another is the same character. Every conversion of the layer
// goes through these two.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace ui
