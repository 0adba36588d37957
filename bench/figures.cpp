#include "figures.h"

#include "config/config.h"
#include "core/configsample.h"
#include "core/devicelink.h"
#include "core/requests.h"
#include "dialogs/filechooser.h"
#include "drive.h"
#include "firmwarefiles.h"
#include "floor.h"
#include "gui/scanhelpers.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/infomessage.h"
#include "messages/messageerr.h"
#include "messages/password.h"
#include "sim/simulator.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <arpa/inet.h>
#include <array>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace bench
{

namespace
{

constexpr int kTickMs = 100;
constexpr int kChunkSize = 1024;
// Long enough for the pump to settle, short enough to repeat.
constexpr int kGapUploadChunks = 20;
constexpr int kKeepAliveFirstMs = 1000;
constexpr int kKeepAliveNextMs = 2000;

sim::Behaviour answering(int delayMs)
{
    sim::Behaviour b;
    b.delayMs = delayMs;
    return b;
}

// A working directory of its own (kconf.ini lives there), the simulated
// units and the window, as an operator finds them on the test LAN.
class Desk
{
    QTemporaryDir m_dir;

  public:
    Desk()
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            fail(QStringLiteral("no working directory"));
    }
    ~Desk() { window.reset(); }

    void addUnit(const sim::UnitSettings& unit, const sim::Behaviour& behaviour)
    {
        sim.setBehaviour(sim.addUnit(unit), sim::Request::Any, behaviour);
    }
    void startUnits()
    {
        if (!sim.start())
            fail(QStringLiteral("the simulated units cannot start; run me through scripts/netns"));
        simStarted = Clock::now();
    }
    MainWindow& openWindow()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            fail(QStringLiteral("the window did not come up"));
        return *window;
    }

    sim::Simulator sim;
    Clock::time_point simStarted;
    std::unique_ptr<MainWindow> window;
};

// Makes a unit current without a scan, as an operator does: types its
// address and presses Connect, then empties the field again, which stops
// the keep-alive probe that typing started, and tabs out of it, so that no
// blinking cursor runs beside what is measured.
void chooseTyped(MainWindow& w, const QString& address)
{
    scan::typeAddress(w, address);
    QTest::mouseClick(w.pushButtonMW21, Qt::LeftButton);
    scan::typeAddress(w, QString());
    QTest::keyClick(w.lineEditMW1, Qt::Key_Tab);
    if (!w.pushButtonMW2->isEnabled())
        fail(QStringLiteral("Connect did not make %1 current").arg(address));
}

int listedUnits(const MainWindow& w)
{
    int listed = 0;
    for (int r = 0; r < w.MainTable->rowCount(); ++r)
        if (const QTableWidgetItem* item = w.MainTable->item(r, 2); item && !item->text().isEmpty())
            ++listed;
    return listed;
}

bool showsOnLine(const MainWindow& w)
{
    return w.textLabelOFF->text().contains(QStringLiteral("ON Line"));
}

template <class Box> void pressOk(QPushButton* Box::*button)
{
    if (Box* box = visibleWindow<Box>())
        QTest::mouseClick(box->*button, Qt::LeftButton);
}

struct CommandTimes {
    double readMs = 0;
    double writeMs = 0;
};

// Configure from the button to the information box: the prompt accepted,
// the editor shown and idle, Apply pressed, the box shown and idle.
CommandTimes configureOnce(MainWindow& w, const QString& password)
{
    Clock::time_point accepted, editorIdle, applied, infoIdle;
    answerModal<Password>([&](Password* prompt) {
        QTest::keyClicks(prompt->lineEditPasw, password);
        accepted = Clock::now();
        QTest::mouseClick(prompt->pushButtonPswOk, Qt::LeftButton);
    });
    ShownAndIdle editor(Config::staticMetaObject, [&](QWidget* shown, Clock::time_point at) {
        editorIdle = at;
        auto* config = static_cast<Config*>(shown);
        QTimer::singleShot(0, config, [&applied, config] {
            applied = Clock::now();
            QTest::mouseClick(config->pushButtonOK, Qt::LeftButton);
        });
    });
    ShownAndIdle info(InfoMes2::staticMetaObject, [&](QWidget*, Clock::time_point at) { infoIdle = at; });
    QTest::mouseClick(w.pushButtonMW2, Qt::LeftButton);
    waitUntil([&] { return info.fired(); }, 10000, QStringLiteral("the information box of the write"));
    if (!editor.fired())
        fail(QStringLiteral("the configuration editor never came up"));
    pressOk(&InfoMes2::pushButtonIMOK);
    return {msBetween(accepted, editorIdle), msBetween(applied, infoIdle)};
}

struct UploadTimes {
    Clock::time_point start; // the password accepted
    Clock::time_point end;   // the information box shown and idle
    double cpuUs = 0;        // of the GUI thread in between
    int ticks = 0;           // data requests the unit received
};

QString writeFirmwareFile(int chunks)
{
    QByteArray payload(chunks * kChunkSize, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(1 + (i * 7 + i / kChunkSize) % 251);
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("upload-%1.bin").arg(chunks));
    QFile file(path);
    const QByteArray bytes = firmwarefiles::image(1, 2, 3, 0, quint32(payload.size()), payload);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

// Firmware from the button to the information box that ends the upload:
// both questions answered Yes, the password accepted, the pump's ticks.
UploadTimes uploadOnce(MainWindow& w, sim::Simulator& units, const QString& password, int chunks)
{
    units.clearReceived();
    UploadTimes t;
    double cpuStart = 0;
    double cpuEnd = 0;
    answerModal<InfoMessage>([&](InfoMessage* sure) {
        answerModal<InfoMessage>([&](InfoMessage* version) {
            answerModal<Password>([&](Password* prompt) {
                QTest::keyClicks(prompt->lineEditPasw, password);
                t.start = Clock::now();
                cpuStart = threadCpuUs();
                QTest::mouseClick(prompt->pushButtonPswOk, Qt::LeftButton);
            });
            QTest::mouseClick(version->pushButtonInf1, Qt::LeftButton);
        });
        QTest::mouseClick(sure->pushButtonInf1, Qt::LeftButton);
    });
    ShownAndIdle done(InfoMes2::staticMetaObject, [&](QWidget*, Clock::time_point at) {
        t.end = at;
        cpuEnd = threadCpuUs();
    });
    QTest::mouseClick(w.pushButtonMW4, Qt::LeftButton);
    waitUntil([&] { return done.fired(); }, 2 * chunks * kTickMs + 10000,
              QStringLiteral("the end of the upload"));
    pressOk(&InfoMes2::pushButtonIMOK);
    t.cpuUs = cpuEnd - cpuStart;
    for (const sim::Received& r : units.received(6, 0, 1))
        if (r.bytes.size() == 1029 && r.bytes.at(4) == 23)
            ++t.ticks;
    if (units.firmwareAcknowledged(0) != chunks)
        fail(QStringLiteral("the unit acknowledged %1 of %2 chunks")
                 .arg(units.firmwareAcknowledged(0))
                 .arg(chunks));
    return t;
}

// One unit at 10.77.0.10 that knows the password and holds a valid record.
sim::UnitSettings theUnit()
{
    sim::UnitSettings unit = scan::unit(0);
    unit.config = configsample::withPassword(configsample::record(), sim::passwordField(unit.password));
    return unit;
}

// A desk with the one unit current, chosen by its typed address.
MainWindow& deskWithUnit(Desk& desk, int delayMs)
{
    desk.addUnit(theUnit(), answering(delayMs));
    desk.startUnits();
    MainWindow& w = desk.openWindow();
    chooseTyped(w, theUnit().address);
    return w;
}

// The CPU that count requests and their answers cost on one plain socket
// with none of the program's work around them, in us per request: what the
// system alone charges for an exchange.
double bareExchangeCpuUs(quint32 to, const Request& request, int count)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        fail(QStringLiteral("no socket for the bare exchanges"));
    sockaddr_in unit{};
    unit.sin_family = AF_INET;
    unit.sin_port = htons(DeviceLink::kPort);
    unit.sin_addr.s_addr = htonl(to);
    std::array<unsigned char, Protocol::kBufferSize> reply{};
    int answered = 0;
    const double start = threadCpuUs();
    for (int i = 0; i < count; ++i) {
        ::sendto(fd, request.data(), size_t(request.length), 0, reinterpret_cast<const sockaddr*>(&unit),
                 sizeof unit);
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 1000) == 1 && ::recv(fd, reply.data(), reply.size(), 0) > 0)
            ++answered;
    }
    const double cpuUs = threadCpuUs() - start;
    ::close(fd);
    if (answered != count)
        fail(QStringLiteral("the unit answered %1 of %2 bare requests").arg(answered).arg(count));
    return cpuUs / count;
}

} // namespace

int scanRuns(const QString& scenario, int delayMs, int runs)
{
    Desk desk;
    const bool table = scenario == QLatin1String("table");
    const int units = table ? 20 : scenario.section(QLatin1Char(' '), 1).toInt();
    QVector<Entry> entries;
    QList<QPair<int, QString>> tableEntries;
    for (int i = 0; i < units; ++i) {
        sim::Behaviour b = answering(delayMs);
        if (table) {
            // Every fourth address of the table is silent.
            const bool silent = i % 4 == 3;
            b.unicastOnly = true;
            if (silent)
                b.mode = sim::Mode::Silent;
            entries << (silent ? Entry::Silent : Entry::Answers);
            tableEntries << qMakePair(i, scan::unit(i).address);
        }
        desk.addUnit(scan::unit(i), b);
    }
    desk.startUnits();
    // Every scan reads the table from kconf.ini in the working directory.
    if (table)
        scan::writeIpTable(tableEntries);
    MainWindow& w = desk.openWindow();
    const int expected = table ? int(entries.count(Entry::Answers)) : units;
    const QVector<int> waits = scanFloorWaits(table ? 0 : units, entries);

    for (int run = 0; run < runs; ++run) {
        // The floor is replayed beside the scan, so that both see the same
        // moment of the machine.
        double floorMs = 0;
        std::thread replay([&floorMs, &waits] { floorMs = replayWaits(waits); });
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(w.pushButtonMW1, Qt::LeftButton);
        const double scanMs = msBetween(start, Clock::now());
        replay.join();
        const int listed = listedUnits(w);
        if (listed != expected)
            fail(QStringLiteral("the scan listed %1 units of %2").arg(listed).arg(expected));
        // Nothing found: the operator closes the message.
        pressOk(&MessageErr::pushButtonMeEr);
        emitSample(QStringLiteral("ratio"), scanMs / floorMs);
        emitSample(QStringLiteral("ms"), scanMs);
        emitSample(QStringLiteral("floor"), floorMs);
    }
    return 0;
}

int configRuns(int delayMs, int warmRuns)
{
    Desk desk;
    MainWindow& w = deskWithUnit(desk, delayMs);
    for (int run = 0; run <= warmRuns; ++run) {
        const CommandTimes t = configureOnce(w, theUnit().password);
        const QString when = run == 0 ? QStringLiteral("first") : QStringLiteral("warm");
        emitSample(QStringLiteral("read.") + when, t.readMs);
        emitSample(QStringLiteral("write.") + when, t.writeMs);
    }
    return 0;
}

int requestRuns(int delayMs, int runs, int count)
{
    Desk desk;
    MainWindow& w = deskWithUnit(desk, delayMs);
    const sim::UnitSettings unit = theUnit();
    const quint32 to = sim::addressValue(unit.address);
    const Request request = Requests::unitCommand(UnitCommand::ResetSwitch0, unit.password);
    for (int run = 0; run < runs; ++run) {
        int accepted = 0;
        const double start = threadCpuUs();
        for (int i = 0; i < count; ++i)
            if (w.link().exchange(DeviceLink::Pattern::Quiet, to, request).outcome == Outcome::Accepted)
                ++accepted;
        const double cpuUs = threadCpuUs() - start;
        // A request that went unanswered waited instead of working.
        if (accepted != count)
            fail(QStringLiteral("the unit accepted %1 of %2 requests").arg(accepted).arg(count));
        emitSample(QStringLiteral("cpu"), cpuUs / count);
        emitSample(QStringLiteral("bare"), bareExchangeCpuUs(to, request, count));
    }
    return 0;
}

int uploadRuns(int delayMs, int runs, int chunks)
{
    Desk desk;
    MainWindow& w = deskWithUnit(desk, delayMs);
    const QString file = writeFirmwareFile(chunks);
    for (int run = 0; run < runs; ++run) {
        // The chooser answers one dialog per name given.
        FileChooser::setNextFileName(file);
        const UploadTimes t = uploadOnce(w, desk.sim, theUnit().password, chunks);
        emitSample(QStringLiteral("ratio"), msBetween(t.start, t.end) / (chunks * kTickMs));
        emitSample(QStringLiteral("cpu"), t.cpuUs / std::max(1, t.ticks));
        emitSample(QStringLiteral("wake"), bareWakeUpCpuUs());
    }
    return 0;
}

int pumpGapRuns(int delayMs, int runs)
{
    Desk desk;
    MainWindow& w = deskWithUnit(desk, delayMs);
    const QString file = writeFirmwareFile(kGapUploadChunks);
    GapTimer gaps;
    gaps.start();
    for (int run = 0; run < runs; ++run) {
        // As long a time with the window idle shows what the machine alone costs.
        const Clock::time_point idle = Clock::now();
        idleFor(kGapUploadChunks * kTickMs);
        const double quiet = gaps.largestBetween(idle, Clock::now());
        FileChooser::setNextFileName(file);
        const UploadTimes t = uploadOnce(w, desk.sim, theUnit().password, kGapUploadChunks);
        emitSample(QStringLiteral("gap"), gaps.largestBetween(t.start, t.end));
        emitSample(QStringLiteral("quiet"), quiet);
    }
    return 0;
}

int keepAliveGapRuns(int delayMs, int runs)
{
    Desk desk;
    const sim::UnitSettings unit = theUnit();
    desk.addUnit(unit, answering(delayMs));
    desk.startUnits();
    MainWindow& w = desk.openWindow();
    GapTimer gaps;
    gaps.start();
    scan::typeAddress(w, unit.address);
    // Probe k goes out about 1 s + k x 2 s after the address was typed; the
    // one after the last measured closes that one's windows.
    const quint32 to = sim::addressValue(unit.address);
    waitUntil([&] { return scan::identifyTo(desk.sim, to).size() > runs; },
              kKeepAliveFirstMs + (runs + 1) * kKeepAliveNextMs * 2, QStringLiteral("the keep-alive probes"));
    gaps.stop();
    if (!showsOnLine(w))
        fail(QStringLiteral("the keep-alive probe lost the unit"));
    const QList<sim::Received> probes = scan::identifyTo(desk.sim, to);
    // Each probe's window holds its whole exchange and none of the next; a
    // window as long between two probes shows what the machine alone costs.
    const auto before = std::chrono::milliseconds(kKeepAliveNextMs / 8);
    const auto after = std::chrono::milliseconds(kKeepAliveNextMs * 3 / 8);
    const auto quiet = std::chrono::milliseconds(kKeepAliveNextMs * 7 / 16);
    for (int k = 0; k < runs; ++k) {
        const Clock::time_point sent = desk.simStarted + std::chrono::milliseconds(probes[k].msecs);
        emitSample(QStringLiteral("gap"), gaps.largestBetween(sent - before, sent + after));
        emitSample(QStringLiteral("quiet"), gaps.largestBetween(sent + quiet, sent + quiet + before + after));
    }
    return 0;
}

int idleRuns(IdleScene scene, int delayMs, int seconds, int windows, const QString& self)
{
    Desk desk;
    const bool probe = scene == IdleScene::Probe;
    // The unit answers from a process of its own, so that what this one
    // spends is the program's alone.
    QProcess units;
    if (probe) {
        units.start(self, {QStringLiteral("--child"), QStringLiteral("serve"), QStringLiteral("1"),
                           QString::number(delayMs)});
        if (!units.waitForReadyRead(10000) || !units.readLine().startsWith("ready"))
            fail(QStringLiteral("the simulated unit did not start"));
    }
    MainWindow& w = desk.openWindow();
    // An address half typed keeps the field's cursor blinking as a whole one
    // does, without a probe.
    if (scene == IdleScene::Typing)
        scan::typeAddress(w, QStringLiteral("10.77.0."));
    if (probe)
        scan::typeAddress(w, theUnit().address);
    idleFor(kKeepAliveFirstMs + kKeepAliveNextMs / 4);
    if (probe && !showsOnLine(w))
        fail(QStringLiteral("the keep-alive probe found no unit"));

    const int windowMs = std::max(1, seconds * 1000 / std::max(1, windows));
    for (int i = 0; i < windows; ++i) {
        const ProcessUsage before = processUsage();
        const Clock::time_point start = Clock::now();
        idleFor(windowMs);
        const ProcessUsage after = processUsage();
        const double ms = msBetween(start, Clock::now());
        emitSample(QStringLiteral("cpu"), 100.0 * (after.cpuMs - before.cpuMs) / ms);
        // The timer that ends the window wakes the program once itself.
        const long wakeups = after.voluntaryWaits - before.voluntaryWaits - 1;
        emitSample(QStringLiteral("wakeups"), double(wakeups) * 1000.0 / ms);
    }
    if (probe && !showsOnLine(w))
        fail(QStringLiteral("the keep-alive probe lost the unit"));
    units.closeWriteChannel();
    units.waitForFinished(5000);
    return 0;
}

int startUp(bool program)
{
    std::unique_ptr<QDialog> window;
    if (program) {
        window = std::make_unique<MainWindow>(nullptr, nullptr, false, Qt::WindowFlags{});
    } else {
        // The smallest window of the same kind: a dialog with a 20 x 4 table.
        window = std::make_unique<QDialog>();
        auto* table = new QTableWidget(20, 4, window.get());
        table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Events"),
                                          QStringLiteral("IP address"), QStringLiteral("Firmware")});
        (new QVBoxLayout(window.get()))->addWidget(table);
    }
    ShownAndIdle shown(*window->metaObject(), [](QWidget*, Clock::time_point at) {
        emitSample(QStringLiteral("at"),
                   std::chrono::duration<double, std::milli>(at.time_since_epoch()).count());
    });
    window->show();
    waitUntil([&] { return shown.fired(); }, 30000, QStringLiteral("the window"));
    emitSample(QStringLiteral("memory"), peakMemoryMb());
    // What it took of the CPU: a busy machine stretches the time to the
    // window, not this.
    emitSample(QStringLiteral("cpu"), processUsage().cpuMs);
    return 0;
}

int serveUnits(int count, int delayMs)
{
    sim::Simulator units;
    for (int i = 0; i < count; ++i)
        units.setBehaviour(units.addUnit(i == 0 ? theUnit() : scan::unit(i)), sim::Request::Any,
                           answering(delayMs));
    if (!units.start())
        fail(QStringLiteral("the simulated units cannot start; run me through scripts/netns"));
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    units.stop();
    return 0;
}

} // namespace bench
