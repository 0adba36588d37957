#pragma once

// The IP table editor as the tests drive it: a table to put in its fields,
// its error boxes and its overwrite question.

#include "messages/infomessage.h"
#include "messages/messageerr.h"
#include "modal.h"

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace ipedit
{

inline const QString kSettings = QStringLiteral("kconf.ini");

// An IP table whose entry n (1 to 20) is 10.77.0.n.
inline QByteArray table()
{
    QByteArray t;
    for (int n = 1; n <= 20; ++n)
        t.append(QByteArray("\x0a\x4d\x00", 3)).append(char(n));
    return t;
}

inline QList<MessageErr*> shownErrors(QWidget* editor)
{
    QList<MessageErr*> shown;
    for (MessageErr* box : editor->findChildren<MessageErr*>(QStringLiteral("errmes")))
        if (box->isVisible())
            shown.append(box);
    return shown;
}

// Clicks a button and answers, with Yes or No, the question box that it may
// open; returns the question's text (empty when none came). The box opens
// over the modal editor, so only the box itself is closed afterwards.
inline QString answerQuestion(QPushButton* button, bool yes)
{
    QString text;
    const QPointer<QTimer> answer = answerModal<InfoMessage>([&text, yes](InfoMessage* q) {
        QCOMPARE(q->objectName(), QStringLiteral("infomess"));
        QCOMPARE(q->textLabel6->palette().color(QPalette::WindowText), QColor(0, 0, 140));
        QCOMPARE(q->textLabel6->textFormat(), Qt::PlainText);
        text = q->textLabel6->text();
        QTest::mouseClick(yes ? q->pushButtonInf1 : q->pushButtonInf2, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    withdrawModalAnswer(answer);
    return text;
}

} // namespace ipedit
