/*
 * Checks reading and writing an 80-byte IP table, both in a settings file and in plain import and
 * export files, through IpTableImage. Each row first lays out the path with testfiles::put as
 * missing, a file of given bytes, a directory, a link or a special file, then makes one call and
 * checks the returned FileError, the table buffer and what is left on disk. The temporary
 * directory lives as long as the test object, and init clears the name before each row so no row
 * sees another's file. failNextFinishWriting makes the next save fail at its sync, after the table
 * is written, to show the file on disk stays as it was.
 */
#include "core/fileaccess.h"
#include "core/iptablefile.h"
#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using IpTableImage::FileError;
using testfiles::contents;
using testfiles::pattern;
using testfiles::Start;

// Registers FileError with the meta-type system so it can be a test column and be fetched.
Q_DECLARE_METATYPE(IpTableImage::FileError)

namespace
{

// A value of the current test row, inline in an expression.
template <typename T> T fetched(const char* column)
{
    // Looks up the current row's value by column name and type id, for use inside an expression; T
    // must be the column's declared type.
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

// The 80-byte table that every save and export test writes.
const QByteArray kTable = pattern(80, 'A');

QByteArray asBytes(const unsigned char* data, int length)
{
    return QByteArray(reinterpret_cast<const char*>(data), length);
}

} // namespace

class TestIpTableFile : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void loadSettings_data();
    void loadSettings();
    void readSettings_data();
    void readSettings();
    void saveSettings_data();
    void saveSettings();
    void saveSettingsFailingSync_data();
    void saveSettingsFailingSync();
    void importFile_data();
    void importFile();
    void exportFile_data();
    void exportFile();

  private:
    // Shared by all rows of all test functions, which reuse the same file name inside it.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestIpTableFile::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("kconf.ini"));
    // Clears both a directory and a file under the name, since some rows leave a directory there.
    QDir(m_path).removeRecursively();
    QFile::remove(m_path);
}

void TestIpTableFile::loadSettings_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("after");

    // The table starts from these bytes before each call, so the table column shows whether a row
    // overwrote them.
    const QByteArray old = pattern(80, 'a'); // what the table held before
    const QByteArray zeros(80, '\0');
    // loadSettings needs at least 80 bytes: below that the file is rewritten as 80 zeros and the
    // table zeroed; from 80 up the first 80 bytes are read and the file is left alone, however
    // long.
    QTest::newRow("missing: created with 80 zeros")
        << Start::Missing << QByteArray() << FileError::None << zeros << zeros;
    QTest::newRow("empty: 80 zeros") << Start::Bytes << QByteArray("") << FileError::None << zeros << zeros;
    QTest::newRow("60 bytes: overwritten with 80 zeros")
        << Start::Bytes << pattern(60) << FileError::None << zeros << zeros;
    QTest::newRow("80 bytes: read, unchanged")
        << Start::Bytes << pattern(80) << FileError::None << pattern(80) << pattern(80);
    QTest::newRow("82 bytes: first 80, unchanged")
        << Start::Bytes << pattern(82) << FileError::None << pattern(80) << pattern(82);
    QTest::newRow("100 bytes: first 80, unchanged")
        << Start::Bytes << pattern(100) << FileError::None << pattern(80) << pattern(100);
    // A directory at the path gives FileError::Open and leaves both the table and the path
    // untouched.
    QTest::newRow("directory: nothing read or written")
        << Start::Directory << QByteArray() << FileError::Open << old << QByteArray();
}

void TestIpTableFile::loadSettings()
{
    QFETCH(Start, start);
    testfiles::put(m_path, start, fetched<QByteArray>("before"));
    unsigned char table[80];
    memcpy(table, pattern(80, 'a').constData(), 80);
    QCOMPARE(IpTableImage::loadSettings(m_path, table), fetched<FileError>("error"));
    QCOMPARE(asBytes(table, 80), fetched<QByteArray>("table"));
    QCOMPARE(contents(m_path), fetched<QByteArray>("after"));
    if (start == Start::Directory)
        QVERIFY(QFileInfo(m_path).isDir());
}

void TestIpTableFile::readSettings_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("read");

    // Unlike loadSettings, readSettings never creates or rewrites: a missing file stays missing
    // and anything under 80 bytes is refused with the table unchanged.
    QTest::newRow("missing: not created") << Start::Missing << QByteArray() << false;
    QTest::newRow("empty") << Start::Bytes << QByteArray("") << false;
    QTest::newRow("60 bytes") << Start::Bytes << pattern(60) << false;
    QTest::newRow("79 bytes") << Start::Bytes << pattern(79) << false;
    QTest::newRow("80 bytes") << Start::Bytes << pattern(80) << true;
    QTest::newRow("100 bytes: first 80") << Start::Bytes << pattern(100) << true;
    QTest::newRow("directory") << Start::Directory << QByteArray() << false;
}

void TestIpTableFile::readSettings()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);
    QFETCH(bool, read);
    testfiles::put(m_path, start, before);
    const QByteArray old = pattern(80, 'a');
    unsigned char table[80];
    memcpy(table, old.constData(), 80);
    QCOMPARE(IpTableImage::readSettings(m_path, table) == FileError::None, read);
    // On success the table holds the first 80 bytes of the file; otherwise it keeps its old bytes.
    QCOMPARE(asBytes(table, 80), read ? before.left(80) : old);
    // Whatever stood there stands there still.
    QCOMPARE(contents(m_path), start == Start::Bytes ? before : QByteArray());
    QCOMPARE(QFileInfo(m_path).isDir(), start == Start::Directory);
}

void TestIpTableFile::saveSettings_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<FileError>("error");
    QTest::addColumn<QByteArray>("after");

    // A new or empty file gets the 80-byte table followed by two zero bytes, 82 in all.
    QTest::newRow("missing: table and two zeros")
        << Start::Missing << QByteArray() << FileError::None << kTable + QByteArray(2, '\0');
    QTest::newRow("empty: table and two zeros")
        << Start::Bytes << QByteArray("") << FileError::None << kTable + QByteArray(2, '\0');
    // A file of 1 to 79 bytes ends up as exactly the 80-byte table, without the two zeros.
    QTest::newRow("1 byte: the table") << Start::Bytes << pattern(1) << FileError::None << kTable;
    QTest::newRow("79 bytes: the table") << Start::Bytes << pattern(79) << FileError::None << kTable;
    QTest::newRow("80 bytes: replaced") << Start::Bytes << pattern(80) << FileError::None << kTable;
    // Longer files keep their length: only the first 80 bytes are replaced and everything after
    // them stays.
    QTest::newRow("82 bytes: the last two kept")
        << Start::Bytes << pattern(82) << FileError::None << kTable + pattern(82).mid(80);
    QTest::newRow("100 bytes: length and tail kept")
        << Start::Bytes << pattern(100) << FileError::None << kTable + pattern(100).mid(80);
    QTest::newRow("3000 bytes: length and tail kept")
        << Start::Bytes << pattern(3000) << FileError::None << kTable + pattern(3000).mid(80);
    QTest::newRow("directory: refused")
        << Start::Directory << QByteArray() << FileError::Open << QByteArray();
}

void TestIpTableFile::saveSettings()
{
    QFETCH(Start, start);
    testfiles::put(m_path, start, fetched<QByteArray>("before"));
    QCOMPARE(IpTableImage::saveSettings(m_path, reinterpret_cast<const unsigned char*>(kTable.constData())),
             fetched<FileError>("error"));
    QCOMPARE(contents(m_path), fetched<QByteArray>("after"));
}

void TestIpTableFile::saveSettingsFailingSync_data()
{
    // The table goes out whole, and only the sync to the disk fails after it.
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing: stays missing") << Start::Missing << QByteArray();
    QTest::newRow("empty: stays empty") << Start::Bytes << QByteArray("");
    QTest::newRow("40 bytes: old bytes, old length") << Start::Bytes << pattern(40);
    QTest::newRow("80 bytes: old bytes") << Start::Bytes << pattern(80);
    QTest::newRow("100 bytes: old bytes, old tail") << Start::Bytes << pattern(100);
}

void TestIpTableFile::saveSettingsFailingSync()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);
    testfiles::put(m_path, start, before);
    // The rows then expect FileError::Write and the file exactly as before, a missing one
    // included, so the written table must not show on disk unless the sync succeeds.
    failNextFinishWriting();
    QCOMPARE(IpTableImage::saveSettings(m_path, reinterpret_cast<const unsigned char*>(kTable.constData())),
             FileError::Write);
    QCOMPARE(QFileInfo::exists(m_path), start != Start::Missing);
    QCOMPARE(contents(m_path), before);
}

void TestIpTableFile::importFile_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("accepted");

    // importFile accepts only a file of exactly 80 bytes; 79, 81 and 82 bytes are all refused, 82
    // being the size of a settings file.
    QTest::newRow("missing") << Start::Missing << QByteArray() << false;
    QTest::newRow("directory") << Start::Directory << QByteArray() << false;
    QTest::newRow("0 bytes") << Start::Bytes << QByteArray("") << false;
    QTest::newRow("79 bytes") << Start::Bytes << pattern(79) << false;
    QTest::newRow("80 bytes") << Start::Bytes << pattern(80) << true;
    QTest::newRow("81 bytes") << Start::Bytes << pattern(81) << false;
    QTest::newRow("82 bytes (a settings file)") << Start::Bytes << pattern(82) << false;
    // Refused at once: opening them would wait, or read without end.
    QTest::newRow("named pipe") << Start::Pipe << QByteArray() << false;
    QTest::newRow("device") << Start::Device << QByteArray() << false;
}

void TestIpTableFile::importFile()
{
    QFETCH(QByteArray, before);
    testfiles::put(m_path, fetched<Start>("start"), before);
    unsigned char table[80];
    // The 0x5A fill shows that a refused import leaves the table untouched.
    memset(table, 0x5a, sizeof table);
    const FileError error = IpTableImage::importFile(m_path, table);
    if (fetched<bool>("accepted")) {
        QCOMPARE(error, FileError::None);
        QCOMPARE(asBytes(table, 80), before);
    } else {
        QVERIFY(error != FileError::None);
        QCOMPARE(asBytes(table, 80), QByteArray(80, 0x5a));
    }
}

void TestIpTableFile::exportFile_data()
{
    // start: what stands at the place written to; throughLink: the name
    // given is a symbolic link to that place, not the place itself.
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("written");

    // Each written row expects exactly the 80-byte table, so a longer file is cut and a shorter
    // one grown.
    QTest::newRow("new file") << Start::Missing << QByteArray() << false << true;
    QTest::newRow("over 100 bytes: exactly 80") << Start::Bytes << pattern(100) << false << true;
    QTest::newRow("over 10 bytes: exactly 80") << Start::Bytes << pattern(10) << false << true;
    // Through a symbolic link, the file it points to is written and the name stays a link to that
    // same target, even when the file did not exist before.
    QTest::newRow("link to 100 bytes: the file replaced, the link kept")
        << Start::Bytes << pattern(100) << true << true;
    QTest::newRow("link to nothing: the file made, the link kept")
        << Start::Missing << QByteArray() << true << true;
    // Replaced by a regular file, these would be gone.
    QTest::newRow("directory: refused") << Start::Directory << QByteArray() << false << false;
    QTest::newRow("named pipe: refused") << Start::Pipe << QByteArray() << false << false;
    QTest::newRow("socket: refused") << Start::Socket << QByteArray() << false << false;
    QTest::newRow("device node: refused") << Start::DeviceNode << QByteArray() << false << false;
    QTest::newRow("link to a named pipe: refused") << Start::Pipe << QByteArray() << true << false;
    QTest::newRow("link to a device node: refused") << Start::DeviceNode << QByteArray() << true << false;
    // A link pointing at itself is refused with Open rather than replaced.
    QTest::newRow("link to itself: refused") << Start::LinkLoop << QByteArray() << false << false;
}

void TestIpTableFile::exportFile()
{
    QFETCH(Start, start);
    QFETCH(bool, throughLink);
    // Device node rows are skipped when testfiles::canMakeDeviceNodes says none can be made here.
    if (start == Start::DeviceNode && !testfiles::canMakeDeviceNodes())
        QSKIP("making a device node needs root");
    // target is where the file itself stands: through a link it is target.dat, reached by the name
    // m_path; otherwise both are the same path.
    const QString target = throughLink ? m_dir.filePath(QStringLiteral("target.dat")) : m_path;
    testfiles::put(target, start, fetched<QByteArray>("before"));
    if (throughLink)
        QVERIFY(QFile::link(target, m_path));
    const QDir dir(m_dir.path());
    // Directory listing before the call, hidden and system entries included, to compare with the
    // one after it.
    QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Records what stands at each name, compared after a refused export.
    const QString targetBefore = testfiles::identity(target);
    const QString nameBefore = testfiles::identity(m_path);

    const FileError error =
        IpTableImage::exportFile(m_path, reinterpret_cast<const unsigned char*>(kTable.constData()));

    if (fetched<bool>("written")) {
        QCOMPARE(error, FileError::None);
        QCOMPARE(contents(target), kTable);
        QCOMPARE(QFileInfo(m_path).isSymLink(), throughLink);
        if (throughLink)
            QCOMPARE(QFileInfo(m_path).symLinkTarget(), target);
        // A written export may add the target file, so the expected list gets its name, without a
        // duplicate, sorted to match entryList's name order.
        entries.append(QFileInfo(target).fileName());
        entries.removeDuplicates();
        entries.sort();
    } else {
        QCOMPARE(error, FileError::Open);
        // A refused export leaves both the name and what it points to as they were.
        QCOMPARE(testfiles::identity(target), targetBefore);
        QCOMPARE(testfiles::identity(m_path), nameBefore);
    }
    // No temporary file is left beside it.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

QTEST_GUILESS_MAIN(TestIpTableFile)
#include "tst_iptablefile.moc"
