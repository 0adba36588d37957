// Firmware upload.
#include "mainwindow.h"

bool MainWindow::Firmware() { return true; }
bool MainWindow::PrepareFirmwareUpload() { return false; }

void MainWindow::firmwareTick() {}
