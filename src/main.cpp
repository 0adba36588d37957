/*
 * Runs the program: shows the main window, quits when the last window closes, and deletes the
 * window before the application object.
 */
#include "mainwindow/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication* app = new QApplication(argc, argv);
    MainWindow* window = new MainWindow(nullptr, nullptr, false, {});
    window->show();
    QObject::connect(app, &QApplication::lastWindowClosed, app, &QApplication::quit);
    const int result = app->exec();
    delete window;
    delete app;
    return result;
}
