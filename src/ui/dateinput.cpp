#include "dateinput.h"
#include "messageservice.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {
const QString Title = QStringLiteral("날짜 입력");
constexpr int LongestText = 16;

bool allowedChar(QChar c)
{
    return c.isDigit() || c == u'-' || c == u'.' || c == u'/' || c == u' ';
}
}

DateInput::DateInput(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setDateRange(earliest(), latest());
    // The typed text counts once it is finished (Enter, leaving the box), never half-typed.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The date box reads the text each time the cursor crosses into another of its parts and puts its
    // last date back when that text is not a whole date yet: typing over a selected date lost every
    // character but the last ones. Here the cursor only moves.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, nullptr);
}

std::optional<QDate> DateInput::parse(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // 2025-03-15, 2025.03.15, 2025/3/15 and the written form 2025. 3. 15.
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*([-./])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,2})\\s*\\.?$"));
    QDate d;
    if (const auto m = compact.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (const auto m = separated.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString DateInput::format(const QDate &date)
{
    // Fixed digits whatever the locale: the same text the box reads back.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString DateInput::refusalFor(const QString &typed) const
{
    const auto d = parse(typed);
    if (!d)
        return QStringLiteral("\"%1\"은(는) 날짜가 아닙니다.\n2025-03-15, 2025.03.15, 20250315처럼 입력하십시오.")
            .arg(typed.trimmed());
    if (*d < minimumDate() || *d > maximumDate())
        return QStringLiteral("%1은(는) 입력할 수 없는 날짜입니다.\n%2부터 %3까지의 날짜를 입력하십시오.")
            .arg(format(*d), format(minimumDate()), format(maximumDate()));
    return QString();
}

QString DateInput::typedText() const
{
    const QString text = lineEdit()->text();
    // A whole date typed over a selected part (Tab selects the year) leaves the rest of the old date
    // around it: what was typed is the date meant.
    if (!parse(text) && m_overKept && text.size() > m_keptBefore.size() + m_keptAfter.size()
        && text.startsWith(m_keptBefore) && text.endsWith(m_keptAfter)) {
        const QString middle = text.mid(m_keptBefore.size(), text.size() - m_keptBefore.size() - m_keptAfter.size());
        if (parse(middle))
            return middle;
    }
    return text;
}

bool DateInput::take(bool boxLater)
{
    const QString typed = typedText();
    m_overKept = false;
    const QString shown = format(date());
    if (typed == shown) {
        m_refusal.clear();
        return true;
    }
    m_refusal = refusalFor(typed);
    if (m_refusal.isEmpty()) {
        const QDate d = *parse(typed);
        setDate(d);
        if (lineEdit()->text() != format(d))
            lineEdit()->setText(format(d));
        return true;
    }
    // The old date comes back before anyone hears of the refusal, so nothing reads the refused text.
    lineEdit()->setText(shown);
    selectAll();
    const QString why = m_refusal;
    emit refused(why);
    if (boxLater) {
        // A box opened inside a focus change would steal the focus from where it is going. Until it is
        // shown the refusal stands: a click on a save button took the focus, and the save asks commit()
        // before it writes, which must say no rather than hand over the old date as if it were typed.
        m_pending = true;
        QTimer::singleShot(0, this, [this] { tellPending(); });
    } else {
        MessageService::instance().warning(why, Title);
    }
    return false;
}

void DateInput::tellPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    MessageService::instance().warning(m_refusal, Title);
}

bool DateInput::commit()
{
    if (m_pending) {
        tellPending();
        return false;
    }
    return take(false);
}

QValidator::State DateInput::validate(QString &input, int &) const
{
    if (input.size() > LongestText || !std::all_of(input.cbegin(), input.cend(), allowedChar))
        return QValidator::Invalid;
    const auto d = parse(input);
    if (d && *d >= minimumDate() && *d <= maximumDate())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void DateInput::fixup(QString &) const
{
    // Nothing is guessed: a text that is no date is refused by commit(), never turned into one.
}

QDateTime DateInput::dateTimeFromText(const QString &text) const
{
    const auto d = parse(text);
    if (!d)
        return dateTime();
    return QDateTime(*d, QTime(0, 0));
}

QString DateInput::textFromDateTime(const QDateTime &dateTime) const
{
    return format(dateTime.date());
}

void DateInput::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!commit()) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The plain box's Enter: the date is taken already, so no second change is announced.
            QAbstractSpinBox::keyPressEvent(event);
            return;
        }
        // The text is a whole date now: let the box find the part under the cursor, as it would have.
        QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection, Q_ARG(int, 0),
                                  Q_ARG(int, lineEdit()->cursorPosition()));
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        QDateEdit::keyPressEvent(event);
        return;
    default:
        // Plain line editing: the date box's own handling would jump between its parts and overwrite
        // them one by one, which is what turned typed dates into other dates.
        if (!event->text().isEmpty() && event->text().at(0).isPrint() && lineEdit()->hasSelectedText()) {
            const QString text = lineEdit()->text();
            const int from = lineEdit()->selectionStart();
            m_keptBefore = text.left(from);
            m_keptAfter = text.mid(from + lineEdit()->selectedText().size());
            m_overKept = true;
        }
        QAbstractSpinBox::keyPressEvent(event);
    }
}

void DateInput::focusOutEvent(QFocusEvent *event)
{
    // The calendar opening takes the focus too; what it picks replaces the text anyway.
    if (event->reason() != Qt::PopupFocusReason)
        take(true);
    QDateEdit::focusOutEvent(event);
}

bool DateInput::focusNextPrevChild(bool next)
{
    // Tab leaves the box (after taking the date) instead of walking through its parts.
    if (!commit())
        return true;
    return QWidget::focusNextPrevChild(next);
}
