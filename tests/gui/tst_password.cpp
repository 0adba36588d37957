// The password prompt as a dialog of its own: its field, its texts and how
// each way of closing it answers.
#include "gui/modal.h"
#include "messages/password.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// Runs the prompt modally and acts on it from inside its event loop.
} // namespace

// Tests the password prompt on its own: the form, the 15-character field, every way of closing it
// and where the focus starts.
class TestPassword : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void form();
    void fieldTakesFifteenCharactersAsTyped();
    void answers_data();
    void answers();
    void fieldHasFocusWhenOpened();
};

void TestPassword::form()
{
    Password unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("Password"));

    Password prompt(nullptr, "pas", true);
    QCOMPARE(prompt.objectName(), QStringLiteral("pas"));
    QVERIFY(prompt.isModal());
    QCOMPARE(prompt.windowTitle(), QStringLiteral("Password"));
    QCOMPARE(prompt.textLabel3->text(), QStringLiteral("Enter password:"));
    QCOMPARE(prompt.pushButtonPswOk->text(), QStringLiteral("&Accept"));
    QCOMPARE(prompt.pushButtonPaswCan->text(), QStringLiteral("&Cancel"));
    QCOMPARE(prompt.lineEditPasw->echoMode(), QLineEdit::Password);
    // The field stops accepting input at 15 characters; the next test types past this limit.
    QCOMPARE(prompt.lineEditPasw->maxLength(), 15);
    QVERIFY(prompt.lineEditPasw->text().isEmpty());
    // Only lower bounds are checked, since the layout may make the window larger than the form's
    // size.
    QVERIFY(prompt.width() >= 256 && prompt.height() >= 131);
    QCOMPARE(prompt.pushButtonPswOk->minimumSize(), QSize(100, 30));
    QCOMPARE(prompt.pushButtonPswOk->maximumHeight(), 30);
    QCOMPARE(prompt.pixmapLabelPsw->minimumSize(), QSize(32, 32));
}

void TestPassword::fieldTakesFifteenCharactersAsTyped()
{
    Password prompt;
    QTest::keyClicks(prompt.lineEditPasw, QStringLiteral("0123456789abcdefg"));
    // Seventeen characters are typed and the first fifteen kept, so the trailing "fg" is dropped.
    QCOMPARE(prompt.GetPassword(), QStringLiteral("0123456789abcde"));

    // Blanks are part of a password.
    prompt.lineEditPasw->clear();
    QTest::keyClicks(prompt.lineEditPasw, QStringLiteral(" a b "));
    // GetPassword returns the field's text without trimming blanks at either end.
    QCOMPARE(prompt.GetPassword(), QStringLiteral(" a b "));
}

void TestPassword::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Accept button") << "accept" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Alt+A") << "alt+a" << int(QDialog::Accepted);
    QTest::newRow("Cancel button") << "reject" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("Alt+C") << "alt+c" << int(QDialog::Rejected);
    QTest::newRow("window closed") << "close" << int(QDialog::Rejected);
}

void TestPassword::answers()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    Password prompt(nullptr, "pas", true);
    // execWith returns the dialog code that the callback's way of closing produced.
    const int answer = execWith(prompt, [how](Password* p) {
        QTest::keyClicks(p->lineEditPasw, QStringLiteral("abcd"));
        endDialog(p, how, p->pushButtonPswOk, p->pushButtonPaswCan, p->lineEditPasw);
    });
    QCOMPARE(answer, result);
    // The typed text stays readable after the dialog closes, whatever the answer, Cancel and
    // Escape included.
    QCOMPARE(prompt.GetPassword(), QStringLiteral("abcd"));
}

void TestPassword::fieldHasFocusWhenOpened()
{
    Password prompt(nullptr, "pas", true);
    QWidget* focused = nullptr;
    execWith(prompt, [&focused](Password* p) {
        // Waits for activation before reading the focus widget, which the application reports for
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(p));
        focused = QApplication::focusWidget();
    });
    QCOMPARE(focused, prompt.lineEditPasw);
}

// The moc include is needed because TestPassword is a Q_OBJECT class declared in this file.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
