// The scan for units against simulated units on the private test LAN: the
// rows the broadcast and the IP table phase fill, what goes out on the wire,
// the progress and what the operator is told.
#include "core/devicelink.h"
#include "core/discovery.h"
#include "simulator.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>

namespace
{

// The scan stops the window's timers and tells the operator through its own
// callback: a window with no timers will do.
class NoTimers : public LinkHost
{
  public:
    int startLinkTimer(int) override { return -1; }
    void killLinkTimer(int) override {}
    void killAllLinkTimers() override {}
    void showLinkError(const QString&, MessageRole) override {}
};

// Unit i lives at 10.77.0.(10 + i) with a name, MAC and firmware of its own.
sim::UnitSettings unit(int i)
{
    sim::UnitSettings u;
    u.address = QStringLiteral("10.77.0.%1").arg(10 + i);
    u.name = "Unit " + QByteArray::number(i);
    u.mac = QByteArray("\x02\x00\x00\x00\x02", 5) + char(i + 1);
    u.firmware[2] = quint8(i);
    return u;
}

// A find as "row: name @address firmware".
QString findOf(int row, const sim::UnitSettings& u, const QString& address = QString())
{
    return QStringLiteral("%1: %2 @%3 1.2.%4")
        .arg(row)
        .arg(QString::fromLatin1(u.name))
        .arg(address.isEmpty() ? u.address : address)
        .arg(u.firmware[2]);
}

// "from..to" as the progress steps it names.
QString steps(int from, int to)
{
    QStringList out;
    for (int s = from; s <= to; ++s)
        out << QString::number(s);
    return out.join(QLatin1Char(' '));
}

QByteArray identifyRequest(int length)
{
    QByteArray b(length, '\0');
    b[0] = 73;
    return b;
}

// The columns of the tests of what the operator is told.
void addToldColumns()
{
    QTest::addColumn<QString>("answers"); // what the one unit, 10.77.0.10, does
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<int>("probed"); // identify requests to one address that left
}

QString toldText(const Discovery::Outcome& o)
{
    static const char* const kinds[] = {"Found", "NotSent", "NoDevice", "NoneInTable", "Nothing"};
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(kinds[o.kind])).arg(o.count);
    if (!o.reason.isEmpty())
        text += QStringLiteral(": ") + o.reason;
    return text;
}

} // namespace

class TestDiscoveryCore : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void broadcastThenTable();
    void fillCapOverwritesTheLastRow();
    void whatTheOperatorIsTold_data();
    void whatTheOperatorIsTold();
    void whatTheOperatorIsToldOfOddEntries_data();
    void whatTheOperatorIsToldOfOddEntries();
    void broadcastCannotBeSent();
    void noRowHoldsABroadcastAddress();

  private:
    // Runs a scan over the table's entries (an empty text is 0.0.0.0) and
    // keeps what the callbacks said.
    Discovery::Outcome scan(const QStringList& table);

    std::unique_ptr<sim::Simulator> m_sim;
    NoTimers m_host;
    std::unique_ptr<DeviceLink> m_link;
    QStringList m_finds;
    QStringList m_told;
    // "B19 0 1 ... T16 3 4 ...": each phase's start and total, then its steps.
    QStringList m_progress;
};

void TestDiscoveryCore::init()
{
    m_sim = std::make_unique<sim::Simulator>();
    m_link = std::make_unique<DeviceLink>(&m_host);
    m_link->init();
    m_finds.clear();
    m_told.clear();
    m_progress.clear();
}

void TestDiscoveryCore::cleanup()
{
    m_link.reset();
    m_sim.reset();
}

Discovery::Outcome TestDiscoveryCore::scan(const QStringList& table)
{
    unsigned char image[80] = {};
    for (int i = 0; i < table.size(); ++i) {
        const quint32 v = sim::addressValue(table[i]);
        for (int b = 0; b < 4; ++b)
            image[4 * i + b] = static_cast<unsigned char>(v >> (24 - 8 * b));
    }
    Discovery::Callbacks callbacks;
    callbacks.phaseStarted = [this](Discovery::Phase phase, int total) {
        m_progress << QStringLiteral("%1%2").arg(phase == Discovery::Phase::Broadcast ? 'B' : 'T').arg(total);
    };
    callbacks.progressed = [this](int step, int total) {
        QCOMPARE(total, ScanRows::kLastRow);
        m_progress << QString::number(step);
    };
    callbacks.found = [this](int row, const IdentifyReply& u, const QString& address) {
        m_finds << QStringLiteral("%1: %2 @%3 %4").arg(row).arg(u.name, address, u.firmwareText());
    };
    callbacks.told = [this](const Discovery::Outcome& o) { m_told << toldText(o); };
    return Discovery(*m_link, callbacks).run(image);
}

void TestDiscoveryCore::broadcastThenTable()
{
    // Answers arrive in the order 1 (twice), short, 2, 0; unit 4 is heard
    // only at its own address.
    const int delays[5] = {150, 0, 80, 40, 0};
    for (int i = 0; i < 5; ++i) {
        m_sim->addUnit(unit(i));
        sim::Behaviour b;
        b.delayMs = delays[i];
        b.twice = i == 1;
        if (i == 3) {
            b.mode = sim::Mode::Truncate;
            b.length = 6;
        }
        b.unicastOnly = i == 4;
        m_sim->setBehaviour(i, sim::Request::Identify, b);
    }
    QVERIFY(m_sim->start());

    // Entry 0 answers, entry 1 is silent, entry 2 is empty, entry 3 names a
    // unit the broadcast found already; the three finds leave 17 attempts.
    const QString silent = QStringLiteral("10.77.0.30");
    const Discovery::Outcome outcome = scan({unit(4).address, silent, QString(), unit(1).address});

    // The second copy and the short reply are not listed; a unit in the
    // table is listed again under the address probed.
    QCOMPARE(m_finds, QStringList({findOf(0, unit(1)), findOf(1, unit(2)), findOf(2, unit(0)),
                                   findOf(3, unit(4)), findOf(4, unit(1))}));
    QCOMPARE(outcome.kind, Discovery::Outcome::Found);
    QCOMPARE(outcome.count, 5);
    QVERIFY(m_told.isEmpty());
    QCOMPARE(m_progress.join(' '), "B19 " + steps(0, 19) + " T16 " + steps(3, 19));

    // One broadcast of 959 bytes, then a probe of 956 bytes to each entry
    // that holds an address.
    const QList<sim::Received> sent = m_sim->received(73, 0, 0);
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent[0].to, 0xFFFFFFFFu);
    QCOMPARE(sent[0].bytes, identifyRequest(959));
    const QStringList probed = {unit(4).address, silent, unit(1).address};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sent[1 + i].to, sim::addressValue(probed[i]));
        QCOMPARE(sent[1 + i].bytes, identifyRequest(956));
    }
}

void TestDiscoveryCore::fillCapOverwritesTheLastRow()
{
    // Twenty units answer the broadcast; the twenty-first only at its address.
    for (int i = 0; i <= 20; ++i)
        m_sim->addUnit(unit(i));
    sim::Behaviour deaf;
    deaf.unicastOnly = true;
    m_sim->setBehaviour(20, sim::Request::Identify, deaf);
    QVERIFY(m_sim->start());

    const Discovery::Outcome outcome = scan({unit(20).address});

    // Rows 0 to 19 in some order of arrival; the table's one attempt still
    // probes entry 0, and its find takes row 19 again.
    QCOMPARE(m_finds.size(), 21);
    QStringList rows;
    for (int i = 0; i < 20; ++i) {
        QVERIFY2(m_finds[i].startsWith(QString::number(i) + ':'), qPrintable(m_finds[i]));
        rows << m_finds[i].section(QLatin1Char(' '), 1);
    }
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected << findOf(0, unit(i)).section(QLatin1Char(' '), 1);
    rows.sort();
    expected.sort();
    QCOMPARE(rows, expected);
    QCOMPARE(m_finds[20], findOf(19, unit(20)));
    QCOMPARE(outcome.kind, Discovery::Outcome::Found);
    QCOMPARE(outcome.count, 20);
    QVERIFY(m_progress.join(' ').endsWith(QStringLiteral(" T0 19")));
}

void TestDiscoveryCore::whatTheOperatorIsTold_data()
{
    addToldColumns();

    const QString silentRun = "B19 " + steps(0, 18) + " T19 " + steps(0, 18);
    const QString foundByTable = "B19 " + steps(0, 18) + " T19 " + steps(0, 19);
    QTest::newRow("nothing answers, empty table")
        << "nothing" << QStringList() << QStringList{"NoDevice 0"} << "NoDevice 0" << silentRun << 0;
    QTest::newRow("nothing answers, two silent entries")
        << "nothing" << QStringList{"10.77.0.30", QString(), "10.77.0.31"}
        << QStringList{"NoDevice 0", "NoneInTable 2"} << "NoneInTable 2" << silentRun << 2;
    // A datagram that is no identify reply is an answer all the same.
    QTest::newRow("odd answers, empty table") << "garbage" << QStringList() << QStringList() << "Nothing 0"
                                              << "B19 " + steps(0, 19) + " T19 " + steps(0, 18) << 0;
    QTest::newRow("found by the table alone") << "unicast only" << QStringList{QString(), "10.77.0.10"}
                                              << QStringList{"NoDevice 0"} << "Found 1" << foundByTable << 1;
}

// More rows of the same; a test function takes at most a minute, rows and all.
void TestDiscoveryCore::whatTheOperatorIsToldOfOddEntries_data()
{
    addToldColumns();

    const QString silentRun = "B19 " + steps(0, 18) + " T19 " + steps(0, 18);
    const QString foundByTable = "B19 " + steps(0, 18) + " T19 " + steps(0, 19);
    // Skipped like empty entries, and not counted as checked.
    QTest::newRow("entries that reach many hosts")
        << "nothing" << QStringList{"255.255.255.255", "10.77.0.255", "224.0.0.1", "239.255.255.250"}
        << QStringList{"NoDevice 0"} << "NoDevice 0" << silentRun << 0;
    // The test LAN has no route to 10.78.0.0/24: that probe cannot leave,
    // and the next one goes all the same.
    QTest::newRow("an unroutable entry before a unit")
        << "unicast only" << QStringList{"10.78.0.5", "10.77.0.10"} << QStringList{"NoDevice 0"} << "Found 1"
        << foundByTable << 1;
}

void TestDiscoveryCore::whatTheOperatorIsToldOfOddEntries()
{
    whatTheOperatorIsTold();
}

void TestDiscoveryCore::whatTheOperatorIsTold()
{
    QFETCH(QString, answers);
    QFETCH(QStringList, table);
    QFETCH(QStringList, told);
    QFETCH(QString, outcome);
    QFETCH(QString, progress);

    m_sim->addUnit(unit(0));
    sim::Behaviour b;
    if (answers == QLatin1String("nothing"))
        b.mode = sim::Mode::Silent;
    else if (answers == QLatin1String("garbage"))
        b.mode = sim::Mode::Garbage;
    b.unicastOnly = answers == QLatin1String("unicast only");
    m_sim->setBehaviour(0, sim::Request::Identify, b);
    QVERIFY(m_sim->start());

    QCOMPARE(toldText(scan(table)), outcome);
    QCOMPARE(m_told, told);
    QCOMPARE(m_progress.join(' '), progress);
    QTest::qWait(100);
    int probed = 0;
    for (const sim::Received& r : m_sim->received(73, 0, 0))
        probed += r.to != 0xFFFFFFFFu;
    QTEST(probed, "probed");
}

void TestDiscoveryCore::noRowHoldsABroadcastAddress()
{
    m_sim->addUnit(unit(0));
    sim::Behaviour silent;
    silent.mode = sim::Mode::Silent;
    m_sim->setBehaviour(0, sim::Request::Identify, silent);
    QVERIFY(m_sim->start());

    // Identify replies that give addresses reaching many hosts, then one
    // that gives a unit's, each with a MAC of its own.
    const QStringList claimed = {"255.255.255.255", "10.77.0.255", "239.1.2.3", "10.77.0.12"};
    QList<QByteArray> replies;
    for (int i = 0; i < claimed.size(); ++i) {
        QByteArray r(39, '\0');
        r[0] = 73;
        const quint32 v = sim::addressValue(claimed[i]);
        for (int b = 0; b < 4; ++b)
            r[3 + b] = char(v >> (24 - 8 * b));
        r.replace(13, 4, "Odd" + QByteArray::number(i));
        r[33] = 2;
        r[38] = char(i + 1);
        replies << r;
    }
    Discovery::Callbacks callbacks;
    callbacks.phaseStarted = [&](Discovery::Phase phase, int) {
        if (phase == Discovery::Phase::Broadcast)
            for (const QByteArray& r : replies)
                m_sim->sendRaw(unit(0).address, sim::addressValue("10.77.0.1"), m_link->localPort(), r);
    };
    callbacks.found = [this](int row, const IdentifyReply& u, const QString& address) {
        m_finds << QStringLiteral("%1: %2 @%3").arg(row).arg(u.name, address);
    };
    unsigned char image[80] = {};
    Discovery(*m_link, callbacks).run(image);
    QCOMPARE(m_finds, QStringList{"0: Odd3 @10.77.0.12"});
}

void TestDiscoveryCore::broadcastCannotBeSent()
{
    m_sim->addUnit(unit(0));
    QVERIFY(m_sim->start());
    // Without the default route the broadcast has no way out. This test
    // binary has the test LAN to itself.
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"route", "del", "default"}), 0);
    auto restore = qScopeGuard([] {
        QProcess::execute(QStringLiteral("ip"),
                          {"route", "add", "default", "via", "10.77.0.1", "dev", "kelo-tool"});
    });

    const Discovery::Outcome outcome = scan({unit(0).address});

    // The system's reason, and no silence of the units; the IP table's
    // entries on the local link are probed all the same.
    const QString notSent = "NotSent 0: " + qt_error_string(ENETUNREACH);
    QCOMPARE(m_told, QStringList{notSent});
    QCOMPARE(m_finds, QStringList{findOf(0, unit(0))});
    QCOMPARE(toldText(outcome), "Found 1");
    const QList<sim::Received> sent = m_sim->received();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().to, sim::addressValue(unit(0).address));
}

QTEST_GUILESS_MAIN(TestDiscoveryCore)
#include "tst_discovery_core.moc"
