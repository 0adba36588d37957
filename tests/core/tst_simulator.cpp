// The simulated units themselves, spoken to over real UDP sockets on the
// private test LAN from a plain socket that stands where the tool would.

#include "simulator.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using sim::Behaviour;
using sim::Mode;
using sim::Request;

namespace
{

// Every simulated unit listens on this UDP port; send() always targets it and replies are expected
// to come from it.
const quint16 kPort = 30070;
const quint32 kBroadcast = 0xFFFFFFFFu;

// The sender's address is kept in host byte order, so it compares directly with sim::addressValue.
struct Reply {
    QByteArray bytes;
    quint32 from = 0;
    quint16 fromPort = 0;
};

// The tool's side of the LAN: bound to 10.77.0.1 (or another address) so
// that every request carries that sender, broadcast allowed.
class Client
{
  public:
    // The port is left 0 so the system picks a free one; getsockname reads it back for comparing
    // with the simulator's log.
    explicit Client(const char* address = "10.77.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        // addressValue yields a host-order value, so htonl turns it into network order.
        sa.sin_addr.s_addr = htonl(sim::addressValue(QString::fromLatin1(address)));
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
    }
    ~Client() { ::close(m_fd); }

    quint16 port() const { return m_port; }

    void send(const QByteArray& bytes, const QString& to)
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(sim::addressValue(to));
        sa.sin_port = htons(kPort);
        // A failed QCOMPARE returns from send only; QtTest still records the failure for the
        // running test.
        QCOMPARE(::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr*>(&sa),
                          sizeof sa),
                 ssize_t(bytes.size()));
    }

    std::optional<Reply> receive(int msecs = 1500)
    {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout or poll error both read as no reply.
        if (::poll(&p, 1, msecs) <= 0)
            return std::nullopt;
        // 70000 bytes exceeds the largest UDP payload of 65507, so even the oversize reply arrives
        // whole.
        QByteArray buffer(70000, '\0');
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        const ssize_t n =
            ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), 0, reinterpret_cast<sockaddr*>(&sa), &len);
        if (n < 0)
            return std::nullopt;
        // The buffer is trimmed to the n bytes received, so an empty datagram comes back as an
        // empty array.
        return Reply{buffer.left(int(n)), ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
    }

    // Everything that arrives within msecs.
    QList<Reply> receiveAll(int msecs = 600)
    {
        QList<Reply> replies;
        // Each reply restarts the wait, so the loop stops only after msecs pass with nothing new
        // and may run longer than msecs in all.
        while (auto r = receive(msecs))
            replies.append(*r);
        return replies;
    }

  private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Byte 0 is the class, byte 1 stays zero, byte 2 is the sub-command, the password field starts at
// byte 3 and data at byte 33; everything else is zero. request(73, 0, 959) is 959 bytes with only
// byte 0 set.
QByteArray request(quint8 cls, quint8 sub, int length, const QByteArray& password = QByteArray(),
                   const QByteArray& data = QByteArray())
{
    QByteArray r(length, '\0');
    r[0] = char(cls);
    r[2] = char(sub);
    r.replace(3, password.size(), password);
    if (!data.isEmpty())
        r.replace(33, data.size(), data);
    return r;
}

// Each int is cut to one byte, so 255 becomes 0xFF and 0 adds a real zero byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Reads four bytes with the first as the high byte: 10, 77, 0, 12 becomes 0x0A4D000C.
quint32 addressIn(const QByteArray& b, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(b.at(offset + i));
    return value;
}

// Every setting other than the address and name keeps its default.
sim::UnitSettings unitAt(const QString& address, const QByteArray& name = "Unit")
{
    sim::UnitSettings u;
    u.address = address;
    u.name = name;
    return u;
}

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

  private slots:
    void identify_data();
    void identify();
    void identifyReplyLayout();
    void passwordCheck_data();
    void passwordCheck();
    void writesAreStoredAndReadBack();
    void behaviours_data();
    void behaviours();
    void delayedAndRepeatedAnswers();
    void changeAddress();
    void firmwareUpload();
    void firmwareLimits();
    void firmwareOnlyInsideAnUpload();
    void recording();
    void stopAndRestart();
    void unitsFile_data();
    void unitsFile();
    void demoUnits();
};

void TestSimulator::identify_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("secondUnicastOnly");
    QTest::addColumn<QStringList>("answering");
    // With unicastOnly on the second unit, it ignores the broadcast but still answers a request
    // sent to its own address.
    QTest::newRow("broadcast") << "255.255.255.255" << false << QStringList{"10.77.0.10", "10.77.0.11"};
    QTest::newRow("unicast") << "10.77.0.11" << false << QStringList{"10.77.0.11"};
    QTest::newRow("no unit there") << "10.77.0.30" << false << QStringList{};
    QTest::newRow("broadcast, one unit beyond a router")
        << "255.255.255.255" << true << QStringList{"10.77.0.10"};
    QTest::newRow("unicast beyond a router") << "10.77.0.11" << true << QStringList{"10.77.0.11"};
}

void TestSimulator::identify()
{
    QFETCH(QString, to);
    QFETCH(bool, secondUnicastOnly);
    QFETCH(QStringList, answering);
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    simulator.addUnit(unitAt("10.77.0.11"));
    Behaviour beyondRouter;
    beyondRouter.unicastOnly = secondUnicastOnly;
    // Index 1 is the second unit added, 10.77.0.11.
    simulator.setBehaviour(1, Request::Identify, beyondRouter);
    QVERIFY(simulator.start());
    Client client;
    client.send(request(73, 0, 959), to);

    QStringList from;
    // Each identify reply is 42 bytes, starts 73, 0, 0 and carries at byte 3 the same address it
    // was sent from.
    for (const Reply& r : client.receiveAll()) {
        QCOMPARE(r.bytes.size(), 42);
        QCOMPARE(r.bytes.left(3), bytes({73, 0, 0}));
        QCOMPARE(r.fromPort, kPort);
        QCOMPARE(sim::addressText(r.from), sim::addressText(addressIn(r.bytes, 3)));
        from.append(sim::addressText(r.from));
    }
    // Sorted because the units' replies to a broadcast can arrive in any order.
    from.sort();
    QCOMPARE(from, answering);

    // Received once, with the destination it was sent to.
    const QList<sim::Received> log = simulator.received();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].to, sim::addressValue(to));
    QCOMPARE(sim::addressText(log[0].from), QString("10.77.0.1"));
    QCOMPARE(log[0].fromPort, client.port());
    QCOMPARE(log[0].bytes.size(), 959);
}

void TestSimulator::identifyReplyLayout()
{
    sim::Simulator simulator;
    sim::UnitSettings u = unitAt("10.77.0.12", "FifteenCharName+extra");
    u.serial = QByteArray::fromHex("0a1b2c3d4e5f");
    u.mac = QByteArray::fromHex("024b454c0012");
    u.events = 0x1234;
    u.firmware[0] = 2;
    u.firmware[1] = 14;
    u.firmware[2] = 255;
    simulator.addUnit(u);
    simulator.addUnit(unitAt("10.77.0.13", "Gate"));
    QVERIFY(simulator.start());
    Client client;

    client.send(request(73, 0, 956), "10.77.0.12");
    auto r = client.receive();
    QVERIFY(r);
    // 3 header bytes, 4 address bytes, the 6-byte serial, the name cut to 15 bytes, events high
    // byte first, 3 firmware bytes, the 6-byte MAC and 3 zeros: 42 bytes in all.
    const QByteArray expected = bytes({73, 0, 0, 10, 77, 0, 12}) + u.serial + "FifteenCharName" +
                                bytes({0x12, 0x34, 2, 14, 255}) + u.mac + bytes({0, 0, 0});
    QCOMPARE(r->bytes.toHex(), expected.toHex());

    // A short name is NUL-padded to 15 bytes.
    client.send(request(73, 0, 956), "10.77.0.13");
    r = client.receive();
    QVERIFY(r);
    // The name field sits at bytes 13 to 27, after the header, address and serial.
    QCOMPARE(r->bytes.mid(13, 15), QByteArray("Gate") + QByteArray(11, '\0'));
}

void TestSimulator::passwordCheck_data()
{
    QTest::addColumn<int>("sub");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("accepted");
    // The unit's password "ab" is "YWI=" in Base64.
    QTest::newRow("read, right") << 1 << QByteArray("YWI=") << true;
    QTest::newRow("read, wrong") << 1 << QByteArray("YWJj") << false;
    QTest::newRow("read, empty") << 1 << QByteArray() << false;
    QTest::newRow("read, without the padding") << 1 << QByteArray("YWI") << false;
    QTest::newRow("defaults, up to the =") << 8 << QByteArray("YWI") << true;
    QTest::newRow("defaults, with the =") << 8 << QByteArray("YWI=") << false;
    QTest::newRow("reset 0, whole text") << 10 << QByteArray("YWI=") << true;
    QTest::newRow("reset 1, without the padding") << 11 << QByteArray("YWI") << false;
    QTest::newRow("clock write, right") << 7 << QByteArray("YWI=") << true;
    // The field must match past the text too, so bytes after a NUL are still compared.
    QTest::newRow("clock write, junk after the text") << 7 << QByteArray("YWI=\0x", 6) << false;
}

void TestSimulator::passwordCheck()
{
    QFETCH(int, sub);
    QFETCH(QByteArray, field);
    QFETCH(bool, accepted);
    QCOMPARE(sim::passwordField("ab"), QByteArray("YWI="));
    sim::Simulator simulator;
    sim::UnitSettings u = unitAt("10.77.0.10");
    u.password = "ab";
    simulator.addUnit(u);
    QVERIFY(simulator.start());
    Client client;
    // Every sub-command is sent at 962 bytes with the field at byte 3.
    client.send(request(1, quint8(sub), 962, field), "10.77.0.10");
    const auto r = client.receive();
    QVERIFY(r);
    if (accepted)
        QCOMPARE(r->bytes.left(3), bytes({1, 0, 2}));
    else
        QCOMPARE(r->bytes.toHex(), bytes({1, 0, sub, 4, 0, 0, 0}).toHex());
}

void TestSimulator::writesAreStoredAndReadBack()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    QVERIFY(simulator.start());
    Client client;
    const QByteArray pw = sim::passwordField("abcd");

    // 7i + 1 wraps within a byte, giving varied bytes so a shifted or reordered copy would not
    // compare equal.
    QByteArray record(261, '\0');
    for (int i = 0; i < record.size(); ++i)
        record[i] = char(i * 7 + 1);
    // The unit keeps only the first 261 bytes of the 298-byte block; the 37 zeros after them are
    // not stored.
    QByteArray block = record + QByteArray(37, '\0');
    client.send(request(1, 9, 340, pw, block), "10.77.0.10");
    auto r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.toHex(), bytes({1, 0, 2, 0, 0, 0}).toHex());
    QCOMPARE(simulator.unit(0).config, record);

    client.send(request(1, 1, 962, pw), "10.77.0.10");
    r = client.receive();
    QVERIFY(r);
    // A read reply is 3 header bytes, a 1024-byte area holding the 261 stored bytes then zeros,
    // and 3 trailing zeros.
    QCOMPARE(r->bytes.size(), 3 + 1024 + 3);
    QCOMPARE(r->bytes.left(3), bytes({1, 0, 2}));
    QCOMPARE(r->bytes.mid(3, 261), record);
    QCOMPARE(r->bytes.mid(264), QByteArray(1024 - 261 + 3, '\0'));

    // Written with sub 7 and read back with sub 6; the reply is the header, the seven bytes and
    // three zeros.
    const QByteArray clock = bytes({24, 2, 29, 4, 23, 59, 58});
    client.send(request(1, 7, 962, pw, clock), "10.77.0.10");
    QVERIFY(client.receive());
    client.send(request(1, 6, 962, pw), "10.77.0.10");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.toHex(), (bytes({1, 0, 2}) + clock + bytes({0, 0, 0})).toHex());

    // The defaults command takes the password only up to its '=', as the password rows require.
    client.send(request(1, 8, 959, pw.left(pw.indexOf('='))), "10.77.0.10");
    QVERIFY(client.receive());
    QCOMPARE(simulator.unit(0).config, sim::Simulator::defaultConfig());
    QCOMPARE(sim::Simulator::defaultConfig().size(), 261);
    // The defaults are not all zeros, so they can be told apart from a cleared configuration.
    QVERIFY(sim::Simulator::defaultConfig() != QByteArray(261, '\0'));

    // A wrong password changes nothing.
    client.send(request(1, 9, 340, "bad", block), "10.77.0.10");
    r = client.receive();
    QVERIFY(r);
    // The refusal echoes sub-command 9.
    QCOMPARE(r->bytes.left(4), bytes({1, 0, 9, 4}));
    QCOMPARE(simulator.unit(0).config, sim::Simulator::defaultConfig());
}

void TestSimulator::behaviours_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("fromAddress");
    QTest::addColumn<QByteArray>("expectedStart");
    // -1 marks a row where the unit stays silent.
    QTest::addColumn<int>("expectedLength"); // -1: no answer
    QTest::addColumn<QString>("expectedFrom");
    const QString unit = "10.77.0.10";
    QTest::newRow("silent") << int(Mode::Silent) << 0 << QString() << QByteArray() << -1 << unit;
    QTest::newRow("wrong password") << int(Mode::WrongPassword) << 0 << QString() << bytes({1, 0, 1, 4}) << 7
                                    << unit;
    QTest::newRow("refuse") << int(Mode::Refuse) << 0 << QString() << bytes({1, 0, 1, 3}) << 7 << unit;
    // Garbage without a length sends 64 bytes of 0xEE; a length of 5 sends 5.
    QTest::newRow("garbage") << int(Mode::Garbage) << 0 << QString() << QByteArray(64, char(0xEE)) << 64
                             << unit;
    QTest::newRow("garbage, 5") << int(Mode::Garbage) << 5 << QString() << QByteArray(5, char(0xEE)) << 5
                                << unit;
    // Truncate cuts the normal reply to the length, so 0 sends an empty datagram.
    QTest::newRow("truncate to empty") << int(Mode::Truncate) << 0 << QString() << QByteArray() << 0 << unit;
    QTest::newRow("truncate to 4") << int(Mode::Truncate) << 4 << QString() << bytes({1, 0, 2, 0x0a}) << 4
                                   << unit;
    // Oversize keeps the normal start, grows the datagram to the largest UDP payload and fills the
    // end with 0xA5.
    QTest::newRow("oversize") << int(Mode::Oversize) << 65507 << QString() << bytes({1, 0, 2}) << 65507
                              << unit;
    // The normal 1030-byte read reply arrives, but from an address no unit has.
    QTest::newRow("from a stranger") << int(Mode::Normal) << 0 << QString("10.77.0.250") << bytes({1, 0, 2})
                                     << 1030 << "10.77.0.250";
}

void TestSimulator::behaviours()
{
    QFETCH(int, mode);
    QFETCH(int, length);
    QFETCH(QString, fromAddress);
    QFETCH(QByteArray, expectedStart);
    QFETCH(int, expectedLength);
    QFETCH(QString, expectedFrom);
    sim::Simulator simulator;
    sim::UnitSettings u = unitAt("10.77.0.10");
    // A non-zero first configuration byte shows up as byte 3 of the truncated reply.
    u.config[0] = 0x0a;
    simulator.addUnit(u);
    Behaviour b;
    b.mode = Mode(mode);
    b.length = length;
    b.fromAddress = fromAddress;
    // Only reads get the behaviour; the identify below must still be answered normally.
    simulator.setBehaviour(0, Request::ReadConfig, b);
    QVERIFY(simulator.start());
    Client client;

    client.send(request(1, 1, 962, sim::passwordField("abcd")), "10.77.0.10");
    // Silence is waited out for a shorter time than a reply.
    const auto r = client.receive(expectedLength < 0 ? 600 : 1500);
    if (expectedLength < 0) {
        QVERIFY(!r);
    } else {
        QVERIFY(r);
        QCOMPARE(r->bytes.size(), expectedLength);
        QCOMPARE(r->bytes.left(expectedStart.size()).toHex(), expectedStart.toHex());
        QCOMPARE(sim::addressText(r->from), expectedFrom);
        if (Mode(mode) == Mode::Oversize)
            QCOMPARE(r->bytes.right(4), QByteArray(4, char(0xA5)));
    }

    // Other requests keep their normal answer.
    client.send(request(73, 0, 959), "10.77.0.10");
    const auto identify = client.receive();
    QVERIFY(identify);
    QCOMPARE(identify->bytes.size(), 42);
}

void TestSimulator::delayedAndRepeatedAnswers()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    simulator.addUnit(unitAt("10.77.0.11"));
    Behaviour late;
    late.delayMs = 400;
    // Unit 0 answers every request 400 ms late. Unit 1 answers identify twice and, through Any,
    // stays silent on everything else.
    simulator.setBehaviour(0, Request::Any, late);
    Behaviour twice;
    twice.twice = true;
    simulator.setBehaviour(1, Request::Identify, twice);
    Behaviour silent;
    silent.mode = Mode::Silent;
    simulator.setBehaviour(1, Request::Any, silent);
    QVERIFY(simulator.start());
    Client client;

    // The late unit does not hold up the other one.
    client.send(request(73, 0, 959), "255.255.255.255");
    QStringList from;
    // Waiting 1000 ms between replies outlasts the 400 ms delay, so the late answer is collected
    // last.
    for (const Reply& r : client.receiveAll(1000))
        from.append(sim::addressText(r.from));
    QCOMPARE(from, (QStringList{"10.77.0.11", "10.77.0.11", "10.77.0.10"}));

    // Any applies where a request has no behaviour of its own.
    client.send(request(1, 10, 959, sim::passwordField("abcd")), "10.77.0.11");
    // Unit 1 has no behaviour for reset 0 (sub 10), so Any silences it.
    QVERIFY(!client.receive(600));

    // Clears both of unit 1's behaviours, so identify is answered once again.
    simulator.clearBehaviours(1);
    client.send(request(73, 0, 959), "10.77.0.11");
    QCOMPARE(client.receiveAll().size(), 1);
}

void TestSimulator::changeAddress()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    QVERIFY(simulator.start());
    Client client;

    // The change goes out as a broadcast; the unit answers from its old address and only then
    // listens at the new one.
    client.send(request(3, 1, 959, bytes({10, 77, 0, 20})), "255.255.255.255");
    auto r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.toHex(), bytes({3, 0, 2, 0, 0, 0}).toHex());
    QCOMPARE(sim::addressText(r->from), QString("10.77.0.10"));
    QCOMPARE(simulator.unit(0).address, QString("10.77.0.20"));

    client.send(request(73, 0, 956), "10.77.0.10");
    QVERIFY(!client.receive(500));
    client.send(request(73, 0, 956), "10.77.0.20");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(sim::addressText(r->from), QString("10.77.0.20"));
    QCOMPARE(r->bytes.mid(3, 4), bytes({10, 77, 0, 20}));

    // An address the LAN does not have: answered, then unreachable.
    client.send(request(3, 1, 959, bytes({192, 0, 2, 1})), "255.255.255.255");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(sim::addressText(r->from), QString("10.77.0.20"));
    QCOMPARE(simulator.unit(0).address, QString("192.0.2.1"));
    client.send(request(73, 0, 959), "255.255.255.255");
    QVERIFY(!client.receive(500));
}

void TestSimulator::firmwareUpload()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    QVERIFY(simulator.start());
    Client client;

    // 2058 bytes make three chunks: 1024, 1024 and a last one of 10.
    QByteArray image(2 * 1024 + 10, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i % 251);
    // The last four bytes, 0, 0, 0x08, 0x0a, give 0x080A = 2058 with the high byte first, which is
    // the length the unit records as announced.
    const QByteArray startData = bytes({0x42, 3, 1, 4, 0, 0, 0x08, 0x0a}); // variant, version, length
    client.send(request(6, 1, 959, sim::passwordField("abcd"), startData), "10.77.0.10");
    auto r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.toHex(), bytes({6, 0, 2, 0, 0, 0}).toHex());
    QCOMPARE(simulator.firmwareAnnounced(0), quint32(image.size()));

    for (int seq = 0; seq < 3; ++seq) {
        // A data request is class 6, 0, sub 1, the sequence, the marker 23 and then the chunk,
        // padded to 1029 bytes.
        QByteArray data = bytes({6, 0, 1, seq, 23}) + image.mid(seq * 1024, 1024);
        data.append(QByteArray(1029 - data.size(), '\0'));
        client.send(data, "10.77.0.10");
        r = client.receive();
        QVERIFY(r);
        // Each chunk is acknowledged with 5 and the last with 73; the answer echoes the sequence
        // and marker and ends with three zeros.
        QCOMPARE(r->bytes.toHex(), bytes({6, 0, 2, seq, 23, seq == 2 ? 73 : 5, 0, 0, 0}).toHex());
    }
    QCOMPARE(simulator.firmwareAcknowledged(0), 3);
    // Only the image's length is compared, since the last chunk arrived padded with zeros.
    QCOMPARE(simulator.firmwareReceived(0).left(image.size()), image);

    // A wrong password on the start.
    client.send(request(6, 1, 959, "nope", startData), "10.77.0.10");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.left(4), bytes({6, 0, 1, 4}));
}

void TestSimulator::firmwareLimits()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    simulator.addUnit(unitAt("10.77.0.11"));
    Behaviour refuse;
    // The first unit refuses every firmware start with code 118 in byte 3, after 3 in byte 2.
    refuse.firmwareCode = 118;
    simulator.setBehaviour(0, Request::FirmwareStart, refuse);
    Behaviour limited;
    // The second unit acknowledges one chunk and then stops answering.
    limited.ackLimit = 1;
    simulator.setBehaviour(1, Request::FirmwareData, limited);
    QVERIFY(simulator.start());
    Client client;

    // 0x1000 announces 4096 bytes, four chunks, so the second chunk sent is not the last.
    client.send(request(6, 1, 959, sim::passwordField("abcd"), bytes({0, 1, 2, 3, 0, 0, 0x10, 0})),
                "10.77.0.10");
    auto r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.left(4), bytes({6, 0, 3, 118}));

    client.send(request(6, 1, 959, sim::passwordField("abcd"), bytes({0, 1, 2, 3, 0, 0, 0x10, 0})),
                "10.77.0.11");
    QVERIFY(client.receive());
    // Five header bytes plus 1024 make the full 1029 without padding.
    QByteArray data = bytes({6, 0, 1, 0, 23}) + QByteArray(1024, 'x');
    client.send(data, "10.77.0.11");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.at(5), char(5));
    data[3] = 1;
    client.send(data, "10.77.0.11");
    QVERIFY(!client.receive(500));
    QCOMPARE(simulator.firmwareAcknowledged(1), 1);
}

void TestSimulator::firmwareOnlyInsideAnUpload()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    simulator.addUnit(unitAt("10.77.0.11"));
    QVERIFY(simulator.start());
    Client client;
    Client otherTool("10.77.0.40");
    // Each chunk is filled with '0' + seq, so chunk 0 is all '0' and chunk 1 all '1'.
    auto chunk = [](int seq) { return bytes({6, 0, 1, seq, 23}) + QByteArray(1024, char(0x30 + seq)); };

    // No upload accepted yet: a chunk is recorded and goes unanswered.
    client.send(chunk(0), "10.77.0.10");
    // A chunk before any accepted firmware start is recorded but gets no answer.
    QVERIFY(!client.receive(400));

    // Two chunks announced; the upload belongs to the host that started it.
    client.send(request(6, 1, 959, sim::passwordField("abcd"), bytes({0, 1, 2, 3, 0, 0, 0x08, 0})),
                "10.77.0.10");
    QVERIFY(client.receive());
    // The upload belongs to the host that started it, so a chunk from another address is ignored.
    otherTool.send(chunk(0), "10.77.0.10");
    QVERIFY(!otherTool.receive(400));
    // The second unit has no upload of its own, so it stays silent.
    client.send(chunk(0), "10.77.0.11");
    QVERIFY(!client.receive(400));
    QCOMPARE(simulator.firmwareAcknowledged(0), 0);

    client.send(chunk(0), "10.77.0.10");
    auto r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.at(5), char(5));
    client.send(chunk(1), "10.77.0.10");
    r = client.receive();
    QVERIFY(r);
    QCOMPARE(r->bytes.at(5), char(73));
    // The image is complete: the upload is over.
    client.send(chunk(1), "10.77.0.10");
    QVERIFY(!client.receive(400));

    QCOMPARE(simulator.firmwareAcknowledged(0), 2);
    QCOMPARE(simulator.firmwareReceived(0), QByteArray(1024, '0') + QByteArray(1024, '1'));
    // Every data request is recorded, answered or not: the early chunk, the other tool's chunk,
    // then the three that were answered or came after completion.
    QCOMPARE(simulator.firmwareDataRequests(0),
             (QList<QByteArray>{chunk(0), chunk(0), chunk(0), chunk(1), chunk(1)}));
    QCOMPARE(simulator.firmwareDataRequests(1), QList<QByteArray>{chunk(0)});
}

void TestSimulator::recording()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    QVERIFY(simulator.start());
    Client client;

    // Unknown requests and stray bytes are recorded, never answered.
    client.send(bytes({1, 0, 99}), "10.77.0.10");
    client.send(bytes({73}), "10.77.0.10");
    client.send(QByteArray(), "10.77.0.10");
    client.send(request(73, 0, 959), "10.77.0.10");
    // Waits up to 2000 ms for four datagrams to be logged, so the receive below does not race the
    // simulator.
    QVERIFY(simulator.waitForReceived(4, 2000));
    const auto replies = client.receiveAll();
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0].bytes.left(3), bytes({73, 0, 0}));

    const QList<sim::Received> log = simulator.received();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[0].bytes, bytes({1, 0, 99}));
    // The empty datagram is logged as an empty entry.
    QCOMPARE(log[2].bytes, QByteArray());
    QVERIFY(log[0].msecs <= log[3].msecs);
    // Both calls filter by the datagrams' first three bytes as sent.
    QCOMPARE(simulator.received(73, 0, 0).size(), 1);
    QCOMPARE(simulator.received(1, 0, 99).size(), 1);
    // No fifth datagram arrives within 200 ms.
    QVERIFY(!simulator.waitForReceived(5, 200));

    simulator.clearReceived();
    QVERIFY(simulator.received().isEmpty());

    // A stray datagram from a stranger reaches the client.
    QVERIFY(simulator.sendRaw("10.77.0.250", sim::addressValue("10.77.0.1"), client.port(), "stray"));
    const auto stray = client.receive();
    QVERIFY(stray);
    QCOMPARE(stray->bytes, QByteArray("stray"));
    QCOMPARE(sim::addressText(stray->from), QString("10.77.0.250"));
}

void TestSimulator::stopAndRestart()
{
    sim::Simulator simulator;
    simulator.addUnit(unitAt("10.77.0.10"));
    QVERIFY(simulator.start());
    Behaviour late;
    late.delayMs = 5000;
    // The 5000 ms delay leaves an answer pending when stop() runs.
    simulator.setBehaviour(0, Request::Identify, late);
    Client client;
    client.send(request(73, 0, 959), "10.77.0.10");
    QVERIFY(simulator.waitForReceived(1, 2000));
    simulator.stop(); // drops the pending answer and closes every socket

    client.send(request(73, 0, 959), "10.77.0.10");
    QVERIFY(!client.receive(500));

    // Without clearing, the restarted unit would still answer identify 5 s late.
    simulator.clearBehaviours(0);
    QVERIFY(simulator.start());
    // A unit added while running is served at once.
    simulator.addUnit(unitAt("10.77.0.11"));
    // Both units answer the broadcast, the one added after start() included.
    client.send(request(73, 0, 959), "255.255.255.255");
    QCOMPARE(client.receiveAll().size(), 2);
}

void TestSimulator::unitsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("units"); // -1: refused
    QTest::newRow("two units and comments")
        << QByteArray("# units\n10.77.0.10 A 0a1b2c3d4e5f 024b454c0010 2.4.1 12 abcd\n\n"
                      "  10.77.0.11\tB 000000000001 024B454C0011 0.0.255 65535   # no password\n")
        << 2;
    QTest::newRow("bad address") << QByteArray("10.77.0.300 A 0a1b2c3d4e5f 024b454c0010 2.4.1 12 abcd\n")
                                 << -1;
    QTest::newRow("short serial") << QByteArray("10.77.0.10 A 0a1b2c3d4e 024b454c0010 2.4.1 12 abcd\n") << -1;
    QTest::newRow("bad mac") << QByteArray("10.77.0.10 A 0a1b2c3d4e5f 024b454c00zz 2.4.1 12 abcd\n") << -1;
    QTest::newRow("bad firmware") << QByteArray("10.77.0.10 A 0a1b2c3d4e5f 024b454c0010 2.4 12 abcd\n") << -1;
    // 65536 is one past the largest 16-bit value.
    QTest::newRow("events too big") << QByteArray("10.77.0.10 A 0a1b2c3d4e5f 024b454c0010 2.4.1 65536\n")
                                    << -1;
    QTest::newRow("too few fields") << QByteArray("10.77.0.10 A 0a1b2c3d4e5f\n") << -1;
}

void TestSimulator::unitsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, units);
    // The temporary directory and the file in it are removed when the test returns.
    QTemporaryDir dir;
    QFile file(dir.filePath("units.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QList<sim::UnitSettings> read;
    QString error;
    const bool ok = sim::readUnitsFile(file.fileName(), &read, &error);
    QCOMPARE(ok, units >= 0);
    if (!ok) {
        QVERIFY(error.contains(":1:"));
        return;
    }
    QCOMPARE(read.size(), units);
    QCOMPARE(read[0].address, QString("10.77.0.10"));
    QCOMPARE(read[0].serial, QByteArray::fromHex("0a1b2c3d4e5f"));
    QCOMPARE(read[0].password, QString("abcd"));
    // The reader fills the first four configuration bytes with the unit's address.
    QCOMPARE(read[0].config.left(4), bytes({10, 77, 0, 10}));
    QCOMPARE(read[1].mac, QByteArray::fromHex("024b454c0011"));
    QCOMPARE(read[1].firmware[2], quint8(255));
    QCOMPARE(read[1].events, quint16(65535));
    QCOMPARE(read[1].password, QString());
}

void TestSimulator::demoUnits()
{
    // QFINDTESTDATA gives an empty path when the file cannot be found, which the next check turns
    // into a failure.
    const QString path = QFINDTESTDATA("../sim/demo-units.conf");
    QVERIFY(!path.isEmpty());
    QList<sim::UnitSettings> read;
    QString error;
    QVERIFY2(sim::readUnitsFile(path, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[2].address, QString("10.77.0.12"));
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
