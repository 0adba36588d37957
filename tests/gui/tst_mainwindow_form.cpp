// The main window as the operator first meets it: the form, its start state,
// accelerators, tab order, and the ways the program ends.
#include "core/ipv4.h"
#include "dialogs/keloabout.h"
#include "mainwindow/mainwindow.h"
#include "sim/simulator.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{

// Whether field shows text whole: with the cursor at its end the field has
// not scrolled the text's start out of sight.
bool showsWhole(QLineEdit* field, const QString& text)
{
    // QSignalBlocker mutes the field's signals until the function returns, so filling it with test
    // text reaches none of the slots connected to them.
    const QSignalBlocker quiet(field);
    field->setText(text);
    // The field works out its scrolling as it paints.
    field->end(false);
    // grab() renders the widget offscreen, which forces a paint, so the field works out its scroll
    // offset for the cursor at the end before the rectangle is read.
    field->grab();
    // The centre of the cursor rectangle gives the caret's x in widget coordinates; at the end it
    // sits after the last character.
    const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->home(false);
    field->grab();
    const int home = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // If the field never scrolled, the caret moves from start to end by exactly the text's
    // advance. For example, text 90 pixels wide gives end - home == 90. Any scrolling between the
    // two paints shifts one reading and breaks the equality.
    return end - home == QFontMetrics(field->font()).horizontalAdvance(text);
}

// Counts the calls of the selection slot, whatever it does with them.
class WatchedWindow : public MainWindow
{
  public:
    // This counter is public so a test reads it straight off the window; each new window starts it
    // at zero.
    int actualizeCalls = 0;
    // Table clicks and key moves land here because the override replaces the base's actualize; the
    // count only grows when that dispatch reaches it.
    void actualize() override
    {
        ++actualizeCalls;
        // Forwarding to the base keeps the window's own selection handling, so the test sees real
        // behaviour plus a count.
        MainWindow::actualize();
    }
};

} // namespace

// Each test builds its own window and simulator, so tests share nothing but the working directory
// set in init.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    // QtTest calls init before every test function, and again before every data row.
    void init();
    void startsEmptyAndSilent();
    void tableAndAddressStrip();
    void addressFieldShowsWholeAddress_data();
    void addressFieldShowsWholeAddress();
    void commandButtons_data();
    void commandButtons();
    void acceleratorsOfDisabledButtonsDoNothing();
    void acceleratorsOfEnabledButtonsWorkAtOnce();
    void tabVisitsTheButtonsInFormOrder();
    void endingTheWindowEndsTheProgram_data();
    void endingTheWindowEndsTheProgram();
    void cellsTakeTypingAndSelectWholeRows();
    void unreachableProbesSendTheirRequests();

  private:
    // One temporary directory lives as long as the test object and is removed with it.
    QTemporaryDir m_dir;
};

void TestMainWindowForm::init()
{
    QVERIFY(m_dir.isValid());
    // Making it the current directory sends files the window reads or writes by relative path,
    // such as the IP table's file, there.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestMainWindowForm::startsEmptyAndSilent()
{
    sim::Simulator simulator;
    sim::UnitSettings unit;
    unit.address = "10.77.0.10";
    simulator.addUnit(unit);
    // The unit sits at a fixed address, so any scan or probe during the test shows up in
    // received().
    QVERIFY(simulator.start());

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QString("MainWindow"));
    // The comparison is exact, trailing space included.
    QCOMPARE(window.windowTitle(), QString("Norvane "));
    QCOMPARE(window.size(), QSize(631, 462));
    QVERIFY(!window.isModal());

    // The table has its 20 rows from the start, all blank.
    QCOMPARE(window.MainTable->rowCount(), 20);
    QCOMPARE(window.MainTable->columnCount(), 4);
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 4; ++column) {
            QTableWidgetItem* item = window.MainTable->item(row, column);
            // A cell counts as blank whether it has no item at all or an item with empty text.
            QVERIFY(!item || item->text().isEmpty());
        }

    // These buttons act on a chosen unit and must start disabled; the list below must start
    // enabled.
    const QList<QPushButton*> unitButtons = {window.pushButtonMW8, window.pushButtonMW2, window.pushButtonMW4,
                                             window.pushButtonR0, window.pushButtonR1};
    const QList<QPushButton*> alwaysEnabled = {window.pushButtonMW1, window.pushButtonMW7,
                                               window.pushButtonIP,  window.pushButtonMW6,
                                               window.pushButtonMW5, window.pushButtonMW21};
    for (QPushButton* b : unitButtons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    for (QPushButton* b : alwaysEnabled)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

    QCOMPARE(window.lineEditMW1->text(), QString("..."));
    QVERIFY(window.textLabelOFF->text().contains("OFF Line"));
    // Rich text makes the label render the status's font markup rather than show the tags.
    QCOMPARE(window.textLabelOFF->textFormat(), Qt::RichText);
    QCOMPARE(window.textLabelMNece->text(), QString());

    // Neither the start nor a second of idling sends anything: no scan, no
    // keep-alive probe of the untouched address field.
    QTest::qWait(1000);
    // An empty received() shows that no request reached the simulator in the first second.
    QVERIFY(simulator.received().isEmpty());
    for (QPushButton* b : unitButtons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
}

void TestMainWindowForm::tableAndAddressStrip()
{
    MainWindow window;
    QTableWidget* table = window.MainTable;
    const QStringList titles = {"Name", "Events", "IP address", "Firmware"};
    const QList<int> widths = {200, 80, 80, 80};
    for (int column = 0; column < 4; ++column) {
        // Titles and widths are indexed in step by column.
        QCOMPARE(table->horizontalHeaderItem(column)->text(), titles[column]);
        QCOMPARE(table->columnWidth(column), widths[column]);
    }
    QCOMPARE(table->minimumSize(), QSize(400, 250));
    // With ClickFocus the table takes focus only by mouse, which is why it is absent from the Tab
    // chain tested below.
    QCOMPARE(table->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!table->showGrid());
    QVERIFY(!table->isSortingEnabled());
    QVERIFY(!table->acceptDrops());
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);

    // A blank is the mask's default fill, so the toolkit drops "; " from the text.
    QCOMPARE(window.lineEditMW1->inputMask(), QString("000.000.000.000"));
    // At least the form's 100 pixels; wider only where a whole address needs it.
    QVERIFY(window.lineEditMW1->minimumWidth() >= 100);
    // Equal minimum and maximum give the field a fixed width.
    QCOMPARE(window.lineEditMW1->maximumWidth(), window.lineEditMW1->minimumWidth());
    QCOMPARE(window.lineEditMW1->toolTip(), QString("IP address"));
    QCOMPARE(window.textLabel1->text(), QString("Connect to IP:"));

    QCOMPARE(window.pushButtonMW21->size(), QSize(56, 56));
    QVERIFY(window.pushButtonMW21->text().isEmpty());
    QVERIFY(!window.pushButtonMW21->icon().isNull());
    QCOMPARE(window.pushButtonMW21->toolTip(), QString("Direct connection to known Kelo's IP address. "));
    QVERIFY(!window.pixmapLabel2->pixmap().isNull());

    // The window cannot be made smaller than its layout allows; the table
    // takes any room it is given.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A minimum size equal to the layout's hint means the window cannot shrink below what the
    // layout needs.
    QCOMPARE(window.minimumSize(), window.minimumSizeHint());
    const QSize tableBefore = table->size();
    window.resize(800, 600);
    // The window starts 631 wide, so resizing to 800 adds 169 pixels. The table must absorb all of
    // them. QTRY waits for the layout to apply the resize through events.
    QTRY_COMPARE(table->width(), tableBefore.width() + 169);
    // The command buttons keep their fixed 110 by 30 after the resize.
    QCOMPARE(window.pushButtonMW1->size(), QSize(110, 30));

    // The address field takes digits only.
    window.lineEditMW1->setFocus();
    window.lineEditMW1->setCursorPosition(0);
    QTest::keyClicks(window.lineEditMW1, "1x0");
    // The '1' and '0' fill digit places and the 'x' is refused, giving "10" before the separators.
    QCOMPARE(window.lineEditMW1->text(), QString("10..."));
}

void TestMainWindowForm::addressFieldShowsWholeAddress_data()
{
    // The value 0 leaves the application font untouched.
    QTest::addColumn<int>("pointSize"); // 0: the platform's font
    QTest::newRow("platform font") << 0;
    QTest::newRow("6 pt") << 6;
    QTest::newRow("9 pt") << 9;
    QTest::newRow("14 pt") << 14;
    QTest::newRow("24 pt") << 24;
}

void TestMainWindowForm::addressFieldShowsWholeAddress()
{
    QFETCH(int, pointSize);
    const QFont platformFont = QApplication::font();
    // The guard restores the application font even when a check returns early, so later rows and
    // tests start from the platform font.
    auto restore = qScopeGuard([platformFont] { QApplication::setFont(platformFont); });
    if (pointSize > 0) {
        QFont font = platformFont;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit* field = window.lineEditMW1;
    QCOMPARE(field->minimumWidth(), field->maximumWidth());
    // The field is laid out at exactly its fixed width.
    QCOMPARE(field->width(), field->minimumWidth());
    // Both strings fill all twelve digit places of the mask.
    for (const QString& address : {QStringLiteral("255.255.255.254"), QStringLiteral("188.188.188.188")})
        QVERIFY2(showsWhole(field, address), qPrintable(address));

    // The form's 100 pixels stay wherever they suffice.
    QLineEdit plain(&window);
    plain.setInputMask(field->inputMask());
    plain.setFixedWidth(100);
    plain.show();
    const bool formWidthSuffices = showsWhole(&plain, QStringLiteral("255.255.255.254"));
    QCOMPARE(field->width() == 100, formWidthSuffices);

    // The strip keeps its order: label over field, the status beside them.
    QCOMPARE(field->parentWidget(), &window);
    // Both geometries are in window coordinates, since the field's parent is the window. A top
    // below the label's bottom puts the label above the field.
    QVERIFY(field->geometry().top() > window.textLabel1->geometry().bottom());
    QVERIFY(window.textLabelOFF->geometry().left() > field->geometry().right());
}

void TestMainWindowForm::commandButtons_data()
{
    // Each row names a button by objectName. Its text is compared exactly, with the & that marks
    // the mnemonic and any trailing space.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Scan") << "pushButtonMW1"
                          << "Scan"
                          << "Scan for available devices" << true;
    QTest::newRow("Change IP") << "pushButtonMW7"
                               << "Change IP "
                               << "Change Kelo's IP address" << true;
    QTest::newRow("Default") << "pushButtonMW8"
                             << "&Default "
                             << "Load default values" << false;
    QTest::newRow("Configure") << "pushButtonMW2"
                               << "&Configure"
                               << "Configure current Kelo device" << false;
    QTest::newRow("Firmware") << "pushButtonMW4"
                              << "&Firmware"
                              << "Upload new firmware" << false;
    QTest::newRow("Reset 0") << "pushButtonR0"
                             << "Reset Switch &0"
                             << "About application" << false;
    QTest::newRow("Reset 1") << "pushButtonR1"
                             << "Reset Switch &1"
                             << "About application" << false;
    QTest::newRow("IP table") << "pushButtonIP"
                              << "&IP table"
                              << "Upload new firmware" << true;
    QTest::newRow("About") << "pushButtonMW6"
                           << "&About"
                           << "About application" << true;
    QTest::newRow("Exit") << "pushButtonMW5"
                          << "&Exit"
                          << "Exit from Kelo Configurator" << true;
}

void TestMainWindowForm::commandButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, enabled);
    MainWindow window;
    auto* button = window.findChild<QPushButton*>(name);
    // QVERIFY ends the row when the name is absent, before the pointer is used.
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->minimumSize(), QSize(110, 30));
    // Equal minimum and maximum sizes fix each button at 110 by 30.
    QCOMPARE(button->maximumSize(), QSize(110, 30));
    // With neither flag set, no button acts as the window's default button.
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
    QVERIFY(!button->icon().isNull());
}

void TestMainWindowForm::acceleratorsOfDisabledButtonsDoNothing()
{
    MainWindow window;
    window.show();
    // Shortcuts reach only the active window, so the test waits for activation, not just exposure.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QList<QPair<Qt::Key, QPushButton*>> keys = {{Qt::Key_D, window.pushButtonMW8},
                                                      {Qt::Key_C, window.pushButtonMW2},
                                                      {Qt::Key_F, window.pushButtonMW4},
                                                      {Qt::Key_0, window.pushButtonR0},
                                                      {Qt::Key_1, window.pushButtonR1}};
    for (const auto& [key, button] : keys) {
        // A fresh spy for each button keeps one button's clicks from counting for another.
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Alt plus the mnemonic letter would press the button, but a disabled button's shortcut
        // must not fire.
        QTest::keyClick(&window, key, Qt::AltModifier);
        // The wait gives any activation delivered through the event loop time to arrive.
        QTest::qWait(300);
        QVERIFY2(clicked.isEmpty(), qPrintable(button->objectName()));
    }
    // Scan and Change IP have no accelerator at all.
    QVERIFY(window.pushButtonMW1->shortcut().isEmpty());
    QVERIFY(window.pushButtonMW7->shortcut().isEmpty());
    // None of the keys closed the window.
    QVERIFY(window.isVisible());
}

void TestMainWindowForm::acceleratorsOfEnabledButtonsWorkAtOnce()
{
    // The IP table button reads and creates kconf.ini in the working directory.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    // The guard restores the previous directory even when a check fails, undoing this nesting
    // inside init's directory.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy ipTable(window.pushButtonIP, &QPushButton::clicked);
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    // The click arrives through event processing, so QTRY waits for exactly one.
    QTRY_COMPARE(ipTable.size(), 1);
    // Whatever top-level windows the click opened are closed, and the test then waits until no
    // modal widget remains. Only then can the next key reach the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible())
            w->close();
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);

    // Activating the window again routes Alt+A to its shortcut.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    // The About dialog is created as the window's child, so findChildren finds exactly one.
    QTRY_COMPARE(window.findChildren<KeloAbout*>().size(), 1);
    window.findChild<KeloAbout*>()->close();
}

void TestMainWindowForm::tabVisitsTheButtonsInFormOrder()
{
    MainWindow window;
    // Tab skips disabled buttons, so all are enabled to put the whole chain under test.
    for (QPushButton* b : window.findChildren<QPushButton*>())
        b->setEnabled(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.pushButtonMW1->setFocus();
    // Focus changes go through events, hence the retry until Scan holds focus.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.pushButtonMW1));

    // After the last button focus lands on the window itself, then wraps round to Scan, closing
    // the cycle.
    const QList<QWidget*> expected = {window.pushButtonMW7,  window.pushButtonMW8, window.pushButtonMW2,
                                      window.pushButtonMW4,  window.pushButtonMW6, window.pushButtonMW5,
                                      window.pushButtonMW21, window.lineEditMW1,   window.pushButtonR0,
                                      window.pushButtonR1,   window.pushButtonIP,  &window,
                                      window.pushButtonMW1};
    for (QWidget* next : expected) {
        // Tab goes to whichever widget holds focus, as it would for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Comparing objectNames makes a failure message name both widgets.
        QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
}

void TestMainWindowForm::endingTheWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("Alt+E") << "alt+e";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
}

void TestMainWindowForm::endingTheWindowEndsTheProgram()
{
    QFETCH(QString, how);
    // The program's own set-up: quit when the last window closes.
    QMetaObject::Connection quitOnLast =
        connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    // Disconnecting in the guard keeps the connection from piling up across the four rows and
    // reaching later tests.
    auto cleanup = qScopeGuard([&] { disconnect(quitOnLast); });

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    bool timedOut = false;
    // A zero-delay timer runs the action only once exec below has started the loop, so the quit
    // from lastWindowClosed ends that very loop.
    QTimer::singleShot(0, &window, [&] {
        if (how == "exit")
            QTest::mouseClick(window.pushButtonMW5, Qt::LeftButton);
        else if (how == "alt+e")
            QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        else if (how == "escape")
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
    });
    // Should the window stay up, end the loop anyway and fail.
    QTimer::singleShot(10000, qApp, [&] {
        timedOut = true;
        // exit(1) makes the result non-zero, so a stuck window fails both checks below.
        QApplication::exit(1);
    });
    // The result is 0 when quit() ends the loop.
    const int result = QApplication::exec();
    QVERIFY2(!timedOut, "the event loop went on after the window was closed");
    QCOMPARE(result, 0);
    QVERIFY(!window.isVisible());
}

void TestMainWindowForm::cellsTakeTypingAndSelectWholeRows()
{
    WatchedWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget* table = window.MainTable;

    // visualRect gives viewport coordinates for row 2, column 2, which is where mouseClick places
    // the press.
    const QRect cell = table->visualRect(table->model()->index(2, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(table->currentRow(), 2);
    // The table selects whole rows and has four columns, so one click selects four indexes.
    QCOMPARE(table->selectionModel()->selectedIndexes().size(), 4);
    // The click reached the counted slot exactly once.
    QCOMPARE(window.actualizeCalls, 1);

    // The first key opens the cell's editor, which takes the rest.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
    QTest::keyClick(table, Qt::Key_1);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != table);
    QTest::keyClicks(editor, "0.77.0.10");
    QTest::keyClick(editor, Qt::Key_Return);
    // The item may appear only after Return commits the edit, hence the retry.
    QTRY_VERIFY(table->item(2, 2));
    QCOMPARE(table->item(2, 2)->text(), QString("10.77.0.10"));

    // Moving the current cell by key reaches the same slot.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 3);
    // Down moves the current row from 2 to 3 and brings the count to 2.
    QCOMPARE(window.actualizeCalls, 2);
}

void TestMainWindowForm::unreachableProbesSendTheirRequests()
{
    // No control reaches these two, but they must still send well-formed
    // requests to the right unit and read the answer safely.
    sim::Simulator simulator;
    sim::UnitSettings unit;
    unit.address = "10.77.0.10";
    // The unit is set up with an empty password.
    unit.password = QString();
    simulator.addUnit(unit);
    QVERIFY(simulator.start());

    MainWindow window;
    DeviceLink& link = window.link();
    unsigned char bytes[4];
    LongToIP(sim::addressValue("10.77.0.10"), bytes);
    // LongToIP fills the four bytes from the numeric address, and setUnit takes them as the unit
    // to talk to.
    link.setUnit(bytes);
    QVERIFY(window.RequestDeviceInfo());
    QCOMPARE(link.target(), sim::addressValue("10.77.0.10"));
    // A successful request arms operation timer 3, so its id is positive.
    QVERIFY(link.operationTimer(3) > 0);
    QVERIFY(simulator.waitForReceived(1, 2000));
    QList<sim::Received> got = simulator.received();
    QCOMPARE(got.size(), 1);
    // 962 bytes are 3 leading bytes plus 959 zero bytes, as the next two checks split them.
    QCOMPARE(got[0].bytes.size(), 962);
    QCOMPARE(got[0].bytes.left(3), QByteArray("\x01\x00\x01", 3));
    QCOMPARE(got[0].bytes.mid(3), QByteArray(959, '\0'));
    // Stopping all timers keeps timer 3 from acting during the steps below.
    window.StopAllTimers();

    // An accepted read lets the unit's buttons on, Change IP among them ...
    simulator.clearReceived();
    // No wait follows the call, so it both sends its 959-byte request and handles the answer
    // before it returns.
    QVERIFY(window.CheckDeviceAccess());
    got = simulator.received();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].bytes.size(), 959);
    QCOMPARE(got[0].bytes.left(3), QByteArray("\x01\x00\x01", 3));
    for (QPushButton* b :
         {window.pushButtonMW4, window.pushButtonMW8, window.pushButtonMW7, window.pushButtonMW2})
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

    // ... and a refusal turns the same four off.
    sim::Behaviour wrong;
    wrong.mode = sim::Mode::WrongPassword;
    simulator.setBehaviour(0, sim::Request::ReadConfig, wrong);
    // The call still returns true; the refusal shows only in the buttons.
    QVERIFY(window.CheckDeviceAccess());
    for (QPushButton* b :
         {window.pushButtonMW4, window.pushButtonMW8, window.pushButtonMW7, window.pushButtonMW2})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
}

// QTEST_MAIN creates the application object that widgets need and runs each private slot as a
// test.
QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindow_form.moc"
