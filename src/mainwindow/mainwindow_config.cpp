// Configuration and clock transfer between a unit and the editors.
#include "mainwindow.h"

void MainWindow::Configure() {}
bool MainWindow::WriteConfiguration(int) { return false; }
void MainWindow::SetDate() {}
void MainWindow::DoDateTime(unsigned char*) {}
