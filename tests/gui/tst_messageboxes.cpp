// The error, question and information boxes: their texts, colours, line
// breaks, answers, and the main window's shared error box.
#include "gui/modal.h"
#include "mainwindow/mainwindow.h"
#include "messages/infomes2.h"
#include "messages/infomessage.h"
#include "messages/messageerr.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The height a word-wrapping label needs for a text when given room enough
// for any one line: it grows with the number of lines shown.
int heightFor(QLabel* label, const QString& text)
{
    label->setText(text);
    // A width of 2000 pixels is wider than any line these tests use, so word wrap adds no lines
    // and the height counts only the breaks the label honours.
    return label->heightForWidth(2000);
}

// Compares the text colour in the active, inactive and disabled groups, so a colour set for only
// one group fails the check.
void checkColourEverywhere(QLabel* label, const QColor& colour)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(label->palette().color(group, QPalette::WindowText), colour);
}

} // namespace

// Each private slot is one test, run in declaration order; a slot ending in _data supplies the
// rows for the slot of the same name.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void newBoxesShowTheirFormTexts();
    void plainAndRichLineBreaks_data();
    void plainAndRichLineBreaks();
    void informationBoxIsAlwaysRichText();
    void textAndColourReplaceThePrevious();
    void longLineWidensTheBox();
    void questionAnswers_data();
    void questionAnswers();
    void okClosesWithoutDeleting_data();
    void okClosesWithoutDeleting();
    void sharedBoxShowsTheLastOfTwoErrors();
};

// Checks the texts, font and size each form starts with; later tests rely on these, for example
// the error label's "A message" that languageChange() restores.
void TestMessageBoxes::newBoxesShowTheirFormTexts()
{
    MessageErr err;
    QCOMPARE(err.objectName(), QString("MessageErr"));
    QCOMPARE(err.windowTitle(), QString("Error Message"));
    QCOMPARE(err.textLabelMeEr->text(), QString("A message"));
    QCOMPARE(err.pushButtonMeEr->text(), QString("&OK"));
    QCOMPARE(err.textLabelMeEr->font().pointSize(), 13);
    QCOMPARE(err.size(), QSize(450, 122));

    InfoMessage question;
    QCOMPARE(question.objectName(), QString("InfoMessage"));
    QCOMPARE(question.windowTitle(), QString("Question"));
    QCOMPARE(question.textLabel6->text(), QString("textLabel6"));
    QCOMPARE(question.pushButtonInf1->text(), QString("&Yes"));
    QCOMPARE(question.pushButtonInf2->text(), QString("&No"));
    QCOMPARE(question.textLabel6->font().pointSize(), 13);

    InfoMes2 info;
    QCOMPARE(info.objectName(), QString("InfoMes2"));
    QCOMPARE(info.windowTitle(), QString("Information message"));
    QCOMPARE(info.textLabelIM->text(), QString("textLabel1"));
    QCOMPARE(info.pushButtonIMOK->text(), QString("&OK"));

    // The three-argument constructor takes a parent, the object name and the modal flag.
    MessageErr named(nullptr, "mes", true);
    QCOMPARE(named.objectName(), QString("mes"));
    QVERIFY(named.isModal());
}

void TestMessageBoxes::plainAndRichLineBreaks_data()
{
    QTest::addColumn<bool>("questionBox");
    QTest::newRow("error box") << false;
    QTest::newRow("question box") << true;
}

void TestMessageBoxes::plainAndRichLineBreaks()
{
    QFETCH(bool, questionBox);
    MessageErr err;
    InfoMessage question;
    // Both rows run the same checks; only the label and the box's own text call differ.
    QLabel* label = questionBox ? question.textLabel6 : err.textLabelMeEr;
    auto show = [&](const QString& text) {
        if (questionBox)
            question.showText(text, QColor(0, 0, 140));
        else
            err.ShowText(text, QColor(150, 10, 10));
        // Line counts are compared through the label's preferred height, which grows with each
        // line shown.
        return label->sizeHint().height();
    };

    // Three lines, so that the error label's minimum height does not hide
    // the difference.
    const int oneLine = show("Error: Can't turn OFF switch 0 Please check the configuration. Now.");
    const int plainThree = show("There is no reply from Norvane device.\nPlease check connection.\nNow.");
    QCOMPARE(label->text(),
             QString("There is no reply from Norvane device.\nPlease check connection.\nNow."));
    const int richThree = show("Error: Can't turn OFF switch 0<br>Please check the configuration.<br>Now.");
    QVERIFY2(plainThree > oneLine, "a line feed in plain text starts a new line");
    QVERIFY2(richThree > oneLine, "<br> before the first line feed shows as rich text");
    // Equal heights show that the plain text's two line feeds and the rich text's two <br> tags
    // give the same three lines.
    QCOMPARE(richThree, plainThree);
    // A tag after the first line feed does not make the text rich.
    show("first line\nsecond <b>line</b>");
    // The label keeps the text exactly as given, tag included; the check is on the stored text,
    // not its layout.
    QCOMPARE(label->text(), QString("first line\nsecond <b>line</b>"));

    // An empty text leaves an empty message line, not the form's text.
    show(QString());
    QCOMPARE(label->text(), QString());
}

void TestMessageBoxes::informationBoxIsAlwaysRichText()
{
    InfoMes2 info;
    QLabel* label = info.textLabelIM;
    // Rich text is fixed here, so a line feed counts as ordinary white space: the line-feed text
    // lays out like the one with a blank, and only <br> adds a line.
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->wordWrap());
    const int blank = heightFor(label, "New configuration was accepted. Please wait.");
    const int lineFeed = heightFor(label, "New configuration was accepted.\nPlease wait.");
    const int br = heightFor(label, "New configuration was accepted.<br>Please wait.");
    QCOMPARE(lineFeed, blank);
    QVERIFY(br > blank);

    // SetText passes the markup through unchanged; the label's text is compared character for
    // character.
    info.SetText("New configuration was accepted.<br>Please wait for Norvane's restart.");
    QCOMPARE(label->text(), QString("New configuration was accepted.<br>Please wait for Norvane's restart."));
}

void TestMessageBoxes::textAndColourReplaceThePrevious()
{
    MessageErr err;
    err.ShowText("first", QColor(100, 10, 10));
    // The second call replaces both text and colour; nothing of the first call remains.
    err.ShowText("second", QColor(10, 10, 140));
    QCOMPARE(err.textLabelMeEr->text(), QString("second"));
    checkColourEverywhere(err.textLabelMeEr, QColor(10, 10, 140));
    // ShowText changes only the message line: the title and the button keep the form's texts.
    QCOMPARE(err.windowTitle(), QString("Error Message"));
    QCOMPARE(err.pushButtonMeEr->text(), QString("&OK"));

    InfoMessage question;
    question.showText("Overwrite?", QColor(0, 0, 120));
    QCOMPARE(question.textLabel6->text(), QString("Overwrite?"));
    checkColourEverywhere(question.textLabel6, QColor(0, 0, 120));

    // A later languageChange() puts the form's text back but keeps the colour.
    QMetaObject::invokeMethod(&err, "languageChange");
    QCOMPARE(err.textLabelMeEr->text(), QString("A message"));
    // The colour set by the last ShowText survives in all three palette groups.
    checkColourEverywhere(err.textLabelMeEr, QColor(10, 10, 140));
}

void TestMessageBoxes::longLineWidensTheBox()
{
    const QString longLine =
        "Firmware file is not valid for this Norvane device, please choose another file.";
    MessageErr err;
    err.ShowText(longLine, QColor(150, 10, 10));
    err.show();
    QVERIFY(QTest::qWaitForWindowExposed(&err));
    // 450 is the form's width checked earlier; a line this long must make the box grow past it.
    QVERIFY(err.width() > 450);
    // Polled, because the label's final width may be set by layout after the window is first
    // exposed; a width of at least the preferred one means the line is not cut.
    QTRY_VERIFY(err.textLabelMeEr->width() >= err.textLabelMeEr->sizeHint().width());

    InfoMessage question;
    question.showText(longLine, QColor(200, 0, 0));
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QTRY_VERIFY(question.textLabel6->width() >= question.textLabel6->sizeHint().width());
}

// The dialog codes go into an int column; Escape and the window's close both answer as No does.
void TestMessageBoxes::questionAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("Yes") << "yes" << int(QDialog::Accepted);
    QTest::newRow("Alt+Y") << "alt+y" << int(QDialog::Accepted);
    QTest::newRow("No") << "no" << int(QDialog::Rejected);
    QTest::newRow("Alt+N") << "alt+n" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
}

void TestMessageBoxes::questionAnswers()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    QWidget parent;
    // Created on the heap with a parent, so the parent deletes it when the test ends.
    auto* question = new InfoMessage(&parent, "info", true, {});
    question->showText("Do you really want to upload new firmware?", QColor(200, 0, 0));

    bool answered = false;
    // The callback acts on the box while exec() below runs its event loop; answered, checked
    // afterwards, proves the callback got that far.
    answerModal<InfoMessage>([&](InfoMessage* box) {
        QVERIFY(QTest::qWaitForWindowActive(box));
        // No holds the focus when the question opens.
        QCOMPARE(box->focusWidget(), static_cast<QWidget*>(box->pushButtonInf2));
        if (how == "yes")
            QTest::mouseClick(box->pushButtonInf1, Qt::LeftButton);
        else if (how == "no")
            QTest::mouseClick(box->pushButtonInf2, Qt::LeftButton);
        else if (how == "alt+y")
            QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
        else if (how == "alt+n")
            QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
        else if (how == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        // An accelerator presses its button a moment later, as a click shows.
        QTRY_VERIFY(!box->isVisible());
        answered = true;
    });
    // exec() returns the dialog code: Accepted for Yes or Alt+Y, and Rejected for every other way
    // of closing.
    QCOMPARE(question->exec(), expected);
    QVERIFY(answered);
}

void TestMessageBoxes::okClosesWithoutDeleting_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("useKey");
    QTest::newRow("error box, OK") << "error" << false;
    QTest::newRow("error box, Alt+O") << "error" << true;
    QTest::newRow("information box, OK") << "info" << false;
    QTest::newRow("information box, Alt+O") << "info" << true;
}

void TestMessageBoxes::okClosesWithoutDeleting()
{
    QFETCH(QString, box);
    QFETCH(bool, useKey);
    QWidget parent;
    // QPointer turns null if the dialog is deleted, so the last check tells a hidden box from a
    // deleted one.
    QPointer<QDialog> dialog;
    QPushButton* ok = nullptr;
    if (box == "error") {
        auto* err = new MessageErr(&parent, "mes", true, {});
        err->ShowText("There is no reply from Norvane device.", QColor(100, 10, 10));
        ok = err->pushButtonMeEr;
        dialog = err;
    } else {
        auto* info = new InfoMes2(&parent, "mse", true, {});
        info->SetText("Restore default values was successful.");
        ok = info->pushButtonIMOK;
        dialog = info;
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Shown with show(), the box blocks the other windows while the caller runs on.
    QCOMPARE(QApplication::activeModalWidget(), dialog.data());
    if (useKey)
        QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    // Polled, since Alt+O presses OK only after the event loop runs again.
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(dialog);
}

void TestMessageBoxes::sharedBoxShowsTheLastOfTwoErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The window starts in an empty temporary working directory, so any relative path it uses
    // resolves there and not among other files.
    QVERIFY(QDir::setCurrent(dir.path()));
    MainWindow window;
    window.show();
    // The window keeps one error box, created hidden, modal and named "mes"; errorBox() hands out
    // that same instance.
    MessageErr* shared = window.errorBox();
    QVERIFY(shared);
    QCOMPARE(shared->objectName(), QString("mes"));
    QVERIFY(shared->isModal());
    QVERIFY(!shared->isVisible());

    shared->ShowText("There is no reply from Norvane device.\nPlease check connection and power source.",
                     QColor(100, 10, 10));
    shared->show();
    // A second message arrives while the first is showing; the same box takes the new text and
    // colour, and show() is called on it again.
    shared->ShowText("Incorrect password.", QColor(180, 30, 30));
    shared->show();
    QVERIFY(QTest::qWaitForWindowExposed(shared));

    int visibleBoxes = 0;
    // Counting every visible MessageErr child shows that no second box appeared beside the shared
    // one.
    for (MessageErr* box : window.findChildren<MessageErr*>())
        visibleBoxes += box->isVisible() ? 1 : 0;
    QCOMPARE(visibleBoxes, 1);
    QCOMPARE(shared->textLabelMeEr->text(), QString("Incorrect password."));
    checkColourEverywhere(shared->textLabelMeEr, QColor(180, 30, 30));
    shared->close();
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
