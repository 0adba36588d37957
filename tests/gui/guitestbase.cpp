/*
 * Gives each window test its own bench: a fresh temporary directory made current, a simulator and
 * the shown main window, torn down in reverse order. The helpers start simulated units, make a
 * unit current by address or by row, and fill the address column.
 */
#include "guitestbase.h"

#include "dialogs/filechooser.h"
#include "modal.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QtTest>

void GuiTestBase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_sim = std::make_unique<sim::Simulator>();
    // The window is built after the directory change, so relative file names such as kconf.ini
    // resolve inside the temporary directory.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void GuiTestBase::cleanup()
{
    dropModalAnswers();
    FileChooser::clearNextFileName();
    m_window.reset();
    m_sim.reset();
    // The old directory is restored before m_dir is reset, because QTemporaryDir deletes its
    // directory when destroyed.
    if (!m_oldCurrent.isEmpty())
        QDir::setCurrent(m_oldCurrent);
    m_oldCurrent.clear();
    m_dir.reset();
}

void GuiTestBase::startUnits(const QList<sim::UnitSettings>& units)
{
    for (const sim::UnitSettings& unit : units)
        m_sim->addUnit(unit);
    QVERIFY(m_sim->start());
}

void GuiTestBase::chooseAddress(const QString& address)
{
    {
        // The blocker ends with the inner scope, so signals flow again before the button is
        // clicked.
        const QSignalBlocker quiet(m_window->lineEditMW1);
        m_window->lineEditMW1->setText(address);
    }
    // Pressed from the code, so that it works also while a modal dialog
    // keeps input from the window.
    m_window->pushButtonMW21->click();
    QCOMPARE(m_window->link().unitAddress(), sim::addressValue(address));
}

void GuiTestBase::listUnits(const QStringList& addresses)
{
    for (int row = 0; row < addresses.size(); ++row)
        m_window->MainTable->setItem(row, 2, new QTableWidgetItem(addresses.at(row)));
}

void GuiTestBase::chooseRow(int row)
{
    QTableWidget* table = m_window->MainTable;
    // visualRect is in viewport coordinates, so the click goes to the viewport rather than the
    // table.
    const QRect cell = table->visualRect(table->model()->index(row, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_window->currentRow(), row);
}
