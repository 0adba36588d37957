#pragma once

// Answering the modal dialogs that the code under test runs with exec().

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

namespace modal
{

// The answers queued and not given yet.
inline QList<QPointer<QTimer>>& pending()
{
    static QList<QPointer<QTimer>> answers;
    return answers;
}

// Closes the dialog and every modal window still open over it.
inline void closeFromTop(const QPointer<QWidget>& dialog)
{
    while (dialog && dialog->isVisible()) {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            break;
        top->close();
        if (top == dialog || top->isVisible())
            break;
    }
}

} // namespace modal

// Withdraws every answer still queued: for a test's cleanup, where a dialog
// that was expected did not open.
inline void dropModalAnswers()
{
    for (const QPointer<QTimer>& answer : std::as_const(modal::pending()))
        delete answer.data();
    modal::pending().clear();
}

// Withdraws one answer, given or not.
inline void withdrawModalAnswer(const QPointer<QTimer>& answer)
{
    modal::pending().removeAll(answer);
    delete answer.data();
}

// Queues action for the next dialog of class D that runs modally, whatever
// modal window it opens over; the dialogs queued for open in turn. The
// dialog (and anything left open over it) is closed afterwards whatever
// happened, so that a failed check cannot leave the test waiting. Returns
// the queued answer: deleting it withdraws the answer.
template <class D> QPointer<QTimer> answerModal(std::function<void(D*)> action)
{
    auto* poll = new QTimer;
    modal::pending().append(poll);
    const auto answer = [poll, action] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!poll->isActive() || !dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        poll->stop();
        poll->deleteLater();
        modal::pending().removeAll(poll);
        // Marked while it is answered, so that no answer queued meanwhile
        // takes it for the next one.
        dialog->setProperty("answered", true);
        auto closer = qScopeGuard([target = QPointer<QWidget>(dialog)] {
            modal::closeFromTop(target);
            if (target)
                target->setProperty("answered", false);
        });
        action(dialog);
    };
    QObject::connect(poll, &QTimer::timeout, poll, answer);
    poll->start(10);
    // A dialog already open is answered at once.
    QTimer::singleShot(0, poll, answer);
    return poll;
}

// Runs dialog modally, action answering it from inside its event loop;
// returns what exec() returned.
template <class D, class Action> int execWith(D& dialog, Action action)
{
    const QPointer<QTimer> answer = answerModal<D>(std::function<void(D*)>(std::move(action)));
    const int result = dialog.exec();
    withdrawModalAnswer(answer);
    return result;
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
