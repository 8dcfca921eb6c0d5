#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("ZORVA500");
    QMainWindow w;
    w.setWindowTitle("ZORVA500");
    w.resize(640, 400);
    w.show();
    return app.exec();
}
