// Discovery, unit selection, the keep-alive probe and the timer dispatch.
#include "mainwindow.h"

#include "core/discovery.h"
#include "core/identifyreply.h"
#include "core/iptablefile.h"
#include "core/ipv4.h"
#include "dialogs/iptable.h"
#include "messages/download.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

constexpr int kRows = ScanRows::kRows;
constexpr int kColumns = 4;

constexpr int kKeepAliveFirst = 1000;
constexpr int kKeepAliveNext = 2000;

const char* const kOffLineText = QT_TR_NOOP("<font color=\"#dc0000\"><b>OFF Line</b></font>");
const char* const kCheckingText = QT_TR_NOOP("<font color=\"#009deb\"><b>Checking...</b></font>");
const char* const kOnLineText = QT_TR_NOOP("<font color=\"#00aa00\"><b>ON Line</b></font>");

// Keeps the window system's close requests from a window: the progress
// window of a scan stays until the scan is over.
class CloseRefusal : public QObject
{
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The scan keeps the event loop waiting. What the window system asks of the
// windows meanwhile (a window exposed, moved or painted) is let through, or
// a window shown during the scan would stay blank until its end; the
// operator's clicks and keys wait until the scan is over, and no timer fires.
void drawNow(QWidget* window)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    window->repaint();
}

} // namespace

void MainWindow::blankTable()
{
    // Clearing the table would move its current cell to -1 and run
    // actualize on the way; only the texts go.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (QTableWidgetItem* item = MainTable->item(r, c))
                item->setText(QString());
}

void MainWindow::fillRow(int row, const IdentifyReply& found, const QString& addressText)
{
    const QString texts[kColumns] = {found.name, found.eventsText(), addressText, found.firmwareText()};
    for (int c = 0; c < kColumns; ++c) {
        if (QTableWidgetItem* item = MainTable->item(row, c))
            item->setText(texts[c]);
        else
            MainTable->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    m_serialTexts[row] = found.serialText();
    m_firmwareTexts[row] = found.firmwareText();
}

void MainWindow::setUnitButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {pushButtonMW4, pushButtonMW8, pushButtonMW2, pushButtonR0, pushButtonR1})
        b->setEnabled(enabled);
}

void MainWindow::Scan()
{
    // The scan probes the table the operator saved, as it is now, whether
    // or not the editor was opened; it never creates or rewrites the file.
    std::fill_n(m_ipTable, IpTableImage::kSize, 0);
    IpTableImage::readSettings(QString::fromLatin1(IpTableImage::kSettingsFileName), m_ipTable);

    blankTable();
    m_tableSelection = 1;
    MainTable->setFocus();

    // The progress window is drawn after every step (rows found show as
    // well); nothing the operator does reaches a window until the end.
    std::unique_ptr<Download> progress;
    CloseRefusal closeRefusal;
    Discovery::Callbacks callbacks;
    callbacks.phaseStarted = [&](Discovery::Phase phase, int total) {
        if (phase == Discovery::Phase::Broadcast) {
            progress = std::make_unique<Download>(this, "mse", true, Qt::WindowFlags());
            progress->setWindowTitle(QStringLiteral("Scaning..."));
            progress->installEventFilter(&closeRefusal);
        } else {
            // Row 0's unit becomes current at once; the table phase fills
            // the rows after the broadcast's finds all the same.
            MainTable->setCurrentCell(0, 0);
            progress->setWindowTitle(QStringLiteral("IP table searching..."));
        }
        progress->SetProg(0, total);
        progress->show();
        drawNow(progress.get());
    };
    callbacks.progressed = [&](int step, int total) {
        progress->SetProg(step, total);
        drawNow(progress.get());
    };
    callbacks.found = [this](int row, const IdentifyReply& unit, const QString& addressText) {
        fillRow(row, unit, addressText);
    };
    callbacks.told = [this](const Discovery::Outcome& outcome) { showScanOutcome(outcome); };

    Discovery(m_link, std::move(callbacks)).run(m_ipTable);

    progress->removeEventFilter(&closeRefusal);
    progress->close();
    progress.reset();
    actualize();
}

void MainWindow::showScanOutcome(const Discovery::Outcome& outcome)
{
    switch (outcome.kind) {
    case Discovery::Outcome::NotSent:
        // The IP table's probes still go out, and what they find or miss
        // goes to the shared box: this stays beside it.
        showOwnError(tr("The scan request could not be sent:\n%1").arg(outcome.reason), MessageRole::Error);
        break;
    case Discovery::Outcome::NoDevice:
        showLinkError(tr("No  device was found.\nPlease check connection and power source."),
                      MessageRole::NoReply);
        break;
    case Discovery::Outcome::NoneInTable:
        showLinkError(QString::number(outcome.count) +
                          tr(" IP addresses from IP table checked,\nbut no devices found."),
                      MessageRole::NoReply);
        break;
    case Discovery::Outcome::Found:
    case Discovery::Outcome::Nothing:
        break;
    }
}

bool MainWindow::ProbeAddress(QString address, unsigned char* out)
{
    // A text that is no address leaves the probe without a target: nothing
    // is sent to 0.0.0.0.
    unsigned char bytes[4] = {0, 0, 0, 0};
    ::IPTextToBytes(address, bytes);
    return m_link.identifyProbe(::BytesToIP(bytes), out);
}

QString MainWindow::rowAddressText(int row) const
{
    if (row >= 0)
        if (const QTableWidgetItem* item = MainTable->item(row, 2))
            return item->text();
    return QString();
}

void MainWindow::forgetUnit()
{
    const unsigned char none[4] = {0, 0, 0, 0};
    m_link.setUnit(none);
    m_link.aimAtUnit();
    setUnitButtonsEnabled(false);
}

void MainWindow::actualize()
{
    m_currentRow = MainTable->currentRow();
    if (m_tableSelection != 1)
        return;
    const QString text = rowAddressText(m_currentRow);
    unsigned char bytes[4] = {};
    if (!IPTextToBytes(text, bytes)) {
        m_link.aimAtUnit();
        setUnitButtonsEnabled(false);
        return;
    }
    // A scan lists no address that reaches a whole network; should a row
    // hold one all the same, it is no unit.
    if (m_link.isBroadcastAddress(::BytesToIP(bytes))) {
        forgetUnit();
        return;
    }
    m_link.setUnit(bytes);
    m_link.aimAtUnit();
    setUnitButtonsEnabled(true);
}

void MainWindow::tableClicked(int row)
{
    // A click on the cell that is current already changes no cell, so
    // actualize does not run; where a typed address left no unit current,
    // a click on a row that holds one makes that unit current again.
    unsigned char bytes[4] = {};
    if (row == MainTable->currentRow() && m_link.unitAddress() == 0 &&
        IPTextToBytes(rowAddressText(row), bytes))
        actualize();
}

bool MainWindow::ConnectToIP()
{
    unsigned char bytes[4] = {};
    if (!IPTextToBytes(lineEditMW1->text(), bytes))
        return false;
    m_link.learnNetworks();
    if (m_link.isBroadcastAddress(::BytesToIP(bytes))) {
        forgetUnit();
        return false;
    }
    m_link.setUnit(bytes);
    // The typed address is the unit the commands act on until the operator
    // picks another cell; the table's row must not take it back.
    m_currentRow = MainTable->currentRow();
    m_link.aimAtUnit();
    setUnitButtonsEnabled(true);
    return true;
}

void MainWindow::SetIP()
{
    StopAllTimers();
    // A text that is no address leaves the four bytes as they were; the
    // value is taken from them either way.
    unsigned char bytes[4] = {};
    std::memcpy(bytes, m_link.unitBytes(), sizeof bytes);
    const int row = MainTable->currentRow();
    if (row >= 0)
        if (const QTableWidgetItem* item = MainTable->item(row, 3))
            IPTextToBytes(item->text(), bytes);
    m_link.setUnit(bytes);
    ShowAIP(m_link.unitAddress());
}

void MainWindow::showIPtable()
{
    // A settings file that cannot be read or created leaves the editor with
    // the table in memory; the editor reports its own file errors on save.
    IpTableImage::loadSettings(QString::fromLatin1(IpTableImage::kSettingsFileName), m_ipTable);
    m_ipTableEditor->setData(m_ipTable);
    m_ipTableEditor->show();
}

void MainWindow::setOnlineStatus(const char* text)
{
    textLabelOFF->setText(tr(text));
}

bool MainWindow::ping()
{
    setOnlineStatus(kOffLineText);
    const QString text = lineEditMW1->text();
    m_link.restartKeepAlive(0);
    m_aliveUnit = UnitTexts();
    unsigned char bytes[4] = {};
    if (IPTextToBytes(text, bytes)) {
        // Typed, an address that reaches a whole network is no unit: nothing
        // probes it, and the unit current before does not stay current
        // behind it, so no command can go anywhere until a unit is chosen.
        // The probes that follow check against what is learnt here.
        m_link.learnNetworks();
        if (m_link.isBroadcastAddress(::BytesToIP(bytes))) {
            forgetUnit();
            return true;
        }
        setOnlineStatus(kCheckingText);
        m_link.setUnit(bytes);
        m_link.aimAtUnit();
        m_link.restartKeepAlive(kKeepAliveFirst);
    }
    return true;
}

void MainWindow::keepAliveTick()
{
    const qint64 n = m_link.keepAliveExchange();
    if (n > 0 && isIdentifyReply(m_link.receivedData())) {
        // Only the probed address may answer, so this is what the typed
        // unit says of itself.
        const IdentifyReply unit = IdentifyReply::decode(m_link.receivedData(), n);
        m_aliveUnit = {m_link.target(), unit.serialText(), unit.firmwareText()};
        setOnlineStatus(kOnLineText);
        m_link.restartKeepAlive(kKeepAliveNext);
    } else {
        setOnlineStatus(kOffLineText);
        m_link.restartKeepAlive(0);
    }
}

void MainWindow::timerEvent(QTimerEvent* idtim)
{
    // Stopped timers hold -10, which no running timer has, so an event
    // belongs to one timer at most; each rescan stops the timer that fired
    // before it scans.
    const int e = idtim->timerId();
    if (e == m_link.keepAliveTimer()) {
        keepAliveTick();
    } else if (e == m_link.operationTimer(DeviceLink::kAddressRescanTimer) ||
               e == m_link.operationTimer(DeviceLink::kDefaultsRescanTimer)) {
        StopAllTimers();
        Scan();
    } else if (e == m_link.operationTimer(DeviceLink::kFirmwarePumpTimer)) {
        firmwareTick();
    } else if (!m_timers.contains(e)) {
        QDialog::timerEvent(idtim);
    }
}

MainWindow::UnitTexts MainWindow::unitTexts(quint32 address) const
{
    unsigned char bytes[4] = {};
    if (::IPTextToBytes(rowAddressText(m_currentRow), bytes) && ::BytesToIP(bytes) == address)
        return {address, serialText(m_currentRow), firmwareText(m_currentRow)};
    if (m_aliveUnit.address == address)
        return m_aliveUnit;
    return {address, QString(), QString()};
}

QString MainWindow::serialText(int row) const
{
    return row >= 0 && row < kRows ? m_serialTexts[row] : QString();
}
QString MainWindow::firmwareText(int row) const
{
    return row >= 0 && row < kRows ? m_firmwareTexts[row] : QString();
}
