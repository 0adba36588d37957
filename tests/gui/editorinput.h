#pragma once

// Operator input for the configuration editor's tests.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

namespace editorinput
{

// Replaces a field's text the way the operator does: clear it, type.
inline void retype(QLineEdit* field, const QString& text)
{
    field->clear();
    QTest::keyClicks(field, text);
}

// Radio buttons and check boxes take clicks on their indicator and text
// only; the middle of a wide button with a short text is neither.
inline void tick(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline QColor colorOf(QLabel* label)
{
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace editorinput
