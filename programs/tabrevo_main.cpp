#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Tabrevo");
    QMainWindow w;
    w.setWindowTitle("Tabrevo");
    w.show();
    return app.exec();
}
