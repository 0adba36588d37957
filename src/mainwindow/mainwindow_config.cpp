// Configuration and clock transfer between a unit and the editors.
#include "mainwindow.h"

#include "config/config.h"
#include "core/datetimerecord.h"
#include "dialogs/datetime.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

constexpr unsigned char kUnitClass = 1;
constexpr unsigned char kReadConfiguration = 1;
constexpr unsigned char kWriteConfiguration = 9;
constexpr unsigned char kReadClock = 6;
constexpr unsigned char kWriteClock = 7;
constexpr int kRequestLength = 959;
// The reads and the clock write are three bytes longer than the datagram length.
constexpr int kReadLength = kRequestLength + 3;
constexpr int kPasswordOffset = 3;
constexpr int kPasswordField = 30;
constexpr int kDataOffset = kPasswordOffset + kPasswordField;
// The write request is the block with its header, password field and 9 zero bytes around it.
constexpr int kWriteOverhead = kDataOffset + 9;

} // namespace

void MainWindow::Configure()
{
    // Cancel still reads, with no password characters.
    promptPassword();
    std::array<unsigned char, DeviceLink::kBufferSize> buffer{};
    m_link.failureCounter = 0;
    unitExchange(m_link.unitAddress, kReadConfiguration, nullptr, 0, kReadLength, buffer.data());

    if (isWrongPassword(buffer.data(), kUnitClass, kReadConfiguration)) {
        handleWrongPassword();
        return;
    }
    if (!isAccepted(buffer.data(), kUnitClass))
        return;

    m_configUnit = m_link.target;
    m_config->SetData(buffer.data() + 3, serialText(m_currentRow), firmwareText(m_currentRow),
                      m_link.password, m_link.unitAddress);
    m_link.receiveBuffer.fill(0);
    if (m_config->exec() != QDialog::Accepted)
        return;
    const int length = m_config->GetData(m_link.receiveBuffer.data());
    WriteConfiguration(length);
}

bool MainWindow::WriteConfiguration(int length)
{
    // The block comes from the receive buffer and must leave room for the
    // header and the password field in a request of the same size.
    length = std::clamp(length, 0, DeviceLink::kBufferSize - kWriteOverhead);

    std::array<unsigned char, DeviceLink::kBufferSize> request{};
    m_link.failureCounter = 0;
    unitExchange(m_configUnit, kWriteConfiguration, m_link.receiveBuffer.data(), length, length + kWriteOverhead,
                 request.data());

    if (isAccepted(request.data(), kUnitClass)) {
        showInformation(tr("New configuration was accepted.<br>Please wait for Norvane's restart."));
        return true;
    }
    if (isWrongPassword(request.data(), kUnitClass, kWriteConfiguration)) {
        // Unlike the guarded commands, the write keeps the password and the timers.
        showLinkError(tr("Incorrect password."), 150, 10, 10);
        return false;
    }
    showLinkError(tr("ERROR: New configuration wasn't accepted."), 150, 10, 10);
    return false;
}

void MainWindow::SetDate()
{
    // The clock is never read without a password.
    promptPassword();
    if (m_link.password.isEmpty())
        return;

    std::array<unsigned char, DeviceLink::kBufferSize> reply{};
    m_link.failureCounter = 0;
    unitExchange(m_link.unitAddress, kReadClock, nullptr, 0, kReadLength, reply.data());
    if (isWrongPassword(reply.data(), kUnitClass, kReadClock)) {
        handleWrongPassword();
        return;
    }
    if (!isAccepted(reply.data(), kUnitClass))
        return;

    // Nothing may speak to the unit between the read and the write; the
    // timers stay stopped afterwards.
    m_link.stopEverything();
    unsigned char record[DateTimeRecord::kSize];
    std::memcpy(record, reply.data() + 3, sizeof record);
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
    std::array<unsigned char, DeviceLink::kBufferSize> reply{};
    unitExchange(m_link.unitAddress, kWriteClock, cas, DateTimeRecord::kSize, kReadLength, reply.data());
    if (isWrongPassword(reply.data(), kUnitClass, kWriteClock))
        handleWrongPassword();
    else if (isAccepted(reply.data(), kUnitClass))
        showInformation(tr("Date and time was succefuly set."));
}

void MainWindow::unitExchange(quint32 to, unsigned char subCommand, const unsigned char* data, int dataLength,
                              int length, unsigned char* reply)
{
    unsigned char code[64] = {};
    const int count = std::min(sifrpass(m_link.password, code), kPasswordField);
    dataLength = std::clamp(dataLength, 0, DeviceLink::kBufferSize - kDataOffset);

    std::array<unsigned char, DeviceLink::kBufferSize> request{};
    m_link.socket->setNonBlocking();
    m_link.target = to;
    m_link.datagramLength = kRequestLength;
    request[0] = kUnitClass;
    request[2] = subCommand;
    std::memcpy(request.data() + kPasswordOffset, code, static_cast<size_t>(count));
    if (data)
        std::memcpy(request.data() + kDataOffset, data, static_cast<size_t>(dataLength));
    m_link.standardExchange(request.data(), length, reply);
    // Whichever unit the request went to, later requests go to the current one.
    m_link.target = m_link.unitAddress;
}
