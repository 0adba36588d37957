// Discovery, unit selection, the keep-alive probe and the timer dispatch.
#include "mainwindow.h"

#include <QTimerEvent>

void MainWindow::Scan() {}
bool MainWindow::ProbeAddress(QString, unsigned char*) { return false; }
void MainWindow::actualize() {}
bool MainWindow::ConnectToIP() { return false; }
void MainWindow::SetIP() {}
void MainWindow::showIPtable() {}
void MainWindow::timerEvent(QTimerEvent*) {}
bool MainWindow::ping() { return true; }
QString MainWindow::serialText(int row) const { return row >= 0 && row < 20 ? m_serialTexts[row] : QString(); }
QString MainWindow::firmwareText(int row) const { return row >= 0 && row < 20 ? m_firmwareTexts[row] : QString(); }
