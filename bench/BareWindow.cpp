// The least a Qt Widgets program can do: one empty window of the designer's client size. Its
// start-up time and memory are the floor the designer's start-up is measured against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(644, 399);
    window.show();
    return QApplication::exec();
}
