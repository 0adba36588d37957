// The IP table editor on a full disk: an export over an existing file, and
// a save into the settings file, that cannot be written leave the old file
// byte for byte as it was and no temporary file beside it, and the operator
// is told. Runs on the small file system that tests/fulldisk/run mounts.
#include "dialogs/filechooser.h"
#include "dialogs/iptable.h"
#include "gui/iptablehelpers.h"
#include "gui/scanhelpers.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace ipedit;
using scan::typeInto;
using testfiles::contents;
using testfiles::pattern;
using testfiles::put;
using testfiles::Start;

namespace
{

const QString kFiller = QStringLiteral("filler");

// Writes into a file of its own until the file system takes no byte more.
void fillDisk()
{
    QFile filler(kFiller);
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    QFile probe(QStringLiteral("probe"));
    QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(probe.write("p", 1) != 1);
    probe.remove();
}

QStringList filesHere()
{
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exportKeepsTheOldFile();
    void saveKeepsTheSettingsFile_data();
    void saveKeepsTheSettingsFile();

  private:
    // Opens the editor through the main window's IP table button.
    IPtable* open();
    // The single error box the editor shows, its text checked; none: empty.
    QString errorShown();

    QString m_disk;
    std::unique_ptr<MainWindow> m_window;
};

void TestFullDisk::initTestCase()
{
    m_disk = qEnvironmentVariable("KELO_FULL_DISK");
    if (m_disk.isEmpty())
        QSKIP("needs the small file system of tests/fulldisk/run");
    QVERIFY(QDir::setCurrent(m_disk));
}

void TestFullDisk::init()
{
    for (const QString& name : filesHere())
        QVERIFY(QFile::remove(name));
    put(kSettings, Start::Bytes, table());
    m_window = std::make_unique<MainWindow>();
    m_window->show();
}

void TestFullDisk::cleanup()
{
    FileChooser::clearNextFileName();
    m_window.reset();
    QFile::remove(kFiller);
}

IPtable* TestFullDisk::open()
{
    QTest::mouseClick(m_window->pushButtonIP, Qt::LeftButton);
    IPtable* editor = m_window->ipTableEditor();
    return editor && editor->isVisible() ? editor : nullptr;
}

QString TestFullDisk::errorShown()
{
    const QList<MessageErr*> errors = shownErrors(m_window->ipTableEditor());
    if (errors.size() != 1)
        return errors.isEmpty() ? QString() : QStringLiteral("%1 boxes").arg(errors.size());
    MessageErr* box = errors.first();
    const QString text = box->textLabelMeEr->text();
    if (box->textLabelMeEr->palette().color(QPalette::WindowText) != QColor(10, 10, 160))
        return QStringLiteral("wrong colour: ") + text;
    box->close();
    return text;
}

void TestFullDisk::exportKeepsTheOldFile()
{
    const QString name = QDir::current().filePath(QStringLiteral("old.dat"));
    put(name, Start::Bytes, pattern(100));
    IPtable* editor = open();
    QVERIFY(editor);
    FileChooser::setNextFileName(name);
    fillDisk();
    const QStringList before = filesHere();

    QVERIFY(!answerQuestion(editor->pushButtonIPExp, true).isEmpty());
    QCOMPARE(errorShown(), QStringLiteral("File %1\n can't be written.").arg(name));
    QCOMPARE(contents(name), pattern(100));
    QCOMPARE(filesHere(), before);
    QVERIFY(editor->isVisible());

    // With room again the same export replaces the file.
    QVERIFY(QFile::remove(kFiller));
    FileChooser::setNextFileName(name);
    QVERIFY(!answerQuestion(editor->pushButtonIPExp, true).isEmpty());
    QCOMPARE(errorShown(), QString());
    QCOMPARE(contents(name), table());
}

void TestFullDisk::saveKeepsTheSettingsFile_data()
{
    // What stands at the settings file's place when Accept is pressed
    // (something else changed it while the editor was open), and whether
    // the save gets through on the full disk.
    QTest::addColumn<Start>("start");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("saved");

    // Bytes that are on the disk already take no new room.
    QTest::newRow("100 bytes: saved in place") << Start::Bytes << pattern(100) << true;
    QTest::newRow("80 bytes: saved in place") << Start::Bytes << pattern(80) << true;
    // The table and its two zeros need room there is not.
    QTest::newRow("emptied: stays empty") << Start::Bytes << QByteArray("") << false;
    QTest::newRow("deleted: stays away") << Start::Missing << QByteArray() << false;
}

void TestFullDisk::saveKeepsTheSettingsFile()
{
    QFETCH(Start, start);
    QFETCH(QByteArray, before);
    QFETCH(bool, saved);

    IPtable* editor = open();
    QVERIFY(editor);
    typeInto(editor->field(1), QStringLiteral("10.77.9.9"));
    put(kSettings, start, before);
    fillDisk();
    const QStringList files = filesHere();

    QTest::mouseClick(editor->pushButtonIPAcc, Qt::LeftButton);
    if (saved) {
        QCOMPARE(errorShown(), QString());
        QVERIFY(editor->isHidden());
        QCOMPARE(contents(kSettings), QByteArray("\x0a\x4d\x09\x09", 4) + table().mid(4) + before.mid(80));
    } else {
        QCOMPARE(errorShown(), QStringLiteral("File kconf.ini\n can't be written."));
        QVERIFY(editor->isVisible());
        QCOMPARE(QFileInfo::exists(kSettings), start != Start::Missing);
        QCOMPARE(contents(kSettings), before);
        editor->close();
    }
    QCOMPARE(filesHere(), files);
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
