// Firmware upload: the file's checks and questions, the start request, and
// the packet pump that sends the image chunk by chunk, one per timer tick.
#include "mainwindow.h"

#include "dialogs/filechooser.h"
#include "messages/infomes2.h"
#include "messages/infomessage.h"
#include "messages/messagecolours.h"
#include "messages/messageerr.h"
#include "messages/writing.h"

#include <QScopedValueRollback>
#include <QTextDocument>

namespace
{

constexpr int kPumpIntervalMs = 100;
constexpr int kGiveUpAfter = 50;

// The error box shows rich text when a text looks like markup, and a file
// name may well look like it. Such a message goes as rich text that spells
// out every character, so the operator reads the name as it is.
QString shownAsWritten(const QString& plain)
{
    return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpacePre) : plain;
}

} // namespace

bool MainWindow::Firmware()
{
    m_firmwareUnit = m_link.unitAddress();
    // A new socket, whatever the operator answers: nothing queued for an
    // earlier request can pass for the unit's answer.
    m_link.recreateSocket();
    InfoMessage question(this, "info", true);
    question.showText(tr("You are going to upload new firmware into Norvane device.\nAre you sure?"),
                      messageColour(MessageRole::Warning));
    if (question.exec() == QDialog::Accepted)
        PrepareFirmwareUpload();
    return true;
}

QString MainWindow::chooseFirmwareFile()
{
    return FileChooser::getOpenFileName(this, tr("Choose a filename with Firmware"),
                                        tr("(*.bin);;All   (*.*)"));
}

bool MainWindow::PrepareFirmwareUpload()
{
    m_firmware = std::make_unique<FirmwareImage>();
    // No probe or pump may use the socket while the upload is prepared.
    m_link.stopEverything();
    StopAllTimers();

    const QString name = chooseFirmwareFile();
    if (name.isEmpty())
        return false;
    const auto showInvalidFile = [this, &name] {
        showLinkError(shownAsWritten(tr("File %1\nisn't valid firmware file.").arg(name)),
                      MessageRole::Error);
    };
    switch (m_firmware->load(name)) {
    case FirmwareImage::Load::Ok:
        break;
    case FirmwareImage::Load::Missing:
        return false;
    case FirmwareImage::Load::NotAFile:
        showInvalidFile();
        return false;
    case FirmwareImage::Load::Unreadable:
        showLinkError(tr("The firmware file can't be read."), MessageRole::Error);
        return false;
    case FirmwareImage::Load::TooLarge:
        showLinkError(tr("The file is too large for a firmware image.\nAn image holds at most %1 bytes.")
                          .arg(FirmwareImage::kBufferSize),
                      MessageRole::Error);
        return false;
    }

    switch (m_firmware->check()) {
    case FirmwareImage::Check::Valid:
        break;
    case FirmwareImage::Check::BadMagic:
        showInvalidFile();
        return false;
    case FirmwareImage::Check::BadChecksum:
        showLinkError(tr("Check sum is Incorrect."), MessageRole::Error);
        return false;
    }
    if (!m_firmware->fitsOneUpload()) {
        showLinkError(tr("Firmware is too large to be uploaded.\nFirmware may have at most %1 bytes.")
                          .arg(FirmwareImage::kMaxPayload),
                      MessageRole::Error);
        return false;
    }

    const QString version = m_firmware->versionText();
    InfoMessage question(this, "info", true);
    question.showText(tr("Firmware version: %1.\nDo you want continue?").arg(version),
                      messageColour(MessageRole::VersionQuestion));
    if (question.exec() != QDialog::Accepted)
        return false;

    if (!promptPassword())
        return false;

    const Reply reply = unitExchange(DeviceLink::Pattern::Start, m_firmwareUnit,
                                     Requests::firmwareStart(*m_firmware, m_link.password()));
    switch (reply.outcome) {
    case Outcome::Accepted:
        break;
    case Outcome::WrongPassword:
        handleWrongPassword();
        return false;
    case Outcome::ImageRefused:
        StopAllTimers();
        showLinkError(tr("This firmware can't be uploaded."), MessageRole::AccessDenied);
        return false;
    default:
        return false;
    }

    m_uploadUnit = reply.from;
    m_sequence = 0;
    m_lastSentSequence = -5;
    m_link.beginUpload();
    m_progressTotal = m_firmware->progressTotal();
    m_writing->UpdateBar(0, static_cast<unsigned>(m_progressTotal));
    m_writing->SetVersion(tr("Uploading new Firmware into Norvane.<br>Firmware version: %1").arg(version));
    m_writing->show();
    m_link.startOperationTimer(DeviceLink::kFirmwarePumpTimer, kPumpIntervalMs);
    return true;
}

void MainWindow::endUpload(bool stopEverything)
{
    if (stopEverything)
        m_link.stopEverything();
    else
        StopAllTimers();
    m_link.endUpload();
    m_writing->close();
}

void MainWindow::uploadInterrupted()
{
    if (m_pumpTicking)
        return;
    m_link.endUpload();
    m_writing->close();
    // A box of its own: the command that stopped the upload may go on to
    // put its own error into the shared box, and the operator must read both.
    showOwnError(tr("Uploading was stopped before Kelo device got the whole firmware."), MessageRole::Error);
}

void MainWindow::firmwareTick()
{
    const QScopedValueRollback<bool> ticking(m_pumpTicking, true);
    if (!m_firmware) {
        m_link.stopOperationTimer(DeviceLink::kFirmwarePumpTimer);
        m_link.endUpload();
        return;
    }

    // Ticks that send the same chunk again count towards giving up.
    if (m_lastSentSequence < m_sequence) {
        m_link.resetFailures();
        m_lastSentSequence = m_sequence;
    } else {
        m_link.countFailure();
    }

    if (m_writing->isHidden()) {
        m_link.stopOperationTimer(DeviceLink::kFirmwarePumpTimer);
        // An answer already on its way is taken now, so that no later
        // request can take it for its own.
        m_link.takeStrayReply();
        m_link.endUpload();
        showLinkError(tr("Uploading was canceled by user."), MessageRole::Error);
        return;
    }

    const Reply reply = m_link.exchange(DeviceLink::Pattern::Chunk, m_uploadUnit,
                                        Requests::firmwareData(*m_firmware, m_sequence));
    if (!reply.answered()) {
        if (m_link.countFailure() > kGiveUpAfter) {
            endUpload(true);
            showLinkError(
                tr("There is no reply from kelo device.\nPlease check connection and power source."),
                MessageRole::NoReply);
        }
        return;
    }

    // The link has passed over any acceptance that it knows answers a
    // chunk sent earlier; any other acknowledgement advances the upload.
    switch (reply.dataCode()) {
    case DataCode::ChunkAccepted:
        ++m_sequence;
        m_writing->UpdateBar(static_cast<unsigned>(m_sequence), static_cast<unsigned>(m_progressTotal));
        m_link.resetFailures();
        break;
    case DataCode::NotForThisUnit:
        endUpload(false);
        showLinkError(tr("This firmware can't be used with this device.\nFirmware version: %1")
                          .arg(m_firmware->versionText()),
                      MessageRole::Error);
        break;
    case DataCode::UnitBlocked:
        endUpload(false);
        showLinkError(tr("Kelo device is blocked,\nYou can't upload new firmware."), MessageRole::Error);
        break;
    case DataCode::ImageComplete: {
        endUpload(false);
        auto* box = new InfoMes2(this, "imse", true, {});
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->SetText(
            tr("<font color=\"#0000aa\">New firware was uploaded.\nPlease wait for Kelo's restart.</font>"));
        box->show();
        break;
    }
    case DataCode::CrcError:
        endUpload(false);
        showLinkError(tr("CRC error."), MessageRole::Error);
        break;
    default:
        break;
    }

    if (m_link.failureCount() > kGiveUpAfter) {
        endUpload(true);
        showLinkError(tr("Timeout to send one packet. Uploading aborted."), MessageRole::NoReply);
    }
    // The unit has had every chunk an upload can carry and has not said the
    // image is complete.
    if (m_sequence >= FirmwareImage::kMaxChunks) {
        endUpload(false);
        showLinkError(tr("Kelo device didn't confirm the new firmware.\nUploading aborted."),
                      MessageRole::Error);
    }
}
