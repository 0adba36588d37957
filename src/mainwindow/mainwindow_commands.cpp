// The password prompt and the commands that act on a unit without its record.
#include "mainwindow.h"

#include "core/ipv4.h"
#include "dialogs/changeip.h"
#include "messages/infomes2.h"
#include "messages/messageerr.h"
#include "messages/password.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace
{

struct UnitRequestMember {
    UnitCommand command;
    const char* successText;
    const char* refusalText;
};

const UnitRequestMember kUnitRequests[] = {
    {UnitCommand::RestoreDefaults,
     QT_TRANSLATE_NOOP("MainWindow", "Default values was set.<br>Please wait for Norvane's restart."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Default values can't  be set.")},
    {UnitCommand::ResetSwitch0, QT_TRANSLATE_NOOP("MainWindow", "Reset done."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Can't turn OFF switch 0<br>Please check the configuration.")},
    {UnitCommand::ResetSwitch1, QT_TRANSLATE_NOOP("MainWindow", "Reset done."),
     QT_TRANSLATE_NOOP("MainWindow", "Error: Can't turn OFF switch 1<br>Please check the configuration.")},
};

} // namespace

bool MainWindow::promptPassword()
{
    Password prompt(this, "pas", true);
    const bool accepted = prompt.exec() == QDialog::Accepted;
    // A cancelled prompt forgets the password too, so no later write can use
    // a text typed for another unit.
    m_link.setPassword(accepted ? prompt.GetPassword() : QString());
    return accepted;
}

void MainWindow::handleWrongPassword()
{
    StopAllTimers();
    showLinkError(tr("You entered incorrect password.\nAccess denied."), MessageRole::AccessDenied);
    m_link.setPassword(QString());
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
    const quint32 unit = m_link.unitAddress();
    if (!promptPassword())
        return false;

    const Reply reply = unitExchange(DeviceLink::Pattern::Quiet, unit,
                                     Requests::unitCommand(member.command, m_link.password()));
    switch (reply.outcome) {
    case Outcome::WrongPassword:
        handleWrongPassword();
        return false;
    case Outcome::Accepted:
        showInformation(tr(member.successText));
        if (which == UnitRequest::Defaults)
            m_link.startOperationTimer(DeviceLink::kDefaultsRescanTimer, DeviceLink::kRescanDelayMs);
        return true;
    default:
        showLinkError(tr(member.refusalText), MessageRole::Error);
        return false;
    }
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
    prompt->L1text(ipBytesToText(m_link.unitBytes()));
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
    m_link.resetFailures();
    StopAllTimers();
    // Only the four bytes take the new address: the unit answers at its old
    // one until it restarts, and the rescan finds it anew.
    // Only the unit being changed may answer, from its address before the
    // change or from the new one; while no unit is current, anyone may.
    std::vector<quint32> answerFrom;
    if (m_link.unitAddress() != 0)
        for (const quint32 address : {m_link.unitAddress(), ::BytesToIP(m_link.unitBytes()), newAddress})
            if (address != 0 && std::find(answerFrom.begin(), answerFrom.end(), address) == answerFrom.end())
                answerFrom.push_back(address);

    unsigned char bytes[4] = {};
    LongToIP(newAddress, bytes);
    m_link.setUnitBytes(bytes);

    // The unit is reached whatever its present address; the request carries
    // no password because the unit asks for none.
    const Reply reply = m_link.exchange(DeviceLink::Pattern::Broadcast, DeviceLink::kBroadcast,
                                        Requests::changeAddress(bytes), answerFrom);

    if (reply.outcome == Outcome::Accepted)
        showInformation(tr("New IP address  was accepted.<br>Please wait for Kelo's restart."));
    else
        showLinkError(tr("New IP address wasn't set."), MessageRole::Error);

    return m_link.startOperationTimer(DeviceLink::kAddressRescanTimer, DeviceLink::kRescanDelayMs);
}
