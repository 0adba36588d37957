// The about window: how the main window opens it, its modality, its texts and
// its OK accelerator.
#include "dialogs/keloabout.h"
#include "mainwindow/mainwindow.h"
#include "messages/messageerr.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestAbout : public QObject
{
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void formTextsAndSize();
    void aboutButtonOpensANewModalWindowEachTime();
    void altOClosesWithoutDeleting();
    void aboutStopsOnlyTheOperationTimers();

  private:
    QTemporaryDir m_dir;
};

void TestAbout::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestAbout::formTextsAndSize()
{
    KeloAbout about;
    QCOMPARE(about.objectName(), QString("KeloAbout"));
    QCOMPARE(about.windowTitle(), QString("About Kelo Configurator"));
    QCOMPARE(about.pushButtonAbout->text(), QString("&OK"));
    QVERIFY(about.textLabel7->text().contains("Version 1.0.1,"));
    QCOMPARE(about.textLabel7->palette().color(QPalette::WindowText), QColor(0, 0, 127));
    QCOMPARE(about.size(), QSize(258, 112).expandedTo(about.minimumSizeHint()));

    // The version line is readable in full at the size the window opens with.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.textLabel7->width() >= about.textLabel7->sizeHint().width());
}

void TestAbout::aboutButtonOpensANewModalWindowEachTime()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.findChildren<KeloAbout*>().size(), 0);

    QTest::mouseClick(window.pushButtonMW6, Qt::LeftButton);
    auto abouts = window.findChildren<KeloAbout*>();
    QCOMPARE(abouts.size(), 1);
    KeloAbout* first = abouts.first();
    QCOMPARE(first->objectName(), QString("about"));
    QVERIFY(first->isVisible());
    QVERIFY(first->isWindow());
    QCOMPARE(first->windowType(), Qt::Dialog);
    QCOMPARE(first->windowModality(), Qt::ApplicationModal);
    // Shown with show(), yet it blocks the other windows.
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(first));
    QCOMPARE(QGuiApplication::modalWindow(), first->windowHandle());

    first->close();
    QTRY_VERIFY(!first->isVisible());
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(window.findChildren<KeloAbout*>().size(), 2);
    for (KeloAbout* about : window.findChildren<KeloAbout*>())
        about->close();
}

void TestAbout::altOClosesWithoutDeleting()
{
    MainWindow window;
    window.show();
    window.KeloAb();
    QPointer<KeloAbout> about = window.findChild<KeloAbout*>();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(!about->isVisible());
    QVERIFY(about);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAbout::aboutStopsOnlyTheOperationTimers()
{
    MainWindow window;
    window.show();
    DeviceLink& link = window.link();
    // A rescan and a long keep-alive period, so that neither fires. (A
    // running pump is an upload, which the about window ends with a message:
    // the firmware tests cover that.)
    link.startOperationTimer(DeviceLink::kDefaultsRescanTimer, 60000);
    link.restartKeepAlive(60000);
    const int keepAlive = link.keepAliveTimer();
    QVERIFY(link.operationTimer(DeviceLink::kDefaultsRescanTimer) > 0);
    QVERIFY(keepAlive > 0);

    window.KeloAb();
    for (int i = 0; i < DeviceLink::kOperationTimers; ++i)
        QCOMPARE(link.operationTimer(i), DeviceLink::kStoppedTimer);
    QCOMPARE(link.keepAliveTimer(), keepAlive);
    QVERIFY(!window.errorBox()->isVisible());
    for (KeloAbout* about : window.findChildren<KeloAbout*>())
        about->close();
    link.restartKeepAlive(0);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
