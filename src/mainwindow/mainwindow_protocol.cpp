// The main window's side of the device protocol: the members under which the
// commands reach the shared DeviceLink, and the window's timers and error box
// that the link uses.
#include "mainwindow.h"

#include "core/base64.h"
#include "core/ipv4.h"
#include "messages/messagecolours.h"
#include "messages/messageerr.h"

quint32 MainWindow::BytesToIP(unsigned char* bytes)
{
    return ::BytesToIP(bytes);
}

bool MainWindow::IPTextToBytes(QString text, unsigned char* bytes)
{
    return ::IPTextToBytes(text, bytes);
}

void MainWindow::LongToIP(unsigned long ipaddr, unsigned char* ipbytes)
{
    ::LongToIP(ipaddr, ipbytes);
}

int MainWindow::sifrpass(QString passwo, unsigned char* code)
{
    // Every caller's buffer holds 64 bytes.
    return encodePasswordBase64(passwo, code, 64);
}

bool MainWindow::SendPacket(unsigned char* data, quint16 port)
{
    return m_link.SendPacket(data, port);
}

bool MainWindow::ReceivePacket(unsigned char* out, bool showError)
{
    return m_link.ReceivePacket(out, showError);
}

void MainWindow::StopAllTimers()
{
    m_link.StopAllTimers();
}

int MainWindow::startLinkTimer(int msecs)
{
    const int id = startTimer(msecs);
    if (id > 0)
        m_timers.insert(id);
    return id;
}

void MainWindow::killLinkTimer(int id)
{
    if (m_timers.remove(id))
        killTimer(id);
}

void MainWindow::killAllLinkTimers()
{
    // Qt has no call that stops every timer of an object, so the window keeps
    // the ids it started.
    for (int id : std::as_const(m_timers))
        killTimer(id);
    m_timers.clear();
}

void MainWindow::showLinkError(const QString& text, MessageRole role)
{
    m_errorBox->ShowText(text, messageColour(role));
    m_errorBox->show();
}

void MainWindow::showOwnError(const QString& text, MessageRole role)
{
    auto* box = new MessageErr(this, "mes", true, {});
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->ShowText(text, messageColour(role));
    box->show();
}

void MainWindow::operationTimerInterrupted(int index)
{
    if (index == DeviceLink::kFirmwarePumpTimer)
        uploadInterrupted();
}
