#pragma once
#include <QDateEdit>
#include <optional>

// The one box in which a date is typed. What is typed is the date taken: "2025-03-15", "2025.03.15",
// "2025/3/15", "20250315", or one part of the shown date typed over. Text that is no date, or a date
// outside the box's range, is refused with a message and the box keeps its date; it never becomes another
// date. The date is taken on Enter, when the box loses the focus, or from the drop-down calendar; not
// while typing, so a half-typed date changes nothing.
class DateInput : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateInput(QWidget *parent = nullptr);

    // What the database's date column holds; screens narrow it where their data asks for less.
    static QDate earliest() { return QDate(1000, 1, 1); }
    static QDate latest() { return QDate(9999, 12, 31); }

    // The date a text stands for, or nullopt when it stands for none.
    static std::optional<QDate> parse(const QString &text);
    static QString format(const QDate &date);

    // Takes the typed text as the date, or refuses it (message, old date shown again). True when the box
    // now shows a date that it took; also when nothing was typed. False as well while a text refused as
    // the focus left the box has not been told yet: it is told now. Every save that reads the box calls
    // this first, whatever took the focus.
    bool commit();
    // The refusal of the last commit() that failed; empty after one that succeeded.
    QString lastRefusal() const { return m_refusal; }

signals:
    // A typed text was refused with this message.
    void refused(const QString &message);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dateTime) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString refusalFor(const QString &typed) const;
    // The text to take: the box's text, or a whole date typed over a selected part of it.
    QString typedText() const;
    bool take(bool boxLater);
    void tellPending();

    QString m_refusal;
    bool m_pending = false; // refused on leaving the box, not told yet
    // What stood around the selection that typing last replaced.
    bool m_overKept = false;
    QString m_keptBefore, m_keptAfter;
};
