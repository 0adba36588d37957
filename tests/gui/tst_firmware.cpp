// Firmware upload from the main window's button against a simulated unit on
// the test LAN: the file's checks, the questions and the prompt, the start
// request and its answers, the packet pump with every way it ends.
#include "config/config.h"
#include "dialogs/filechooser.h"
#include "dialogs/keloabout.h"
#include "firmwarefiles.h"
#include "guitestbase.h"
#include "localports.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/infomessage.h"
#include "messages/messageerr.h"
#include "messages/password.h"
#include "messages/writing.h"
#include "modal.h"
#include "scanhelpers.h"
#include "sim/simulator.h"
#include "testfiles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>
#include <optional>

#include <pthread.h>

namespace
{

const QString kUnit = QStringLiteral("10.77.0.10");
const QString kOtherUnit = QStringLiteral("10.77.0.11");
const QString kIncorrect = QStringLiteral("You entered incorrect password.\nAccess denied.");
const QString kStopped = QStringLiteral("Uploading was stopped before Kelo device got the whole firmware.");
const QString kSure =
    QStringLiteral("You are going to upload new firmware into Norvane device.\nAre you sure?");
const QString kNoReplyPump =
    QStringLiteral("There is no reply from kelo device.\nPlease check connection and power source.");
const QColor kFileError(150, 10, 10);
const QColor kNoReply(100, 10, 10);
const QColor kRefused(180, 30, 30);

// A payload of four chunks, the last one short, no byte of it zero.
QByteArray fourChunks()
{
    QByteArray p(3 * 1024 + 8, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char(1 + (i * 13 + i / 256) % 255);
    return p;
}

// A payload of n whole chunks, each chunk of its own byte.
QByteArray chunks(int n)
{
    QByteArray p;
    for (int k = 0; k < n; ++k)
        p += QByteArray(1024, char(0x40 + k));
    return p;
}

// What the operator reads in a label: the text itself, or what a rich text
// renders to.
QString shownText(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Answers the questions and the password prompt of one command as they come.
// They open one after another, each only once the one before has closed, and
// which of them opens depends on the file; so each answer queues the next
// one of its kind while the command runs.
struct Operator {
    QList<bool> answers; // Yes or No for the questions in order; Yes past the end
    QString password = QStringLiteral("abcd");
    bool acceptPassword = true;

    QStringList questions;
    QList<QColor> questionColours;
    QStringList questionNames;
    int prompts = 0;

    void run(QPushButton* button)
    {
        expectQuestion();
        expectPrompt();
        QTest::mouseClick(button, Qt::LeftButton);
        withdrawModalAnswer(m_question);
        withdrawModalAnswer(m_prompt);
    }

    // The error and information boxes stay for the test to read.
    void expectQuestion()
    {
        m_question = answerModal<InfoMessage>([this](InfoMessage* q) {
            questions << q->textLabel6->text();
            questionColours << textColour(q->textLabel6);
            questionNames << q->objectName();
            const bool yes = questions.size() > answers.size() || answers.at(questions.size() - 1);
            QTest::mouseClick(yes ? q->pushButtonInf1 : q->pushButtonInf2, Qt::LeftButton);
            expectQuestion();
        });
    }

    void expectPrompt()
    {
        m_prompt = answerModal<Password>([this](Password* p) {
            ++prompts;
            QTest::keyClicks(p->lineEditPasw, password);
            QTest::mouseClick(acceptPassword ? p->pushButtonPswOk : p->pushButtonPaswCan, Qt::LeftButton);
            expectPrompt();
        });
    }

    QPointer<QTimer> m_question;
    QPointer<QTimer> m_prompt;
};

// Once a unit's stream of stale acceptances has begun, holds the window's
// thread for longer than a chunk's wait, as a loaded machine may hold the
// tool between two of its reads: what it reads next is read after the wait,
// whatever the load.
class HoldOnStaleStream
{
  public:
    explicit HoldOnStaleStream(sim::Simulator& sim) : m_sim(sim)
    {
        struct sigaction action {
        };
        action.sa_handler = &HoldOnStaleStream::hold;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, nullptr);
        const pthread_t window = pthread_self();
        m_sim.setStreamStarted([window] { pthread_kill(window, SIGUSR1); });
    }
    ~HoldOnStaleStream()
    {
        m_sim.setStreamStarted({});
        // A signal still on its way does nothing.
        std::signal(SIGUSR1, SIG_IGN);
    }
    HoldOnStaleStream(const HoldOnStaleStream&) = delete;
    HoldOnStaleStream& operator=(const HoldOnStaleStream&) = delete;

  private:
    static void hold(int)
    {
        const int saved = errno;
        timespec rest{0, 300 * 1000 * 1000};
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
        errno = saved;
    }

    sim::Simulator& m_sim;
};

} // namespace

class TestFirmware : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();

    void fileRefused_data();
    void fileRefused();
    void declined_data();
    void declined();
    void startNotAccepted_data();
    void startNotAccepted();
    void wholeUpload_data();
    void wholeUpload();
    void pumpEnds_data();
    void pumpEnds();
    void endedMidway_data();
    void endedMidway();
    void defaultsAfterUpload();
    void eachUploadLearnsAfresh();
    void staysWithTheAcceptingUnit_data();
    void staysWithTheAcceptingUnit();

  private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Presses Firmware with the given file; the operator answers.
    void upload(const QString& path, Operator& op);
    QList<sim::Received> firmwareRequests() const { return m_sim->received(6, 0, 1); }
    QList<sim::Received> dataRequests() const;
    QString errorShown() const;
    // The box that says another command stopped the upload, when shown.
    MessageErr* stoppedBox() const;
    bool uploadConfirmed() const { return m_window->findChild<InfoMes2*>(QStringLiteral("imse")) != nullptr; }
    // Once the boxes are closed, a relay reset: the upload's socket must be
    // gone with it, its port free for any other program.
    void nextRequestLetsTheUploadPortGo(quint16 uploadPort);
};

Q_DECLARE_METATYPE(sim::Behaviour)

void TestFirmware::init()
{
    GuiTestBase::init();
    sim::UnitSettings unit;
    unit.address = kUnit;
    startUnits({unit});
    // The unit is current as after a selection; the selection is not under test.
    chooseAddress(kUnit);
}

QString TestFirmware::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    testfiles::put(path, testfiles::Start::Bytes, bytes);
    return path;
}

void TestFirmware::upload(const QString& path, Operator& op)
{
    FileChooser::setNextFileName(path);
    op.run(m_window->pushButtonMW4);
}

QList<sim::Received> TestFirmware::dataRequests() const
{
    QList<sim::Received> out;
    for (const sim::Received& r : firmwareRequests())
        if (r.bytes.size() == 1029 && r.bytes.at(4) == 23)
            out.append(r);
    return out;
}

QString TestFirmware::errorShown() const
{
    return m_window->errorBox()->isVisible() ? shownText(m_window->errorBox()->textLabelMeEr) : QString();
}

void TestFirmware::fileRefused_data()
{
    QTest::addColumn<QString>("name"); // the file's name; empty: none chosen
    QTest::addColumn<testfiles::Start>("start");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 is the chosen path; null: nothing shown

    using firmwarefiles::kSmallest;
    using firmwarefiles::withByte;
    const auto bytes = testfiles::Start::Bytes;
    const QString invalid = QStringLiteral("File %1\nisn't valid firmware file.");
    const QString checksum = QStringLiteral("Check sum is Incorrect.");

    QTest::newRow("checksum byte") << "fw.bin" << bytes << withByte(kSmallest, 7, 0x82) << checksum;
    QTest::newRow("version byte") << "fw.bin" << bytes << withByte(kSmallest, 3, 9) << checksum;
    QTest::newRow("wrong magic") << "fw.bin" << bytes << withByte(kSmallest, 1, 0x06) << invalid;
    QTest::newRow("empty file") << "fw.bin" << bytes << QByteArray() << invalid;
    // A name that looks like markup is shown as it is, line break and all.
    QTest::newRow("markup in the name") << "<i>fw&amp;<b>.bin" << bytes << QByteArray("\x76") << invalid;
    QTest::newRow("too large") << "fw.bin" << bytes << QByteArray(328705, '\x76')
                               << "The file is too large for a firmware image.\n"
                                  "An image holds at most 328704 bytes.";
    // The unit would need a 256th chunk, which no upload sends.
    const QByteArray tooMany = testfiles::pattern(261121);
    QTest::newRow("256 chunks") << "fw.bin" << bytes << firmwarefiles::image(1, 0, 0, 0, 261121, tooMany)
                                << "Firmware is too large to be uploaded.\n"
                                   "Firmware may have at most 261120 bytes.";
    QTest::newRow("named pipe") << "fw.bin" << testfiles::Start::Pipe << QByteArray() << invalid;
    QTest::newRow("device") << "fw.bin" << testfiles::Start::Device << QByteArray() << invalid;
    QTest::newRow("unreadable") << "fw.bin" << testfiles::Start::Directory << QByteArray()
                                << "The firmware file can't be read.";
    QTest::newRow("missing") << "fw.bin" << testfiles::Start::Missing << QByteArray() << QString();
    QTest::newRow("none chosen") << "" << testfiles::Start::Missing << QByteArray() << QString();
}

void TestFirmware::fileRefused()
{
    QFETCH(QString, name);
    QFETCH(testfiles::Start, start);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
    if (!path.isEmpty())
        testfiles::put(path, start, bytes);
    m_window->link().restartKeepAlive(60000);

    Operator op;
    upload(path, op);

    QCOMPARE(op.questions, QStringList{kSure});
    QCOMPARE(op.questionColours.value(0), QColor(200, 0, 0));
    QCOMPARE(op.questionNames.value(0), QStringLiteral("info"));
    QCOMPARE(op.prompts, 0);
    if (message.isNull()) {
        QVERIFY(!m_window->errorBox()->isVisible());
    } else {
        const QString expected = message.contains("%1") ? message.arg(path) : message;
        QCOMPARE(errorShown(), expected);
        QCOMPARE(textColour(m_window->errorBox()->textLabelMeEr), kFileError);
        // Rich text only where the plain message would have been taken for it.
        QCOMPARE(Qt::mightBeRichText(m_window->errorBox()->textLabelMeEr->text()),
                 Qt::mightBeRichText(expected));
    }
    // Every timer stops all the same.
    QCOMPARE(m_window->link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QTest::qWait(100);
    QVERIFY(firmwareRequests().isEmpty());
    QVERIFY(m_window->writingWindow()->isHidden());
}

void TestFirmware::declined_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("acceptPassword");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("timersStopped");

    QTest::newRow("No to the first question") << QList<bool>{false} << true << 1 << 0 << false;
    QTest::newRow("No to the version question") << QList<bool>{true, false} << true << 2 << 0 << true;
    QTest::newRow("Cancel in the prompt") << QList<bool>{} << false << 2 << 1 << true;
}

void TestFirmware::declined()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, acceptPassword);

    m_window->link().restartKeepAlive(60000);
    m_window->link().setPassword(QStringLiteral("typed before"));
    Operator op;
    op.answers = answers;
    op.acceptPassword = acceptPassword;
    upload(writeFile("fw.bin", firmwarefiles::kSmallest), op);

    QTEST(int(op.questions.size()), "questions");
    QTEST(op.prompts, "prompts");
    if (op.questions.size() > 1) {
        QCOMPARE(op.questions.at(1), QStringLiteral("Firmware version: 1.2.3.\nDo you want continue?"));
        QCOMPARE(op.questionColours.at(1), QColor(0, 0, 120));
        QCOMPARE(op.questionNames.at(1), QStringLiteral("info"));
    }
    QFETCH(bool, timersStopped);
    QCOMPARE(m_window->link().keepAliveTimer() == DeviceLink::kStoppedTimer, timersStopped);
    QCOMPARE(m_window->link().password().isEmpty(), !acceptPassword);
    QVERIFY(!m_window->errorBox()->isVisible());
    QTest::qWait(100);
    QVERIFY(firmwareRequests().isEmpty());
    QVERIFY(m_window->writingWindow()->isHidden());
}

void TestFirmware::startNotAccepted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<sim::Behaviour>("behaviour"); // of the start request
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("passwordKept");

    sim::Behaviour normal;
    sim::Behaviour refused;
    refused.firmwareCode = 118;
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    sim::Behaviour other;
    other.mode = sim::Mode::Refuse;

    QTest::newRow("wrong password") << "wrong" << normal << "You entered incorrect password.\nAccess denied."
                                    << kRefused << false;
    QTest::newRow("image refused") << "abcd" << refused << "This firmware can't be uploaded." << kRefused
                                   << true;
    QTest::newRow("no reply") << "abcd" << silent << QString::fromLatin1(DeviceLink::kNoReplyText) << kNoReply
                              << true;
    QTest::newRow("other answer") << "abcd" << other << QString() << QColor() << true;
}

void TestFirmware::startNotAccepted()
{
    QFETCH(QString, typed);
    QFETCH(sim::Behaviour, behaviour);
    QFETCH(QString, message);

    m_sim->setBehaviour(0, sim::Request::FirmwareStart, behaviour);
    Operator op;
    op.password = typed;
    upload(writeFile("fw.bin", firmwarefiles::kSmallest), op);

    QCOMPARE(op.prompts, 1);
    if (message.isNull()) {
        QVERIFY(!m_window->errorBox()->isVisible());
    } else {
        QCOMPARE(errorShown(), message);
        QTEST(textColour(m_window->errorBox()->textLabelMeEr), "colour");
    }
    QTEST(!m_window->link().password().isEmpty(), "passwordKept");
    QVERIFY(m_window->writingWindow()->isHidden());
    QCOMPARE(m_window->link().operationTimer(DeviceLink::kFirmwarePumpTimer), DeviceLink::kStoppedTimer);
    QCOMPARE(m_window->link().datagramLength(), 959);
    QTest::qWait(300);
    const QList<sim::Received> sent = firmwareRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).bytes.size(), 959);
}

void TestFirmware::wholeUpload_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("total");
    QTest::addColumn<sim::Behaviour>("behaviour"); // of the data requests
    QTest::addColumn<QList<int>>("sent");          // the chunk of each data request, in order

    sim::Behaviour normal;
    QTest::newRow("smallest file") << firmwarefiles::kSmallest << QByteArray() << "1.2.3" << 0 << normal
                                   << QList<int>{0};
    // 3080 / 1029: the bar counts 2 while the unit takes 4 chunks.
    const QByteArray payload = fourChunks();
    const QByteArray file = firmwarefiles::image(2, 7, 9, 0x5A, quint32(payload.size()), payload);
    const QList<int> eachOnce{0, 1, 2, 3};
    QTest::newRow("four chunks") << file << payload << "2.7.9" << 2 << normal << eachOnce;
    sim::Behaviour tied;
    tied.uploadPort = true;
    QTest::newRow("four chunks, a unit tied to the start's port")
        << file << payload << "2.7.9" << 2 << tied << eachOnce;
    // An acknowledgement that came before its chunk went out answers no
    // chunk: none is skipped, none goes beyond the image or after the unit
    // said it was complete.
    sim::Behaviour twice;
    twice.twice = true;
    QTest::newRow("every acknowledgement twice") << file << payload << "2.7.9" << 2 << twice << eachOnce;
    // The first answer to chunk 1 comes once chunk 2 has gone out. It names
    // chunk 1, as the unit's answers have named their chunks so far: chunk
    // 2's own answer is waited for.
    sim::Behaviour late;
    late.lateChunk = 1;
    QTest::newRow("one acknowledgement after the wait")
        << file << payload << "2.7.9" << 2 << late << QList<int>{0, 1, 1, 2, 3};
    // ... and the first request for chunk 2 is lost: chunk 2 goes again.
    sim::Behaviour lateThenLost = late;
    lateThenLost.lostChunk = 2;
    QTest::newRow("a chunk lost while a late acknowledgement waits")
        << file << payload << "2.7.9" << 2 << lateThenLost << QList<int>{0, 1, 1, 2, 2, 3};
    // A unit that names no chunk is served as its answers come: each
    // doubled answer waits until the next chunk and is dropped then.
    sim::Behaviour unnamed;
    unnamed.unnamedFrom = 0;
    sim::Behaviour unnamedTwice = unnamed;
    unnamedTwice.twice = true;
    QTest::newRow("a unit that names no chunk, every acknowledgement twice")
        << file << payload << "2.7.9" << 2 << unnamedTwice << eachOnce;
    sim::Behaviour stopsNaming;
    stopsNaming.unnamedFrom = 2;
    QTest::newRow("a unit that stops naming its chunks")
        << file << payload << "2.7.9" << 2 << stopsNaming << eachOnce;
    // The doubled first answer to chunk 1 comes with the doubled answer to
    // chunk 1 sent again: three answers wait when chunk 2 goes out, and none
    // of them may pass for its answer.
    sim::Behaviour lateAndTwice = unnamedTwice;
    lateAndTwice.lateChunk = 1;
    lateAndTwice.lateUntil = 1;
    QTest::newRow("an acknowledgement both late and doubled")
        << file << payload << "2.7.9" << 2 << lateAndTwice << QList<int>{0, 1, 1, 2, 3};
    // The first answer to chunk 1 comes once chunk 3's first request has
    // gone out, and that request is lost: an answer two chunks old answers
    // no chunk, and chunk 3 goes again.
    sim::Behaviour twoBehind;
    twoBehind.lateChunk = 1;
    twoBehind.lateUntil = 3;
    twoBehind.lostChunk = 3;
    QTest::newRow("an acknowledgement two chunks late")
        << file << payload << "2.7.9" << 2 << twoBehind << QList<int>{0, 1, 1, 2, 3, 3};
}

void TestFirmware::wholeUpload()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, payload);
    QFETCH(QString, version);
    QFETCH(int, total);
    QFETCH(sim::Behaviour, behaviour);
    QFETCH(QList<int>, sent);

    m_sim->setBehaviour(0, sim::Request::FirmwareData, behaviour);
    m_window->link().restartKeepAlive(60000);
    Operator op;
    upload(writeFile("fw.bin", file), op);
    Writing* writing = m_window->writingWindow();

    // The start request: header, password, variant, version, length.
    QCOMPARE(op.prompts, 1);
    QCOMPARE(m_window->link().keepAliveTimer(), DeviceLink::kStoppedTimer);
    QVERIFY(m_sim->waitForReceived(1, 2000));
    const QList<sim::Received> firstSent = firmwareRequests();
    QVERIFY(!firstSent.isEmpty());
    QByteArray start(959, '\0');
    start.replace(0, 11, QByteArray("\x06\x00\x01YWJjZA==", 11));
    start[33] = file.at(5);
    start.replace(34, 3, file.mid(2, 3));
    start.replace(37, 4, file.mid(8, 4));
    QCOMPARE(firstSent.at(0).bytes, start);
    QCOMPARE(m_sim->firmwareAnnounced(0), quint32(payload.size()));

    QCOMPARE(shownText(writing->textLabelWR2),
             QStringLiteral("Uploading new Firmware into Norvane.\nFirmware version: ") + version);

    InfoMes2* done = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((done = m_window->findChild<InfoMes2*>(QStringLiteral("imse"))) != nullptr,
                             10000);
    QVERIFY(done->isVisible());
    QVERIFY(done->isModal());
    QCOMPARE(
        done->textLabelIM->text(),
        QStringLiteral(
            "<font color=\"#0000aa\">New firware was uploaded.\nPlease wait for Kelo's restart.</font>"));
    QVERIFY(writing->isHidden());
    QVERIFY(!m_window->errorBox()->isVisible());
    QCOMPARE(writing->progressBarWF3->maximum(), total);
    QCOMPARE(writing->progressBarWF3->value(), total);
    QCOMPARE(m_window->link().operationTimer(DeviceLink::kFirmwarePumpTimer), DeviceLink::kStoppedTimer);
    QCOMPARE(m_window->link().datagramLength(), 1029);

    // One data request per chunk, in order, but for a chunk that went
    // unanswered, and the unit holds the payload.
    QTest::qWait(400);
    QList<int> chunksSent;
    for (const sim::Received& r : dataRequests()) {
        chunksSent << quint8(r.bytes.at(3));
        // The start and every chunk leave from one port.
        QCOMPARE(r.fromPort, firstSent.at(0).fromPort);
    }
    QCOMPARE(chunksSent, sent);
    const int chunks = sent.last() + 1;
    const QByteArray held = m_sim->firmwareReceived(0);
    QCOMPARE(held.size(), chunks * 1024);
    QCOMPARE(held.left(payload.size()), payload);
    QCOMPARE(held.mid(payload.size()), QByteArray(held.size() - payload.size(), '\0'));
    nextRequestLetsTheUploadPortGo(firstSent.at(0).fromPort);
}

void TestFirmware::pumpEnds_data()
{
    QTest::addColumn<int>("code");         // the unit's answer once it stops acknowledging; -1: silence
    QTest::addColumn<int>("ackLimit");     // chunks acknowledged first
    QTest::addColumn<bool>("probedFirst"); // a keep-alive probe just before the upload
    QTest::addColumn<int>("staleStream");  // the chunk answered only by acceptances of the one before
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("sent"); // data requests in all

    QTest::newRow("118 not for this unit")
        << 118 << 1 << false << -1 << "This firmware can't be used with this device.\nFirmware version: 2.7.9"
        << kFileError << 2;
    QTest::newRow("23 unit blocked") << 23 << 1 << false << -1
                                     << "Kelo device is blocked,\nYou can't upload new firmware."
                                     << kFileError << 2;
    QTest::newRow("98 CRC error") << 98 << 0 << false << -1 << "CRC error." << kFileError << 1;
    // Answers without an acknowledgement: the same chunk goes 52 times.
    QTest::newRow("no acknowledgement")
        << 7 << 1 << false << -1 << "Timeout to send one packet. Uploading aborted." << kNoReply << 1 + 52;
    // The probe leaves the receive mode at 0, and the start's prompt answer
    // leaves it there: the first missed acknowledgement ends the upload.
    QTest::newRow("silence, first miss final") << -1 << 2 << true << -1 << kNoReplyPump << kNoReply << 3;
    // Otherwise a chunk that gets no answer goes 26 times.
    QTest::newRow("silence, misses counted") << -1 << 2 << false << -1 << kNoReplyPump << kNoReply << 2 + 26;
    // Acceptances of the chunk before that go on past the chunk's wait, and
    // are read after it, make its exchange a miss like silence, never an
    // answer.
    QTest::newRow("stale acknowledgements past the wait, first miss final")
        << -1 << 2 << true << 2 << kNoReplyPump << kNoReply << 3;
    QTest::newRow("stale acknowledgements past the wait, misses counted")
        << -1 << 2 << false << 2 << kNoReplyPump << kNoReply << 2 + 26;
    // Every chunk acknowledged, never the image complete.
    QTest::newRow("255 acknowledgements")
        << 5 << 0 << false << -1 << "Kelo device didn't confirm the new firmware.\nUploading aborted."
        << kFileError << 255;
}

void TestFirmware::pumpEnds()
{
    QFETCH(int, code);
    QFETCH(int, ackLimit);
    QFETCH(bool, probedFirst);
    QFETCH(QString, message);
    QFETCH(int, sent);

    sim::Behaviour data;
    data.firmwareCode = code;
    data.ackLimit = ackLimit;
    QFETCH(int, staleStream);
    data.staleStream = staleStream;
    m_sim->setBehaviour(0, sim::Request::FirmwareData, data);
    std::optional<HoldOnStaleStream> held;
    if (staleStream >= 0)
        held.emplace(*m_sim);
    if (probedFirst) {
        m_window->link().aimAtUnit();
        QVERIFY(m_window->link().keepAliveExchange() > 0);
    }

    const QByteArray payload = fourChunks();
    Operator op;
    upload(writeFile("fw.bin", firmwarefiles::image(2, 7, 9, 0, quint32(payload.size()), payload)), op);
    QVERIFY(m_window->writingWindow()->isVisible());
    QCOMPARE(m_window->link().receiveMode(), quint8(probedFirst ? 0 : 1));

    QTRY_COMPARE_WITH_TIMEOUT(errorShown(), message, 40000);
    QTEST(textColour(m_window->errorBox()->textLabelMeEr), "colour");
    QVERIFY(m_window->writingWindow()->isHidden());
    QCOMPARE(m_window->link().operationTimer(DeviceLink::kFirmwarePumpTimer), DeviceLink::kStoppedTimer);
    QCOMPARE(m_sim->firmwareAcknowledged(0), ackLimit);
    QTest::qWait(400);
    const QList<sim::Received> requests = dataRequests();
    QCOMPARE(requests.size(), sent);
    if (code == 5)
        QCOMPARE(quint8(requests.last().bytes.at(3)), quint8(254));
    QVERIFY(!uploadConfirmed());
    // The pump's own end is told once, in its own words.
    QCOMPARE(errorShown(), message);
    nextRequestLetsTheUploadPortGo(firmwareRequests().at(0).fromPort);
}

void TestFirmware::defaultsAfterUpload()
{
    Operator op;
    upload(writeFile("fw.bin", firmwarefiles::kSmallest), op);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->findChild<InfoMes2*>(QStringLiteral("imse")) != nullptr, 10000);
    m_window->findChild<InfoMes2*>(QStringLiteral("imse"))->close();

    // The defaults request keeps the data requests' length, and leaves from
    // a port of its own.
    Operator again;
    again.run(m_window->pushButtonMW8);
    QTRY_COMPARE(m_sim->received(1, 0, 8).size(), 1);
    QCOMPARE(m_sim->received(1, 0, 8).at(0).bytes.size(), 1029);
    QVERIFY(m_sim->received(1, 0, 8).at(0).fromPort != dataRequests().at(0).fromPort);
}

void TestFirmware::eachUploadLearnsAfresh()
{
    // The first unit names its chunks; the second upload, in the same run of
    // the window, meets a unit that names none: what the first upload
    // learnt must not make its answers pass for stale ones.
    const QByteArray payload = fourChunks();
    const QString path =
        writeFile("fw.bin", firmwarefiles::image(2, 7, 9, 0, quint32(payload.size()), payload));
    sim::Behaviour unnamed;
    unnamed.unnamedFrom = 0;
    for (const sim::Behaviour& behaviour : {sim::Behaviour(), unnamed}) {
        m_sim->setBehaviour(0, sim::Request::FirmwareData, behaviour);
        m_sim->clearReceived();
        Operator op;
        upload(path, op);
        InfoMes2* done = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((done = m_window->findChild<InfoMes2*>(QStringLiteral("imse"))) != nullptr,
                                 10000);
        QCOMPARE(errorShown(), QString());
        QList<int> chunksSent;
        for (const sim::Received& r : dataRequests())
            chunksSent << quint8(r.bytes.at(3));
        QCOMPARE(chunksSent, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(m_sim->firmwareReceived(0).left(payload.size()), payload);
        done->close();
        QTRY_VERIFY(!m_window->findChild<InfoMes2*>(QStringLiteral("imse")));
    }
}

void TestFirmware::staysWithTheAcceptingUnit_data()
{
    QTest::addColumn<QString>("meddling");
    QTest::newRow("another row picked") << "row";
    QTest::newRow("an address typed and connected") << "address";
    QTest::newRow("another unit configured") << "configure";
}

void TestFirmware::staysWithTheAcceptingUnit()
{
    QFETCH(QString, meddling);
    sim::UnitSettings other;
    other.address = kOtherUnit;
    m_sim->addUnit(other);
    listUnits({kUnit, kOtherUnit});
    chooseRow(0);

    // Few chunks after the meddling: once a command has left the receive
    // mode at 0, an acknowledgement later than 200 ms ends the upload, and a
    // loaded test machine can be that slow.
    const int total = 12;
    const QByteArray payload = chunks(total);
    Operator op;
    upload(writeFile("fw.bin", firmwarefiles::image(3, 1, 0, 0, quint32(payload.size()), payload)), op);
    QVERIFY(m_window->writingWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->firmwareAcknowledged(0) >= 3, 10000);

    if (meddling == "row") {
        chooseRow(1);
    } else if (meddling == "address") {
        scan::typeAddress(*m_window, kOtherUnit);
        QTest::mouseClick(m_window->pushButtonMW21, Qt::LeftButton);
        // The keep-alive probe turns to the typed unit during the upload.
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim->received(73, 0, 0).isEmpty(), 5000);
    } else {
        chooseRow(1);
        // The editor stays open until the upload is over, the pump ticking
        // meanwhile.
        answerModal<Config>([this](Config* editor) {
            QTRY_VERIFY_WITH_TIMEOUT(uploadConfirmed() || m_window->errorBox()->isVisible(), 15000);
            editor->reject();
        });
        Operator configure;
        configure.run(m_window->pushButtonMW2);
        QCOMPARE(configure.prompts, 1);
        const QList<sim::Received> reads = m_sim->received(1, 0, 1);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(sim::addressText(reads.at(0).to), kOtherUnit);
    }
    QCOMPARE(m_window->link().unitAddress(), sim::addressValue(kOtherUnit));

    QTRY_VERIFY_WITH_TIMEOUT(uploadConfirmed(), 15000);
    QCOMPARE(errorShown(), QString());
    QVERIFY(m_sim->firmwareDataRequests(1).isEmpty());
    const QList<sim::Received> data = dataRequests();
    QCOMPARE(data.size(), total);
    for (const sim::Received& r : data) {
        QCOMPARE(sim::addressText(r.to), kUnit);
        QCOMPARE(r.bytes.size(), 1029);
    }
    QCOMPARE(m_sim->firmwareAcknowledged(0), total);
    QCOMPARE(m_sim->firmwareReceived(0), payload);
}

void TestFirmware::endedMidway_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message"); // in the shared error box; empty: none
    QTest::addColumn<bool>("stoppedShown");
    QTest::newRow("Writing closed") << "close"
                                    << "Uploading was canceled by user." << false;
    // Other commands stop the pump's timer along with the others, and the
    // operator is told so in a box of its own, beside what the command
    // itself has to say.
    QTest::newRow("scan") << "scan" << QString() << true;
    QTest::newRow("about window") << "about" << QString() << true;
    QTest::newRow("defaults, wrong password") << "defaults" << kIncorrect << true;
    QTest::newRow("configuration read, no reply")
        << "configure" << QString::fromLatin1(DeviceLink::kNoReplyText) << true;
}

void TestFirmware::endedMidway()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    QFETCH(bool, stoppedShown);
    // Sixty chunks: seconds of pumping.
    const QByteArray payload = chunks(60);
    Operator op;
    upload(writeFile("fw.bin", firmwarefiles::image(3, 0, 0, 0, quint32(payload.size()), payload)), op);
    Writing* writing = m_window->writingWindow();
    QVERIFY(writing->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->firmwareAcknowledged(0) >= 2, 10000);

    if (how == "close") {
        writing->close();
    } else if (how == "scan") {
        QTest::mouseClick(m_window->pushButtonMW1, Qt::LeftButton);
        QCOMPARE(m_window->MainTable->item(0, 2)->text(), kUnit);
    } else if (how == "about") {
        QTest::mouseClick(m_window->pushButtonMW6, Qt::LeftButton);
        auto* about = m_window->findChild<KeloAbout*>();
        QVERIFY(about);
        about->close();
    } else {
        const bool defaults = how == "defaults";
        sim::Behaviour b;
        b.mode = defaults ? sim::Mode::WrongPassword : sim::Mode::Silent;
        m_sim->setBehaviour(0, defaults ? sim::Request::Defaults : sim::Request::ReadConfig, b);
        Operator command;
        command.run(defaults ? m_window->pushButtonMW8 : m_window->pushButtonMW2);
        QCOMPARE(command.prompts, 1);
    }

    QTRY_COMPARE_WITH_TIMEOUT(errorShown(), message, 5000);
    if (!message.isEmpty() && how == "close")
        QCOMPARE(textColour(m_window->errorBox()->textLabelMeEr), kFileError);
    QCOMPARE(stoppedBox() != nullptr, stoppedShown);
    if (stoppedShown)
        QCOMPARE(textColour(stoppedBox()->textLabelMeEr), kFileError);
    QVERIFY(writing->isHidden());
    QCOMPARE(m_window->link().operationTimer(DeviceLink::kFirmwarePumpTimer), DeviceLink::kStoppedTimer);
    // No data request follows: each one sent was acknowledged.
    QTest::qWait(400);
    const int acknowledged = m_sim->firmwareAcknowledged(0);
    QVERIFY(acknowledged < 60);
    QCOMPARE(dataRequests().size(), acknowledged);
    QCOMPARE(errorShown(), message);
    QVERIFY(!uploadConfirmed());
    nextRequestLetsTheUploadPortGo(firmwareRequests().at(0).fromPort);
}

void TestFirmware::nextRequestLetsTheUploadPortGo(quint16 uploadPort)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_window.get() && w->isVisible() && qobject_cast<QDialog*>(w))
            w->close();
    QVERIFY(!QApplication::activeModalWidget());
    m_sim->clearReceived();
    Operator reset;
    reset.run(m_window->pushButtonR0);
    QCOMPARE(reset.prompts, 1);
    QCOMPARE(m_sim->received(1, 0, 10).size(), 1);
    QVERIFY(m_sim->received(1, 0, 10).at(0).fromPort != uploadPort);
    QVERIFY2(localports::isFree(uploadPort), "the upload's socket outlived the upload");
}

MessageErr* TestFirmware::stoppedBox() const
{
    for (MessageErr* box : m_window->findChildren<MessageErr*>())
        if (box != m_window->errorBox() && box->isVisible() && shownText(box->textLabelMeEr) == kStopped)
            return box;
    return nullptr;
}

QTEST_MAIN(TestFirmware)
#include "tst_firmware.moc"
