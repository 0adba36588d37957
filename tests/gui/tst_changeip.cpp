// The change-address prompt as a dialog of its own: its fields, how it
// closes, and the address GetNewIP makes of the typed text.
#include "dialogs/changeip.h"
#include "gui/modal.h"
#include "messages/messageerr.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

class TestChangeIP : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void openedWithFocusInNewAddress();
    void answers_data();
    void answers();
    void newAddress_data();
    void newAddress();
    void wrongAddress_data();
    void wrongAddress();
};

// The unnamed prompt shows the object name the constructor falls back to when none is given.
void TestChangeIP::form()
{
    ChangeIP unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("ChangeIP"));

    // The arguments are parent, name and modality; the next two checks show that the name "info"
    // and modal true are both applied.
    ChangeIP prompt(nullptr, "info", true);
    QCOMPARE(prompt.objectName(), QStringLiteral("info"));
    QVERIFY(prompt.isModal());
    QCOMPARE(prompt.windowTitle(), QStringLiteral("Change IP"));
    QCOMPARE(prompt.textLabel1->text(), QStringLiteral("Old IP address:"));
    QCOMPARE(prompt.textLabel2->text(), QStringLiteral("New IP address:"));
    QCOMPARE(prompt.pushButtonN1->text(), QStringLiteral("&Apply"));
    QCOMPARE(prompt.pushButtonN2->text(), QStringLiteral("&Cancel"));
    QVERIFY(!prompt.pushButtonN1->autoDefault());
    QVERIFY(!prompt.pushButtonN2->autoDefault());
    QVERIFY(prompt.width() >= 276 && prompt.height() >= 129);
    // The new-address field has no mask and no validator, so it takes any text; GetNewIP does all
    // the checking.
    QVERIFY(prompt.lineEditNewIP->text().isEmpty());
    QVERIFY(prompt.lineEditNewIP->inputMask().isEmpty());
    QVERIFY(!prompt.lineEditNewIP->validator());

    // The present address is shown exactly as given and cannot be edited.
    prompt.L1text(QStringLiteral("10.77.0.10"));
    QCOMPARE(prompt.lineEditOldIP->text(), QStringLiteral("10.77.0.10"));
    QVERIFY(prompt.lineEditOldIP->isReadOnly());
    // A key typed into the read-only field must leave its text as it was, which the compare after
    // it proves.
    QTest::keyClicks(prompt.lineEditOldIP, QStringLiteral("9"));
    QCOMPARE(prompt.lineEditOldIP->text(), QStringLiteral("10.77.0.10"));
}

void TestChangeIP::openedWithFocusInNewAddress()
{
    ChangeIP prompt(nullptr, "info", true);
    prompt.L1text(QStringLiteral("10.77.0.10"));
    QWidget* focused = nullptr;
    // The lambda runs while the prompt is open, so focus is read there; once the prompt has
    // closed, focus has moved elsewhere.
    execWith(prompt, [&focused](ChangeIP* p) {
        QVERIFY(QTest::qWaitForWindowActive(p));
        focused = QApplication::focusWidget();
    });
    QCOMPARE(focused, prompt.lineEditNewIP);
    // The old-address field must not have its text selected, as it would if it had taken focus
    // first.
    QVERIFY(!prompt.lineEditOldIP->hasSelectedText());
}

void TestChangeIP::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // Each how string names a way endDialog ends the prompt: Apply and Alt+A accept, the other
    // three reject.
    QTest::newRow("Apply") << "accept" << int(QDialog::Accepted);
    QTest::newRow("Alt+A") << "alt+a" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "reject" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("window closed") << "close" << int(QDialog::Rejected);
}

void TestChangeIP::answers()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    ChangeIP prompt(nullptr, "info", true);
    const int answer = execWith(prompt, [how](ChangeIP* p) {
        // Apply tests nothing while the prompt is open.
        QTest::keyClicks(p->lineEditNewIP, QStringLiteral("not an address"));
        endDialog(p, how, p->pushButtonN1, p->pushButtonN2, p->lineEditNewIP);
    });
    QCOMPARE(answer, result);
    QVERIFY(!prompt.findChild<MessageErr*>());
}

void TestChangeIP::newAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("first part most significant") << "10.0.0.1" << quint32(0x0A000001);
    // 001 and 010 are read as 1 and 10, not as octal, giving 0xC0A8010A.
    QTest::newRow("leading zeros are decimal") << "192.168.001.010" << quint32(0xC0A8010A);
    // The edges of the ranges no unit can be given.
    QTest::newRow("first after this-host range") << "1.0.0.0" << quint32(0x01000000);
    QTest::newRow("last before loopback") << "126.255.255.255" << quint32(0x7EFFFFFF);
    QTest::newRow("first after loopback") << "128.0.0.0" << quint32(0x80000000);
    QTest::newRow("last before multicast") << "223.255.255.255" << quint32(0xDFFFFFFF);
    // A valid text that means "no new address": no message either.
    QTest::newRow("0.0.0.0") << "0.0.0.0" << quint32(0);
}

void TestChangeIP::newAddress()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);

    ChangeIP prompt;
    QTest::keyClicks(prompt.lineEditNewIP, text);
    QCOMPARE(prompt.GetNewIP(), value);
    QVERIFY(!prompt.findChild<MessageErr*>());
}

void TestChangeIP::wrongAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // The rows before this one do not parse; the rows after it parse, but fall in the ranges that
    // newAddress bounds from both sides.
    QTest::newRow("part above 255") << "256.1.1.1";
    QTest::newRow("three parts") << "1.2.3";
    QTest::newRow("words") << "unit ten";
    // Valid texts of addresses that no unit can be reached at.
    QTest::newRow("broadcast") << "255.255.255.255";
    QTest::newRow("this host") << "0.0.0.1";
    QTest::newRow("this-host range end") << "0.255.255.255";
    QTest::newRow("loopback") << "127.0.0.1";
    QTest::newRow("loopback range start") << "127.0.0.0";
    QTest::newRow("loopback range end") << "127.255.255.255";
    QTest::newRow("multicast") << "224.0.0.5";
    QTest::newRow("multicast range start") << "224.0.0.0";
    QTest::newRow("reserved") << "240.0.0.1";
}

void TestChangeIP::wrongAddress()
{
    QFETCH(QString, text);

    ChangeIP prompt;
    // The prompt is shown here, unlike in newAddress, because the error box it opens must be
    // visible.
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    QTest::keyClicks(prompt.lineEditNewIP, text);
    QCOMPARE(prompt.GetNewIP(), quint32(0));

    // The box is a child of the prompt, so findChild on the prompt finds it.
    auto* box = prompt.findChild<MessageErr*>();
    QVERIFY(box);
    // The guard closes the box on every exit, including a failed check, so a modal box left open
    // cannot block later rows.
    auto closer = qScopeGuard([box] { box->close(); });
    QCOMPARE(box->objectName(), QStringLiteral("mse"));
    QVERIFY(box->isVisible());
    QVERIFY(box->isModal());
    QCOMPARE(box->textLabelMeEr->text(), QStringLiteral("You entered wrong IP address."));
    QCOMPARE(box->textLabelMeEr->palette().color(QPalette::WindowText), QColor(10, 10, 140));
    // The field is ready for a new try.
    QCOMPARE(prompt.lineEditNewIP->selectedText(), text);
}

QTEST_MAIN(TestChangeIP)
#include "tst_changeip.moc"
