// Configuration and clock transfer between a unit and the editors.
#include "mainwindow.h"

#include "config/config.h"
#include "core/datetimerecord.h"
#include "dialogs/datetime.h"

#include <QtGlobal>

#include <cstring>

void MainWindow::Configure()
{
    const UnitTexts unit = unitTexts(m_link.unitAddress());
    // Cancel still reads, with no password characters.
    promptPassword();
    m_link.resetFailures();
    Reply reply = unitExchange(DeviceLink::Pattern::Standard, unit.address,
                               Requests::readConfiguration(m_link.password()));

    if (reply.outcome == Outcome::WrongPassword) {
        handleWrongPassword();
        return;
    }
    if (reply.outcome != Outcome::Accepted)
        return;

    m_configUnit = unit.address;
    m_config->SetData(reply.bytes.data() + Protocol::kReplyDataOffset, unit.serial, unit.firmware,
                      m_link.password(), unit.address);
    m_configBlock.fill(0);
    if (m_config->exec() != QDialog::Accepted)
        return;
    const int length = m_config->GetData(m_configBlock.data());
    WriteConfiguration(length);
}

bool MainWindow::WriteConfiguration(int length)
{
    m_link.resetFailures();
    const Reply reply =
        unitExchange(DeviceLink::Pattern::Standard, m_configUnit,
                     Requests::writeConfiguration(m_link.password(), m_configBlock.data(), length));

    switch (reply.outcome) {
    case Outcome::Accepted:
        showInformation(tr("New configuration was accepted.<br>Please wait for Norvane's restart."));
        return true;
    case Outcome::WrongPassword:
        // Unlike the guarded commands, the write keeps the password and the timers.
        showLinkError(tr("Incorrect password."), MessageRole::Error);
        return false;
    default:
        showLinkError(tr("ERROR: New configuration wasn't accepted."), MessageRole::Error);
        return false;
    }
}

void MainWindow::SetDate()
{
    m_clockUnit = m_link.unitAddress();
    // The clock is never read without a password.
    promptPassword();
    if (m_link.password().isEmpty())
        return;

    m_link.resetFailures();
    const Reply reply =
        unitExchange(DeviceLink::Pattern::Standard, m_clockUnit, Requests::readClock(m_link.password()));
    if (reply.outcome == Outcome::WrongPassword) {
        handleWrongPassword();
        return;
    }
    if (reply.outcome != Outcome::Accepted)
        return;

    // Nothing may speak to the unit between the read and the write; the
    // timers stay stopped afterwards.
    m_link.stopEverything();
    unsigned char record[DateTimeRecord::kSize];
    std::memcpy(record, reply.payload(), sizeof record);
    {
        DateTime editor(this, "datumacas", true);
        editor.setData(record);
        if (editor.exec() != QDialog::Accepted)
            return;
        editor.getData(record);
    }
    DoDateTime(record);
}

void MainWindow::DoDateTime(unsigned char* cas)
{
    if (!cas)
        return;
    const Reply reply = unitExchange(DeviceLink::Pattern::Standard, m_clockUnit,
                                     Requests::writeClock(m_link.password(), cas));
    if (reply.outcome == Outcome::WrongPassword)
        handleWrongPassword();
    else if (reply.outcome == Outcome::Accepted)
        showInformation(tr("Date and time was succefuly set."));
}

Reply MainWindow::unitExchange(DeviceLink::Pattern pattern, quint32 to, const Request& request)
{
    // Once per command: the machine's networks may have changed since the
    // last one.
    m_link.learnNetworks();
    const Reply reply = m_link.exchange(pattern, to, request);
    // Whichever unit the request went to, later requests go to the current one.
    m_link.aimAtUnit();
    return reply;
}
