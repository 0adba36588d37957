// The password change: the dialog's own checks and messages, and the new
// password reaching the record through the editor.
#include "config/config.h"
#include "config/newpas.h"
#include "core/configsample.h"
#include "gui/modal.h"
#include "messages/messageerr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Clears all three fields before typing because keyClicks appends to what is already there; this
// lets a second fill in the same dialog start from empty. The order is old, new, then the repeated
// new.
void fill(NewPas* dialog, const QString& old, const QString& new1, const QString& new2)
{
    for (QLineEdit* e : {dialog->lineEditNP1, dialog->lineEditNP2, dialog->lineEditNP3})
        e->clear();
    QTest::keyClicks(dialog->lineEditNP1, old);
    QTest::keyClicks(dialog->lineEditNP2, new1);
    QTest::keyClicks(dialog->lineEditNP3, new2);
}

// Refused tries leave closed boxes behind as hidden children, so only a visible box counts.
// Returns nullptr when no box is showing.
MessageErr* shownError(NewPas* dialog)
{
    for (MessageErr* box : dialog->findChildren<MessageErr*>())
        if (box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// Each slot builds its own dialog or editor, so no state carries from one test to the next.
class TestConfigPassword : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void check_data();
    void check();
    void changeReachesRecord();
    void refusedOrCancelledChangeKeepsPassword_data();
    void refusedOrCancelledChangeKeepsPassword();
};

void TestConfigPassword::form()
{
    NewPas unnamed;
    QCOMPARE(unnamed.objectName(), QString("NewPas"));
    // The third argument asks for a modal dialog, which is checked below.
    NewPas dialog(nullptr, "newpassword", true);
    QCOMPARE(dialog.objectName(), QString("newpassword"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QString("New Password"));
    QCOMPARE(dialog.textLabel1->text(), QString("Enter old password:"));
    QCOMPARE(dialog.textLabel2->text(), QString("Enter new password:"));
    QCOMPARE(dialog.pushButtonNP1->text(), QString("&Accept"));
    QCOMPARE(dialog.pushButtonNP2->text(), QString("&Cancel"));
    // Only a lower bound on size is checked, so the layout may grow.
    QVERIFY(dialog.width() >= 243 && dialog.height() >= 186);
    for (QLineEdit* e : {dialog.lineEditNP1, dialog.lineEditNP2, dialog.lineEditNP3}) {
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        // Eighteen characters are typed and fifteen remain, so each field holds at most fifteen
        // characters.
        QTest::keyClicks(e, "0123456789abcdefgh");
        QCOMPARE(e->text(), QString("0123456789abcde"));
    }
}

void TestConfigPassword::check_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<QString>("message"); // empty: accepted

    const QString wrongOld = "You entered incorrect old password.";
    const QString mismatch = "New passwords doesn't match.";
    // clang-format off
    QTest::newRow("accepted") << "abcd" << "n3w" << "n3w" << "";
    // Empty new passwords are accepted with no message, and the new password becomes the empty
    // string.
    QTest::newRow("new ones empty") << "abcd" << "" << "" << "";
    QTest::newRow("new equals old") << "abcd" << "abcd" << "abcd" << "";
    QTest::newRow("wrong old") << "abce" << "n3w" << "n3w" << wrongOld;
    // The old password must match "abcd" exactly, including case and trailing blanks.
    QTest::newRow("old differs in case") << "ABCD" << "n3w" << "n3w" << wrongOld;
    QTest::newRow("old with a blank") << "abcd " << "n3w" << "n3w" << wrongOld;
    // The old password is checked before the two new ones, so a wrong old one hides the mismatch.
    QTest::newRow("wrong old and new ones differ") << "x" << "n3w" << "n3W" << wrongOld;
    QTest::newRow("new ones differ") << "abcd" << "n3w" << "n3x" << mismatch;
    QTest::newRow("new ones differ in case") << "abcd" << "n3w" << "N3w" << mismatch;
    // clang-format on
}

void TestConfigPassword::check()
{
    QFETCH(QString, old);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(QString, message);

    NewPas dialog(nullptr, "newpassword", true);
    // This is the value the old field must equal.
    dialog.SetOldPassword("abcd");
    // The lambda drives the dialog while it runs modally. The returned code is compared with the
    // QDialog result below.
    const int result = execWith(dialog, [&](NewPas* d) {
        fill(d, old, new1, new2);
        QTest::mouseClick(d->pushButtonNP1, Qt::LeftButton);
        // For accepted rows, the Accept click has already closed the dialog, so there is nothing
        // more to check.
        if (message.isEmpty())
            return;
        MessageErr* box = shownError(d);
        QVERIFY(box);
        QCOMPARE(box->objectName(), QString("meser"));
        QVERIFY(box->isModal());
        QCOMPARE(box->textLabelMeEr->text(), message);
        QCOMPARE(box->textLabelMeEr->palette().color(QPalette::WindowText), QColor(100, 10, 10));
        QVERIFY(d->isVisible());
        // After a refused try, the new password still reads as the old one.
        QCOMPARE(d->GetNewPassword(), QString("abcd"));
        box->close();
        // The operator gives up.
        QTest::mouseClick(d->pushButtonNP2, Qt::LeftButton);
    });
    // Accepted rows end through Accept. Refused rows end through Cancel, so they report Rejected.
    QCOMPARE(result, int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.GetNewPassword(), message.isEmpty() ? new1 : QString("abcd"));
}

void TestConfigPassword::changeReachesRecord()
{
    Config editor;
    // The 261-byte sample is padded with zeros to a 1024-byte reply buffer.
    QByteArray reply = configsample::record() + QByteArray(1024 - 261, '\0');
    editor.SetData(reinterpret_cast<unsigned char*>(reply.data()), "", "", "abcd", 0);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // A wrong try first, then the right one, in the same dialog.
    answerModal<NewPas>([](NewPas* d) {
        fill(d, "wrong", "Secret", "Secret");
        QTest::mouseClick(d->pushButtonNP1, Qt::LeftButton);
        QVERIFY(shownError(d));
        shownError(d)->close();
        fill(d, "abcd", "Secret", "Secret");
        QTest::mouseClick(d->pushButtonNP1, Qt::LeftButton);
    });
    // The answerModal handler above must be armed before this click, because the click opens
    // NewPas modally.
    QTest::mouseClick(editor.pushButtonChanPass, Qt::LeftButton);
    QCOMPARE(editor.password(), QString("Secret"));

    QTest::mouseClick(editor.pushButtonOK, Qt::LeftButton);
    // GetData fills exactly 298 bytes, and its return value gives that count.
    QByteArray out(298, '\0');
    QCOMPARE(editor.GetData(reinterpret_cast<unsigned char*>(out.data())), 298);
    // The 30-byte password field at offset 151 holds the new password's 8-byte encoded form,
    // followed by 22 zero bytes.
    QCOMPARE(out.mid(151, 30), QByteArray("U2VjcmV0") + QByteArray(22, '\0'));
}

void TestConfigPassword::refusedOrCancelledChangeKeepsPassword_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("refused, then cancelled") << "refused";
    QTest::newRow("window closed") << "close";
    // clang-format on
}

void TestConfigPassword::refusedOrCancelledChangeKeepsPassword()
{
    QFETCH(QString, how);
    Config editor;
    QByteArray reply = configsample::record() + QByteArray(1024 - 261, '\0');
    editor.SetData(reinterpret_cast<unsigned char*>(reply.data()), "", "", "abcd", 0);
    editor.show();

    answerModal<NewPas>([how](NewPas* d) {
        // In the cancel and close rows, the old field stays empty and the new ones differ. Nothing
        // could be accepted even if Accept were pressed.
        fill(d, how == "refused" ? "abcd" : "", "one", "two");
        if (how == "refused") {
            QTest::mouseClick(d->pushButtonNP1, Qt::LeftButton);
            QVERIFY(shownError(d));
            shownError(d)->close();
        }
        // Closing the window must act like Cancel.
        if (how == "close")
            d->close();
        else
            QTest::mouseClick(d->pushButtonNP2, Qt::LeftButton);
    });
    // ChangePass opens NewPas itself, and the handler above answers it. False means no change was
    // made.
    QVERIFY(!editor.ChangePass());
    QCOMPARE(editor.password(), QString("abcd"));
}

QTEST_MAIN(TestConfigPassword)
#include "tst_config_password.moc"
