#pragma once

// Answering the modal dialogs that the code under test runs with exec().

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

inline void closeActiveModal()
{
    if (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

// Queues action for the dialog of class D that the next exec() opens. The
// dialog is closed afterwards whatever happened, so that a failed check
// cannot leave the test waiting.
template <class D> void answerModal(std::function<void(D*)> action)
{
    QTimer::singleShot(0, [action] {
        auto closer = qScopeGuard(closeActiveModal);
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

// Ends a dialog as an operator may: "accept" or "reject" click those
// buttons, "alt+a" or "alt+c" press the mnemonic, "enter" and "escape" press
// the key in field, "close" closes the window. Returns once it is closed.
inline void endDialog(QDialog* dialog, const QString& how, QAbstractButton* accept, QAbstractButton* reject,
                      QWidget* field)
{
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    if (how == "accept")
        QTest::mouseClick(accept, Qt::LeftButton);
    else if (how == "reject")
        QTest::mouseClick(reject, Qt::LeftButton);
    else if (how == "alt+a")
        QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);
    else if (how == "alt+c")
        QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);
    else if (how == "enter")
        QTest::keyClick(field, Qt::Key_Return);
    else if (how == "escape")
        QTest::keyClick(field, Qt::Key_Escape);
    else
        dialog->close();
    // A mnemonic clicks its button after a short animation.
    QTRY_VERIFY(!dialog->isVisible());
}
