// The least a Qt Widgets program can do: one empty window of the designer's client size. Its
// start-up time and memory are the floor the designer's start-up is measured against.
//
// Built a second time with ONE_LABEL, it also shows one caption: what any window that shows text
// pays on top (the font database and one face), which the designer cannot avoid either.
#include <QApplication>
#include <QWidget>
#ifdef ONE_LABEL
#include <QLabel>
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(644, 399);
#ifdef ONE_LABEL
    QLabel label(QStringLiteral("Gain (dB):"), &window);
    label.move(492, 16);
#endif
    window.show();
    return QApplication::exec();
}
