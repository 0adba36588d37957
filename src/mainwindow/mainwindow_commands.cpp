// The password prompt and the commands that act on a unit without its record.
#include "mainwindow.h"

#include "messages/password.h"

bool MainWindow::promptPassword()
{
    Password prompt(this, "pas", true);
    const bool accepted = prompt.exec() == QDialog::Accepted;
    // A cancelled prompt forgets the password too, so no later write can use
    // a text typed for another unit.
    m_link.password = accepted ? prompt.GetPassword() : QString();
    return accepted;
}

void MainWindow::handleWrongPassword()
{
    StopAllTimers();
    showLinkError(tr("You entered incorrect password.\nAccess denied."), 180, 30, 30);
    m_link.password.clear();
}

bool MainWindow::DafaultSet()
{
    return false;
}
bool MainWindow::resetS0()
{
    return false;
}
bool MainWindow::resetS1()
{
    return false;
}
bool MainWindow::IPchan()
{
    return false;
}
int MainWindow::ApplyNewIP(quint32)
{
    return -10;
}
