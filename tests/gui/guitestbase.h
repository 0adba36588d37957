#pragma once

// The bench that the window's tests share: a working directory of their own
// (kconf.ini lives there), the simulated units on the test LAN, the main
// window shown, and the ways an operator makes a unit current.
//
// A test derives from GuiTestBase; its own init() and cleanup(), where it has
// them, call the base's first and last.

#include "mainwindow/mainwindow.h"
#include "sim/simulator.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class GuiTestBase : public QObject
{
    Q_OBJECT

  protected Q_SLOTS:
    // A fresh working directory, a simulator with no units yet and the
    // window shown and exposed.
    void init();
    // Withdraws the answers and file names no dialog took, then ends the
    // window, the simulator and the working directory in turn.
    void cleanup();

  protected:
    // Adds the units to the simulator and starts it.
    void startUnits(const QList<sim::UnitSettings>& units);
    // Makes the unit at address current as the operator does with the
    // address field and its connect button; also while a modal dialog is
    // open, as a rescan may. The field is filled without the keep-alive
    // check that typing into it starts.
    void chooseAddress(const QString& address);
    // Puts the addresses into the table's address column, a row each, as
    // a scan leaves them.
    void listUnits(const QStringList& addresses);
    // Makes a row current with a click on its address cell.
    void chooseRow(int row);

    QString workPath(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<sim::Simulator> m_sim;
    std::unique_ptr<MainWindow> m_window;

  private:
    QString m_oldCurrent;
};
