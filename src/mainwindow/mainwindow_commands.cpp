// The password prompt and the commands that act on a unit without its record.
#include "mainwindow.h"

#include "core/ipv4.h"
#include "dialogs/changeip.h"
#include "messages/infomes2.h"
#include "messages/messageerr.h"
#include "messages/password.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

constexpr unsigned char kUnitClass = 1;
constexpr unsigned char kAddressClass = 3;

struct UnitRequestMember {
    unsigned char subCommand;
    // The unit reads the defaults request's password only up to the Base64
    // padding; the resets carry the whole text.
    bool stopAtPadding;
    const char* successText;
    const char* refusalText;
};

const UnitRequestMember kUnitRequests[] = {
    {8, true,
     QT_TRANSLATE_NOOP("MainWindow", "Default values was set.<br>Please wait for Norvane's restart."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Default values can't  be set.")},
    {10, false, QT_TRANSLATE_NOOP("MainWindow", "Reset done."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Can't turn OFF switch 0<br>Please check the configuration.")},
    {11, false, QT_TRANSLATE_NOOP("MainWindow", "Reset done."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Can't turn OFF switch 1<br>Please check the configuration.")},
};

} // namespace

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

void MainWindow::showInformation(const QString& richText)
{
    auto* box = new InfoMes2(this, "mse", true, {});
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->SetText(richText);
    box->show();
}

bool MainWindow::guardedUnitRequest(UnitRequest which)
{
    const UnitRequestMember& member = kUnitRequests[static_cast<int>(which)];
    if (!promptPassword())
        return false;

    unsigned char code[64] = {};
    int count = sifrpass(m_link.password, code);
    if (member.stopAtPadding)
        count = static_cast<int>(std::find(code, code + count, '=') - code);

    std::array<unsigned char, DeviceLink::kBufferSize> request{};
    std::array<unsigned char, DeviceLink::kBufferSize> reply{};
    request[0] = kUnitClass;
    request[2] = member.subCommand;
    std::memcpy(request.data() + 3, code, static_cast<size_t>(count));

    m_link.target = m_link.unitAddress;
    m_link.quietExchange(request.data(), reply.data());

    if (isWrongPassword(reply.data(), kUnitClass, member.subCommand)) {
        handleWrongPassword();
        return false;
    }
    if (isAccepted(reply.data(), kUnitClass)) {
        showInformation(tr(member.successText));
        if (which == UnitRequest::Defaults)
            m_link.startOperationTimer(DeviceLink::kDefaultsRescanTimer, DeviceLink::kRescanDelayMs);
        return true;
    }
    showLinkError(tr(member.refusalText), 150, 10, 10);
    return false;
}

bool MainWindow::DafaultSet()
{
    return guardedUnitRequest(UnitRequest::Defaults);
}

bool MainWindow::resetS0()
{
    return guardedUnitRequest(UnitRequest::ResetSwitch0);
}

bool MainWindow::resetS1()
{
    return guardedUnitRequest(UnitRequest::ResetSwitch1);
}

bool MainWindow::IPchan()
{
    StopAllTimers();
    auto* prompt = new ChangeIP(this, "info", true, {});
    prompt->L1text(ipBytesToText(m_link.unitBytes));
    quint32 newAddress = 0;
    if (prompt->exec() == QDialog::Accepted)
        newAddress = prompt->GetNewIP();

    // A wrong address leaves the prompt's error box on screen; the prompt,
    // its parent, goes once the operator has closed it.
    if (auto* box = prompt->findChild<MessageErr*>())
        connect(box, &QObject::destroyed, prompt, &QObject::deleteLater);
    else
        delete prompt;

    if (newAddress == 0)
        return false;
    ApplyNewIP(newAddress);
    return true;
}

int MainWindow::ApplyNewIP(quint32 newAddress)
{
    m_link.failureCounter = 0;
    StopAllTimers();
    m_link.socket->setNonBlocking();
    m_link.datagramLength = 959;
    // Only the four bytes take the new address: the unit answers at its old
    // one until it restarts, and the rescan finds it anew.
    LongToIP(newAddress, m_link.unitBytes);

    std::array<unsigned char, DeviceLink::kBufferSize> buffer{};
    buffer[0] = kAddressClass;
    buffer[2] = 1;
    std::memcpy(buffer.data() + 3, m_link.unitBytes, 4);

    // The unit is reached whatever its present address; the request carries
    // no password because the unit asks for none.
    m_link.target = DeviceLink::kBroadcast;
    m_link.broadcastExchange(buffer.data(), buffer.data());

    if (isAccepted(buffer.data(), kAddressClass))
        showInformation(tr("New IP address  was accepted.<br>Please wait for Kelo's restart."));
    else
        showLinkError(tr("New IP address wasn't set."), 150, 10, 10);

    return m_link.startOperationTimer(DeviceLink::kAddressRescanTimer, DeviceLink::kRescanDelayMs);
}
