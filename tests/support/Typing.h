// Test helper: typing any text into a widget, as a keyboard layout that has its characters would.
//
// QTest::keyClicks maps each character to a key and takes only Latin-1; this sends each
// character (a surrogate pair as one) as the text of a key press of its own.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace test_support {

inline void TypeCharacters(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

}  // namespace test_support
