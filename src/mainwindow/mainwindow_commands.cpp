// The password prompt and the commands that act on a unit without its record.
#include "mainwindow.h"

bool MainWindow::promptPassword() { return false; }
void MainWindow::handleWrongPassword() {}
bool MainWindow::DafaultSet() { return false; }
bool MainWindow::resetS0() { return false; }
bool MainWindow::resetS1() { return false; }
bool MainWindow::IPchan() { return false; }
int MainWindow::ApplyNewIP(quint32) { return -10; }
