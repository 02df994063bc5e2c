// The baseline of the start-up rows: the least a Qt Widgets program with a
// window does. Built with the same flags as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Minimal window")));
    window.show();
    return app.exec();
}
