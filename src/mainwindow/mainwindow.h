#pragma once

#include "core/devicelink.h"
#include "core/discovery.h"
#include "core/firmwareimage.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <array>
#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimerEvent;
class QVBoxLayout;

class Config;
class IPtable;
class MessageErr;
class Writing;

// The program's one window: the device table, the address strip and the
// column of unit commands. Its working state (socket, buffers, current unit,
// timer ids) lives in the DeviceLink it owns, shared by every command.
class MainWindow : public QDialog, public LinkHost
{
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});
    ~MainWindow() override;

    // --- the form ---
    QTableWidget* MainTable;
    QPushButton* pushButtonMW21;
    QLabel* textLabel1;
    QLineEdit* lineEditMW1;
    QLabel* textLabelMNece;
    QLabel* textLabelOFF;
    QLabel* pixmapLabel2;
    QPushButton* pushButtonMW1;
    QPushButton* pushButtonMW7;
    QPushButton* pushButtonMW8;
    QPushButton* pushButtonMW2;
    QPushButton* pushButtonMW4;
    QPushButton* pushButtonR0;
    QPushButton* pushButtonR1;
    QPushButton* pushButtonIP;
    QPushButton* pushButtonMW6;
    QPushButton* pushButtonMW5;

    virtual bool PrepareFirmwareUpload();
    virtual quint32 BytesToIP(unsigned char* bytes);
    virtual bool IPTextToBytes(QString text, unsigned char* bytes);
    virtual bool RequestDeviceInfo();
    virtual bool SendPacket(unsigned char* data, quint16 port);
    virtual bool ReceivePacket(unsigned char* out, bool showError);
    virtual bool CheckDeviceAccess();
    virtual bool WriteConfiguration(int length);
    virtual bool ProbeAddress(QString address, unsigned char* out);

    void StopAllTimers();
    int ApplyNewIP(quint32 newAddress);

    // The protocol state, for the commands' helpers and for tests.
    DeviceLink& link() { return m_link; }
    const DeviceLink& link() const { return m_link; }
    MessageErr* errorBox() const { return m_errorBox; }
    Config* configEditor() const { return m_config; }
    IPtable* ipTableEditor() const { return m_ipTableEditor; }
    Writing* writingWindow() const { return m_writing; }
    int currentRow() const { return m_currentRow; }
    const unsigned char* ipTable() const { return m_ipTable; }
    QString serialText(int row) const;
    QString firmwareText(int row) const;

    const FirmwareImage* firmwareImage() const { return m_firmware.get(); }

  public Q_SLOTS:
    virtual void Scan();
    virtual void SetIP();
    virtual void Configure();
    virtual void KeloAb();
    virtual void actualize();
    virtual bool IPchan();
    virtual void LongToIP(unsigned long ipaddr, unsigned char* ipbytes);
    void timerEvent(QTimerEvent* idtim) override;
    virtual void StopL();
    virtual void TimerUpdate();
    virtual void TimeOut(int timid);
    virtual void ShowAIP(unsigned long actadr);
    virtual int sifrpass(QString passwo, unsigned char* code);
    virtual bool DafaultSet();
    virtual bool Firmware();
    virtual bool ConnectToIP();
    virtual bool ping();
    virtual void SetDate();
    virtual void DoDateTime(unsigned char* cas);
    virtual bool resetS0();
    virtual bool resetS1();
    virtual void showIPtable();

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    // LinkHost: the window's timers and its shared error box.
    int startLinkTimer(int msecs) override;
    void killLinkTimer(int id) override;
    void killAllLinkTimers() override;
    void showLinkError(const QString& text, MessageRole role) override;
    void operationTimerInterrupted(int index) override;

    QGridLayout* MainWindowLayout;
    QHBoxLayout* layout12;
    QVBoxLayout* layout10;
    QVBoxLayout* layout14;
    QVBoxLayout* layout51;
    QHBoxLayout* layout47;

  private:
    void init();
    void destroy();

    // The password prompt shared by every guarded command: sets the
    // remembered password (empty after Cancel) and returns whether the
    // operator accepted.
    bool promptPassword();
    // The shared answer to a wrong-password reply.
    void handleWrongPassword();

    DeviceLink m_link;
    QSet<int> m_timers;

    // Discovery and selection.
    int m_currentRow = 0;
    QString m_serialTexts[20];
    QString m_firmwareTexts[20];
    unsigned char m_ipTable[80] = {};
    quint8 m_tableSelection = 0;

    Writing* m_writing = nullptr;
    MessageErr* m_errorBox = nullptr;
    Config* m_config = nullptr;
    IPtable* m_ipTableEditor = nullptr;

    // --- discovery and keep-alive (mainwindow_discovery.cpp) ---

    // A unit's address with the serial and firmware texts it gave.
    struct UnitTexts {
        quint32 address = 0;
        QString serial;
        QString firmware;
    };
    // What the keep-alive probe's last answer said of the typed unit.
    UnitTexts m_aliveUnit;
    // The texts shown with the unit at address: those the scan listed in the
    // current row when that row holds the unit, else those the unit gave the
    // keep-alive probe, else none; never another unit's.
    UnitTexts unitTexts(quint32 address) const;
    // The address column of a row, empty where the row has none.
    QString rowAddressText(int row) const;
    // No unit is current: nothing for the commands to act on.
    void forgetUnit();

    // Empties all four columns of all rows; the table keeps its items and
    // its current cell.
    void blankTable();
    // Puts a found unit into a row: its address text, name, events and
    // firmware, and the row's serial and firmware texts.
    void fillRow(int row, const IdentifyReply& found, const QString& addressText);
    // What the scan tells the operator, in the shared error box.
    void showScanOutcome(const Discovery::Outcome& outcome);
    // A message in an error box of its own, shown without blocking and
    // freed when closed: for a fact that a later error of the same command
    // must not replace in the shared box.
    void showOwnError(const QString& text, MessageRole role);
    void setUnitButtonsEnabled(bool enabled);
    // One keep-alive probe of the target.
    void keepAliveTick();
    // A click on a cell of the table.
    void tableClicked(int row);
    void setOnlineStatus(const char* text);

    // --- unit commands (mainwindow_commands.cpp) ---

    // The three password-guarded requests to the current unit that carry no
    // record: restore defaults, reset relay switch 0, reset relay switch 1.
    enum class UnitRequest { Defaults, ResetSwitch0, ResetSwitch1 };
    // Prompts, sends the member's request with the quiet exchange and reports
    // the outcome; true only when the unit accepted.
    bool guardedUnitRequest(UnitRequest member);
    // An information box of its own, shown without blocking, freed when closed.
    void showInformation(const QString& richText);

    // --- configuration and clock (mainwindow_config.cpp) ---

    // A command acts on the unit that was current when the operator pressed
    // its button: timers keep running while its prompt, question or editor
    // is open, and a rescan there makes another unit current. These hold
    // that unit for the requests the command sends after its dialogs.
    //
    // The unit whose record the editor holds; the record (addresses, MACs,
    // password) goes back to the unit it came from.
    quint32 m_configUnit = 0;
    // The unit whose clock the clock editor holds.
    quint32 m_clockUnit = 0;
    // The block the editor gave, which WriteConfiguration sends.
    std::array<unsigned char, DeviceLink::kBufferSize> m_configBlock{};
    // Sends a request to the unit at to with pattern; later requests go to
    // the current unit again.
    Reply unitExchange(DeviceLink::Pattern pattern, quint32 to, const Request& request);

    // --- firmware (mainwindow_firmware.cpp) ---

    QString chooseFirmwareFile();
    // One tick of the firmware packet pump (operation timer 5).
    void firmwareTick();
    // Ends the upload: the pump's timer stops, the progress window goes.
    void endUpload(bool stopEverything);
    // Another command stopped the pump's timer.
    void uploadInterrupted();

    // The unit current when Firmware was pressed: the start goes there.
    quint32 m_firmwareUnit = 0;
    // The image of the last upload; it stays for the pump.
    std::unique_ptr<FirmwareImage> m_firmware;
    // Chunks acknowledged, which is also the index of the chunk being sent.
    int m_sequence = 0;
    // The sequence number for which the failure counting last started afresh.
    int m_lastSentSequence = -5;
    int m_progressTotal = 0;
    // The unit that accepted the start: every data request goes there, and
    // only its answers count, whatever unit the window turns to meanwhile.
    quint32 m_uploadUnit = 0;
    // While a tick runs, the stops of every timer are the pump's own ends,
    // which report themselves.
    bool m_pumpTicking = false;
};
