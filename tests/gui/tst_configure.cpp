// Configure from end to end against simulated units: the read with its
// password, the editor, and the write with every outcome the operator sees.
#include "config/config.h"
#include "config/newpas.h"
#include "core/configsample.h"
#include "editorinput.h"
#include "guitestbase.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/messageerr.h"
#include "messages/password.h"
#include "modal.h"
#include "scanhelpers.h"
#include "simulator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolBox>

#include <functional>
#include <memory>

using editorinput::colorOf;
using editorinput::retype;
using editorinput::tick;

namespace
{

const QString kUnit = "10.77.0.10";
const QString kOtherUnit = "10.77.0.11";

QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}

// The record a unit holds: the sample, with the password field a unit of
// password "abcd" keeps.
QByteArray unitRecord()
{
    return configsample::withPassword(configsample::record(), "YWJjZA==");
}

} // namespace

class TestConfigure : public GuiTestBase
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void applyWithoutEdit();
    void editedFieldsAndNewPassword();
    void cancelledPromptStillReads();
    void readWrongPassword();
    void readRefused();
    void writeOutcomes_data();
    void writeOutcomes();
    void writeGoesToUnitReadFrom();
    void editorShowsScannedUnit();
    void editorShowsTypedUnitsOwnTexts();

  private:
    // Runs Configure, typing password into the prompt (Cancel when null).
    void configure(const char* password, std::function<void(Config*)> inEditor = {});
    QList<sim::Received> writes() const { return m_sim->received(1, 0, 9); }

    bool m_editorOpened = false;
};

void TestConfigure::init()
{
    GuiTestBase::init();
    QList<sim::UnitSettings> units;
    for (const QString& address : {kUnit, kOtherUnit}) {
        sim::UnitSettings unit;
        unit.address = address;
        unit.config = unitRecord();
        // Distinct identities: a scan drops repeated ones.
        unit.serial[5] = char(units.size());
        unit.mac[5] = char(units.size() + 1);
        unit.firmware[2] = quint8(units.size() + 7);
        units.append(unit);
    }
    startUnits(units);
    m_editorOpened = false;
    // As choosing the unit would.
    chooseAddress(kUnit);
}

void TestConfigure::configure(const char* password, std::function<void(Config*)> inEditor)
{
    const QString typed = password ? QString::fromLatin1(password) : QString();
    const bool accept = password != nullptr;
    answerModal<Password>([typed, accept](Password* prompt) {
        QTest::keyClicks(prompt->lineEditPasw, typed);
        QTest::mouseClick(accept ? prompt->pushButtonPswOk : prompt->pushButtonPaswCan, Qt::LeftButton);
    });
    answerModal<Config>([this, inEditor](Config* editor) {
        m_editorOpened = true;
        if (inEditor)
            inEditor(editor);
        else
            QTest::mouseClick(editor->pushButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(m_window->pushButtonMW2, Qt::LeftButton);
}

void TestConfigure::applyWithoutEdit()
{
    configure("abcd", [](Config* editor) {
        QCOMPARE(editor->lineEditN_Name->text(), QString("Station"));
        QCOMPARE(editor->textLabelSN->text(), QString()); // no discovery: nothing stored for the row
        QTest::mouseClick(editor->pushButtonOK, Qt::LeftButton);
    });
    QVERIFY(m_editorOpened);

    const QList<sim::Received> reads = m_sim->received(1, 0, 1);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads[0].to, sim::addressValue(kUnit));
    QCOMPARE(reads[0].bytes.size(), 962);
    QCOMPARE(reads[0].bytes.left(33), QByteArray("\x01\x00\x01YWJjZA==", 11) + zeros(22));
    QCOMPARE(reads[0].bytes.mid(33), zeros(962 - 33));

    QCOMPARE(writes().size(), 1);
    const QByteArray write = writes()[0].bytes;
    QCOMPARE(writes()[0].to, sim::addressValue(kUnit));
    QCOMPARE(write.size(), 340);
    QCOMPARE(write.left(33), QByteArray("\x01\x00\x09YWJjZA==", 11) + zeros(22));
    QCOMPARE(write.mid(33, 261).toHex(' '), unitRecord().toHex(' '));
    QCOMPARE(write.mid(294), zeros(46));
    QCOMPARE(m_sim->unit(0).config, unitRecord());

    auto* info = m_window->findChild<InfoMes2*>("mse");
    QVERIFY(info);
    QVERIFY(info->isVisible());
    QCOMPARE(info->textLabelIM->text(),
             QString("New configuration was accepted.<br>Please wait for Norvane's restart."));
    QVERIFY(!m_window->errorBox()->isVisible());
    QCOMPARE(m_window->link().password(), QString("abcd"));
    QCOMPARE(m_window->link().target(), sim::addressValue(kUnit));
    info->close();
}

void TestConfigure::editedFieldsAndNewPassword()
{
    configure("abcd", [this](Config* editor) {
        retype(editor->lineEditN_Name, "Kelo 7");
        retype(editor->lineEditN_IP, "10.77.0.99");
        editor->toolBox1->setCurrentIndex(2);
        editor->spinBoxTCP1->selectAll();
        QTest::keyClicks(editor->spinBoxTCP1, "8080");
        tick(editor->radioButtonBridge);
        tick(editor->radioButtonBO1);
        editor->toolBox1->setCurrentIndex(3);
        tick(editor->radioButtonSRW);
        retype(editor->lineEditSPSW, "community");
        editor->toolBox1->setCurrentIndex(0);
        answerModal<NewPas>([](NewPas* dialog) {
            QTest::keyClicks(dialog->lineEditNP1, "abcd");
            QTest::keyClicks(dialog->lineEditNP2, "n3w");
            QTest::keyClicks(dialog->lineEditNP3, "n3w");
            QTest::mouseClick(dialog->pushButtonNP1, Qt::LeftButton);
        });
        QTest::mouseClick(editor->pushButtonChanPass, Qt::LeftButton);
        QTest::mouseClick(editor->pushButtonOK, Qt::LeftButton);
    });

    QByteArray expected = configsample::withPassword(configsample::record(), "bjN3");
    configsample::putText(expected, 181, QByteArray("Kelo 7\0\0\0\0\0\0\0\0\0", 15));
    configsample::put(expected, 0, {10, 77, 0, 99});
    configsample::put(expected, 134, {0x1F, 0x90});
    configsample::put(expected, 148, {1});
    configsample::put(expected, 149, {3});
    configsample::put(expected, 196, {2, 9});
    configsample::putText(expected, 198, "community\0");

    QCOMPARE(writes().size(), 1);
    const QByteArray write = writes()[0].bytes;
    // The request still carries the password the record was read with; the
    // new one travels inside the record.
    QCOMPARE(write.mid(3, 30), QByteArray("YWJjZA==") + zeros(22));
    QCOMPARE(write.mid(33, 261).toHex(' '), expected.toHex(' '));
    QCOMPARE(m_sim->unit(0).config.toHex(' '), expected.toHex(' '));
    QCOMPARE(m_window->link().password(), QString("abcd"));
}

void TestConfigure::cancelledPromptStillReads()
{
    configure(nullptr);
    const QList<sim::Received> reads = m_sim->received(1, 0, 1);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads[0].bytes.size(), 962);
    QCOMPARE(reads[0].bytes.mid(3, 30), zeros(30));
    // The unit refuses the empty password.
    QVERIFY(!m_editorOpened);
    QCOMPARE(m_window->errorBox()->textLabelMeEr->text(),
             QString("You entered incorrect password.\nAccess denied."));
    QVERIFY(writes().isEmpty());
}

void TestConfigure::readWrongPassword()
{
    sim::Behaviour wrong;
    wrong.mode = sim::Mode::WrongPassword;
    m_sim->setBehaviour(0, sim::Request::ReadConfig, wrong);
    configure("abcd");
    QVERIFY(!m_editorOpened);
    MessageErr* box = m_window->errorBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->textLabelMeEr->text(), QString("You entered incorrect password.\nAccess denied."));
    QCOMPARE(colorOf(box->textLabelMeEr), QColor(180, 30, 30));
    QVERIFY(m_window->link().password().isEmpty());
    QVERIFY(writes().isEmpty());
    box->close();
}

void TestConfigure::readRefused()
{
    sim::Behaviour refuse;
    refuse.mode = sim::Mode::Refuse;
    m_sim->setBehaviour(0, sim::Request::ReadConfig, refuse);
    configure("abcd");
    QCOMPARE(m_sim->received(1, 0, 1).size(), 1);
    QVERIFY(!m_editorOpened);
    QVERIFY(!m_window->errorBox()->isVisible());
    QVERIFY(!m_window->findChild<InfoMes2*>());
    QVERIFY(writes().isEmpty());
}

void TestConfigure::writeOutcomes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readTwice"); // the unit sends its read answer twice
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("wrong password") << int(sim::Mode::WrongPassword) << false << "Incorrect password.";
    QTest::newRow("refused") << int(sim::Mode::Refuse) << false << "ERROR: New configuration wasn't accepted.";
    // The no-reply message is replaced by the refusal in the same box.
    QTest::newRow("no reply") << int(sim::Mode::Silent) << false << "ERROR: New configuration wasn't accepted.";
    QTest::newRow("garbage") << int(sim::Mode::Garbage) << false << "ERROR: New configuration wasn't accepted.";
    // The read's second answer (1,0,2) is still queued when the write goes
    // out; it is no answer to the write.
    QTest::newRow("no reply after a read answered twice")
        << int(sim::Mode::Silent) << true << "ERROR: New configuration wasn't accepted.";
    QTest::newRow("refused after a read answered twice")
        << int(sim::Mode::Refuse) << true << "ERROR: New configuration wasn't accepted.";
    // clang-format on
}

void TestConfigure::writeOutcomes()
{
    QFETCH(int, mode);
    QFETCH(bool, readTwice);
    QFETCH(QString, message);
    sim::Behaviour behaviour;
    behaviour.mode = sim::Mode(mode);
    m_sim->setBehaviour(0, sim::Request::WriteConfig, behaviour);
    sim::Behaviour read;
    read.twice = readTwice;
    m_sim->setBehaviour(0, sim::Request::ReadConfig, read);
    // The second copy must be queued before the write goes out, as it is on
    // a LAN while the operator reads the editor; a loaded machine may be
    // slower than a click.
    configure("abcd", [](Config* editor) {
        QTest::qWait(300);
        QTest::mouseClick(editor->pushButtonOK, Qt::LeftButton);
    });
    QVERIFY(m_editorOpened);
    QCOMPARE(writes().size(), 1);
    MessageErr* box = m_window->errorBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->textLabelMeEr->text(), message);
    QCOMPARE(colorOf(box->textLabelMeEr), QColor(150, 10, 10));
    QVERIFY(!m_window->findChild<InfoMes2*>());
    // The write forgets nothing: the operator may Configure again at once.
    QCOMPARE(m_window->link().password(), QString("abcd"));
    box->close();
}

// While the editor is open, timers run: a rescan may make another unit
// current. The record goes back to the unit it came from.
void TestConfigure::writeGoesToUnitReadFrom()
{
    configure("abcd", [this](Config* editor) {
        retype(editor->lineEditN_Name, "Edited");
        chooseAddress(kOtherUnit);
        QTest::mouseClick(editor->pushButtonOK, Qt::LeftButton);
    });
    QCOMPARE(writes().size(), 1);
    QCOMPARE(writes()[0].to, sim::addressValue(kUnit));
    QCOMPARE(m_sim->unit(0).config.mid(181, 7), QByteArray("Edited\0", 7));
    QCOMPARE(m_sim->unit(1).config, unitRecord());
    QVERIFY(m_window->findChild<InfoMes2*>("mse"));
    // Afterwards the window speaks to its current unit again.
    QCOMPARE(m_window->link().target(), sim::addressValue(kOtherUnit));
}

// A unit found by a scan and chosen in the table: the editor shows the
// serial and firmware texts of its row.
void TestConfigure::editorShowsScannedUnit()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(m_window->pushButtonMW1, Qt::LeftButton);
    QTableWidget* table = m_window->MainTable;
    int row = -1;
    for (int r = 0; r < table->rowCount() && row < 0; ++r)
        if (table->item(r, 2) && table->item(r, 2)->text() == kOtherUnit)
            row = r;
    QVERIFY(row >= 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
    QCOMPARE(m_window->currentRow(), row);
    QVERIFY(!m_window->serialText(row).isEmpty());

    QString serial;
    QString firmware;
    configure("abcd", [&](Config* editor) {
        serial = editor->textLabelSN->text();
        firmware = editor->textLabelFSN->text();
        QTest::mouseClick(editor->pushButtonCancel, Qt::LeftButton);
    });
    QVERIFY(m_editorOpened);
    QCOMPARE(serial, m_window->serialText(row));
    QCOMPARE(firmware, m_window->firmwareText(row));
    QCOMPARE(firmware, table->item(row, 3)->text());
    QCOMPARE(m_sim->received(1, 0, 1).last().to, sim::addressValue(kOtherUnit));
    QVERIFY(writes().isEmpty());
}

// A unit typed in while the table's current row holds another: the editor
// shows what the typed unit told the keep-alive probe of itself, nothing
// before it has answered, and never the row's unit's texts.
void TestConfigure::editorShowsTypedUnitsOwnTexts()
{
    QTest::mouseClick(m_window->pushButtonMW1, Qt::LeftButton);
    QCOMPARE(m_window->currentRow(), 0);
    QVERIFY(!m_window->serialText(0).isEmpty());
    const int typedUnit = m_window->MainTable->item(0, 2)->text() == kUnit ? 1 : 0;
    const sim::UnitSettings typed = m_sim->unit(typedUnit);
    scan::typeAddress(*m_window, typed.address);
    QTest::mouseClick(m_window->pushButtonMW21, Qt::LeftButton);
    QCOMPARE(m_window->link().unitAddress(), sim::addressValue(typed.address));

    const auto shown = [this] {
        QString texts;
        configure("abcd", [&texts](Config* editor) {
            texts = editor->textLabelSN->text() + '|' + editor->textLabelFSN->text();
            QTest::mouseClick(editor->pushButtonCancel, Qt::LeftButton);
        });
        return texts;
    };
    QCOMPARE(shown(), QStringLiteral("|"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->textLabelOFF->text().contains(QStringLiteral("ON Line")), 5000);
    QCOMPARE(shown(), QString::fromLatin1(typed.serial.toHex().toUpper()) +
                          QStringLiteral("|1.2.%1").arg(int(typed.firmware[2])));
    for (const sim::Received& read : m_sim->received(1, 0, 1))
        QCOMPARE(read.to, sim::addressValue(typed.address));
}

QTEST_MAIN(TestConfigure)
#include "tst_configure.moc"
