// The built-in face: its registration and the font that asks for it.
#include "ui/BuiltInFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "ui/BuiltInFontData.h"

namespace ui {

TBuiltInFont::TBuiltInFont() {
    // The data lives as long as the program, so the database may read it in place.
    id_ =
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(BuiltInFontData, qsizetype(BuiltInFontSize)));
    registered_ = QFontDatabase::applicationFontFamilies(id_) == QStringList{QString::fromLatin1(BuiltInFontFamily)};
}

TBuiltInFont::~TBuiltInFont() {
    if (id_ != -1) QFontDatabase::removeApplicationFont(id_);
}

QFont BuiltInFont(int pixelSize) {
    QFont font(QString::fromLatin1(BuiltInFontFamily));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace ui
