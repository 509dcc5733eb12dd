/*
 * Runs the login dialog. The constructor places the widgets at fixed positions, fills in the
 * remembered identifier and builds the query on the central connection. Enter in the identifier
 * edit moves to the password; Enter in the password edit runs BtnCheckClick, which checks the
 * identifier's length before calling CheckLogin. CheckLogin looks the account up and compares the
 * passwords; on a match it reconnects the gym connection and copies the gym's details into the
 * main window. The dialog ends with Yes only after that has succeeded.
 */
#include "tfmlogin.h"
#include "cp949.h"
#include "db/query.h"
#include "loginpicture.h"
#include "messageservice.h"
#include "tdm.h"
#include "tfmmain.h"
#include "usersettings.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

// Set by the constructor; the destructor clears it only while it still points to that dialog.
TfmLogin *fmLogin = nullptr;

namespace {
// Shows every character of the password as "*".
class StarStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Gives the same mask character under every platform style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Leading and trailing blanks and control characters.
QString trimmed(const QString &s)
{
    // Any code unit at or below 0x20 counts, so tabs, line breaks and other control characters are
    // cut along with spaces: "\t ab\n" gives "ab".
    int b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Compares without stopping at the first differing byte.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    // A length mismatch alone makes diff nonzero, and the shorter array is padded with zeros so
    // the loop always runs max(size) times: "ab" against "abc" gives diff = 2 ^ 3 = 1.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}
}

// Only a title bar is requested, so it carries no close button; with Escape blocked as well, the
// dialog ends only through its buttons or a successful check.
TfmLogin::TfmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fmLogin"));
    fmLogin = this;
    setWindowTitle(QStringLiteral("로그인"));
    setFont(QFont(QStringLiteral("휴먼모음T"), 10));
    // Both the picture and the panel are 400 wide with 4-pixel margins: 4 + 199 + 4 + 88 + 4 = 299
    // high and 4 + 400 + 4 = 408 wide.
    setFixedSize(408, 299);

    imgTop = new QLabel(this);
    imgTop->setGeometry(4, 4, 400, 199);
    imgTop->setPixmap(loginPicture(QSize(400, 199)));
    imgTop->setScaledContents(true);

    pnlLogin = new QWidget(this);
    pnlLogin->setObjectName(QStringLiteral("pnlLogin"));
    pnlLogin->setGeometry(4, 207, 400, 88);

    auto *lblUser = new QLabel(QStringLiteral("아이디"), pnlLogin);
    lblUser->setGeometry(24, 12, 70, 24);
    edtUser = new QLineEdit(pnlLogin);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setGeometry(96, 12, 170, 24);

    auto *lblPw = new QLabel(QStringLiteral("비밀번호"), pnlLogin);
    lblPw->setGeometry(24, 48, 70, 24);
    edtPword = new QLineEdit(pnlLogin);
    edtPword->setObjectName(QStringLiteral("edtPword"));
    edtPword->setGeometry(96, 48, 170, 24);
    edtPword->setEchoMode(QLineEdit::Password);
    // QWidget::setStyle does not take ownership, so the style is parented to the edit and is freed
    // with it.
    auto *star = new StarStyle;
    star->setParent(edtPword);
    edtPword->setStyle(star);

    btnCheck = new QPushButton(QStringLiteral("로그인"), pnlLogin);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnCheck->setGeometry(286, 10, 92, 28);
    btnCancel = new QPushButton(QStringLiteral("닫  기"), pnlLogin);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(286, 46, 92, 28);
    // Enter belongs to the edits, never to a default button.
    for (QPushButton *b : {btnCheck, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Tab runs from the identifier to the password, then to Login, then to Close.
    setTabOrder(edtUser, edtPword);
    setTabOrder(edtPword, btnCheck);
    setTabOrder(btnCheck, btnCancel);

    // The filters see Return and Enter before the edits or the dialog act on them.
    edtUser->installEventFilter(this);
    edtPword->installEventFilter(this);
    connect(btnCheck, &QPushButton::clicked, this, &TfmLogin::BtnCheckClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmLogin::btnCancelClick);

    // Centred on the primary screen's available area, which leaves out the taskbar.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // DM must already exist: FormCreate dereferences it to build the query.
    FormCreate();
}

TfmLogin::~TfmLogin()
{
    if (fmLogin == this)
        fmLogin = nullptr;
}

void TfmLogin::FormCreate()
{
    Query = std::make_unique<db::Query>(DM->conmorvelta);
    // The identifier saved under ZARQ2/ID by the last successful login; empty when none has been
    // saved.
    edtUser->setText(ReadUserSetting(QStringLiteral("ZARQ2"), QStringLiteral("ID"), QString()));
}

void TfmLogin::FormActivate()
{
    // With a remembered identifier, the cursor starts in the password.
    if (!edtUser->text().isEmpty())
        edtPword->setFocus();
    else
        edtUser->setFocus();
}

void TfmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show places the focus again; changeEvent also does so, but only on the first
    // activation.
    FormActivate();
}

void TfmLogin::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only the dialog's first activation places the focus: coming back from a message box must keep
    // the focus where the refusal put it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfmLogin::keyPressEvent(QKeyEvent *event)
{
    // Only Enter is a key of this dialog; Escape would end the program.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key here keeps QDialog::keyPressEvent from rejecting the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter key count.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == edtUser) {
                edtPword->setFocus();
                return true;
            }
            if (watched == edtPword) {
                BtnCheckClick();
                return true;
            }
        }
    }
    // All other keys and events go through the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

void TfmLogin::BtnCheckClick()
{
    // The length is measured with Cp949::byteLength on the trimmed identifier, not counted in
    // characters.
    if (Cp949::byteLength(trimmed(edtUser->text())) < 4) {
        MessageService::instance().warning(QStringLiteral("아이디는 4자 이상입니다."), QStringLiteral("아이디오류"));
        return;
    }
    // After a refusal, the identifier is selected so it can be typed over.
    if (CheckLogin()) {
        done(Yes);
        return;
    }
    MessageService::instance().warning(QStringLiteral("아이디나 비밀번호가 잘못 되었습니다."), QStringLiteral("로그인실패"));
    edtUser->setFocus();
    edtUser->selectAll();
}

bool TfmLogin::CheckLogin()
{
    // The connection is set again each time because a successful login leaves the query on the gym
    // connection.
    Query->setConnection(DM->conmorvelta);
    Query->setSql(QStringLiteral("select s_passwd, s_gname, sid, tel, dbname, bigo from smsdata where s_id = :id"));
    // No account can hold an identifier that code page 949 cannot write: a failed login, not an error.
    if (!Cp949::canEncode(edtUser->text()))
        return false;
    // The lookup binds the untrimmed text, while the length check above used the trimmed text.
    Query->bindValue(QStringLiteral("id"), edtUser->text());
    DataSet account = Query->open();
    if (account.isEmpty())
        return false;
    // Only the first row is read, even if several rows share the identifier.
    account.first();

    // The password is checked before anything else changes: a refused login leaves the gym connection
    // and the main window as they were.
    const QString stored = account[QStringLiteral("s_passwd")].toString();
    // A typed password that cannot be encoded fails. A stored one that cannot be encoded is
    // compared as its UTF-8 bytes.
    const auto typedBytes = Cp949::tryEncode(edtPword->text());
    if (!typedBytes || !sameBytes(*typedBytes, Cp949::tryEncode(stored).value_or(stored.toUtf8())))
        return false;

    // The connection is dropped first so that the new host and database apply when it reconnects.
    DM->ZCon.disconnect();
    DM->ZCon.setHostName(account[QStringLiteral("sid")].toString());
    DM->ZCon.setDatabase(account[QStringLiteral("dbname")].toString());
    DM->ZCon.connect();

    // fmMain must exist here. These are the account's values, which the gym database's own record
    // overrides below where it has one.
    fmMain->FGymName = account[QStringLiteral("s_gname")].toString();
    fmMain->FWebAddress = account[QStringLiteral("sid")].toString();
    fmMain->FTel = account[QStringLiteral("tel")].toString();
    fmMain->FMartialArt = account[QStringLiteral("bigo")].toString();

    // The identifier is remembered only after the password has matched.
    WriteUserSetting(QStringLiteral("ZARQ2"), QStringLiteral("ID"), edtUser->text());

    // The query stays on the gym connection until the next CheckLogin moves it back.
    Query->setConnection(DM->ZCon);
    Query->setSql(QStringLiteral("select name, ename, tel, hp_address from b_tkdinfo where uid ='1' "));
    DataSet info = Query->open();
    // With no row whose uid is '1', the account's values stay and the brand name is left
    // unchanged.
    if (!info.isEmpty()) {
        info.first();
        fmMain->FGymName = info[QStringLiteral("name")].toString();
        fmMain->FWebAddress = info[QStringLiteral("hp_address")].toString();
        fmMain->SetBrandName(info[QStringLiteral("ename")].toString());
    }
    return true;
}

void TfmLogin::btnCancelClick()
{
    // Start-up ends the program on this result.
    done(Cancel);
}
