#pragma once
#include <QKeySequence>
#include <QTest>
#include <QWidget>

// Types a date the way a user does: Ctrl+A over the box's text, the characters, then Enter (or nothing,
// when the test leaves the box some other way).
inline void typeDate(QWidget *box, const QString &text, bool enter = true)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    if (enter)
        QTest::keyClick(box, Qt::Key_Return);
}
