#include "db/query.h"
#include "dietbutton.h"
#include "dietchecklist.h"
#include "messageservice.h"
#include "programdir.h"
#include "reportfonts.h"
#include "reportpreview.h"
#include "scratchcalendar.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmfood.h"
#include "tfmmemberinfo.h"
#include "tmcheckbox.h"
#include "trptfood.h"
#include "uidlist.h"
#include "cp949.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

class TestTfmFood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void activeMembersByInitial();
    void columns_data();
    void columns();
    void groupPictures();
    void ticksSurviveResize();
    void selectAllAndClear();
    void printWithoutTicks();
    void printTicked();
    void wheelScrollsOneLine();
    void newMemberListedAfterTheCard();
    void checkCommand();
    void databaseErrorWhileBuilding();
    void quotedIdentifierPrintsTheTickedMember();
    void resizeKeepsTheBoxes();
    void manyMembers();
    void clickAndKeysTick();
    void boxesLookLikeCheckBoxes_data();
    void boxesLookLikeCheckBoxes();
    void keyboardFocusShowsTheFocusFrame();
    void screenReadersSeeCheckBoxes();
    void screenReadersSeeTicks_data();
    void screenReadersSeeTicks();
    void screenReadersFollowTheFocus();

private:
    void addMember(const QString &uid, const QString &name, const QString &state = "입관");
    void addStandardMembers();
    std::unique_ptr<TfmFood> shown(int width, int height = 614);
    // Shown and the active window, so that its canvas can hold the keyboard focus.
    std::unique_ptr<TfmFood> shownActive(int width);
    QStringList names(const TfmFood &f) const;
    QList<QLabel *> pictures(const TfmFood &f) const;

    std::unique_ptr<TestDb::Environment> m_env;
    std::unique_ptr<ScratchCalendar> m_cal;
};

void TestTfmFood::initTestCase()
{
    ReportFonts::install();
}

void TestTfmFood::init()
{
    m_env = std::make_unique<TestDb::Environment>();
    m_env->connectGym();
    m_cal = std::make_unique<ScratchCalendar>();
    DM->conSaju.setDatabase(m_cal->name());
}

void TestTfmFood::cleanup()
{
    m_cal.reset();
    m_env.reset();
}

void TestTfmFood::addMember(const QString &uid, const QString &name, const QString &state)
{
    db::Query q(m_env->gym().connection(),
                "insert into members (uid, uname, uyear, umonth, uday, KFood, DFood, ubirth, DSubject, sex, bigo) "
                "values (:uid, :uname, 2012, '05', '06', '10', '10', '양', '0', '남', :bigo)");
    q.bindValue("uid", uid).bindValue("uname", name).bindValue("bigo", state);
    q.exec();
}

// Seven names under 가, one under 나, one under 하, and names the checklist leaves out.
void TestTfmFood::addStandardMembers()
{
    addMember("u07", "김하늘");
    addMember("u01", "가람");
    addMember("u03", "강민");
    addMember("u02", "가온");
    addMember("u05", "구름", "복관");
    addMember("u04", "고은", "명예");
    addMember("u06", "김하나");
    addMember("u08", "나래");
    addMember("u09", "하늘");
    addMember("x01", "Alex");
    addMember("x02", "7번");
    addMember("x03", "힝이");
    addMember("x04", "金哲");
    addMember("x05", "나비", "퇴관");
    addMember("x06", "다람", "휴관");
    addMember("x07", "라온", "신규");
    addMember("x08", "마루", "일반신규");
}

std::unique_ptr<TfmFood> TestTfmFood::shown(int width, int height)
{
    auto f = std::make_unique<TfmFood>();
    f->resize(width, height);
    f->show();
    QCoreApplication::processEvents();
    return f;
}

std::unique_ptr<TfmFood> TestTfmFood::shownActive(int width)
{
    auto f = shown(width);
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get()))
        qWarning("the diet screen did not become the active window");
    return f;
}

QStringList TestTfmFood::names(const TfmFood &f) const
{
    QStringList out;
    for (int i = 0; i < f.checkCount(); ++i)
        out << f.checkBox(i)->text();
    return out;
}

QList<QLabel *> TestTfmFood::pictures(const TfmFood &f) const
{
    QList<QLabel *> out;
    for (QLabel *l : f.SBox->widget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (l->size() == QSize(27, 21))
            out << l;
    return out;
}

void TestTfmFood::activeMembersByInitial()
{
    addStandardMembers();
    auto f = shown(793);
    QCOMPARE(names(*f), QStringList({"가람", "가온", "강민", "고은", "구름", "김하나", "김하늘", "나래", "하늘"}));
    QCOMPARE(f->checkBox(0)->FUid, QString("u01"));
    QCOMPARE(f->checkBox(8)->FUid, QString("u09"));
    QCOMPARE(f->checkBox(8)->objectName(), QString("Mcheck8"));
    QCOMPARE(f->checkBox(0)->width(), 140);
    QCOMPARE(f->checkBox(0)->font().family(), QString("돋움체"));
    QCOMPARE(f->checkBox(0)->font().pointSize(), 11);
    // Groups 가, 나, 하: 80 pixels from the last row of the group before.
    QCOMPARE(f->checkBox(0)->pos(), QPoint(30, 50));
    QCOMPARE(f->checkBox(7)->pos(), QPoint(30, 80 + 80));
    QCOMPARE(f->checkBox(8)->pos(), QPoint(30, 160 + 80));
    // The canvas reaches 50 pixels below the last row.
    QVERIFY(f->SBox->widget()->height() >= 240 + 50);
}

void TestTfmFood::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QPoint>("sixth"); // the sixth member of the first group

    QTest::newRow("narrower than a column") << 149 << 1 << QPoint(30, 50 + 5 * 30);
    QTest::newRow("one column exactly") << 150 << 1 << QPoint(30, 50 + 5 * 30);
    QTest::newRow("two columns") << 300 << 2 << QPoint(30 + 150, 50 + 2 * 30);
    QTest::newRow("793 pixels: five") << 793 << 5 << QPoint(30, 50 + 30);
    QTest::newRow("900 pixels: six") << 900 << 6 << QPoint(30 + 5 * 150, 50);
}

void TestTfmFood::columns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    addStandardMembers();
    auto f = shown(width);
    QCOMPARE(f->SBox->width(), width);
    QCOMPARE(f->columns(), columns);
    QTEST(f->checkBox(5)->pos(), "sixth");
    // The fifth stays on the first row as long as there are five columns.
    if (columns >= 5)
        QCOMPARE(f->checkBox(4)->pos(), QPoint(30 + 4 * 150, 50));
    // The last column of a row lies on the canvas, not cut off.
    QVERIFY(f->SBox->widget()->width() > f->checkBox(qMin(columns, 7) - 1)->geometry().right());
}

void TestTfmFood::groupPictures()
{
    addStandardMembers();
    QDir(m_env->programDir()).mkpath("image");
    QVERIFY(QFile::copy(TestDb::sourceDir() + "/resources/diet/image/가.gif", m_env->programDir() + "/image/가.gif"));
    auto f = shown(793);
    const QList<QLabel *> pics = pictures(*f);
    QCOMPARE(pics.size(), 3);
    QCOMPARE(pics[0]->pos(), QPoint(20, 20));
    QVERIFY(!pics[0]->pixmap().isNull());
    QCOMPARE(pics[1]->pos(), QPoint(20, 130));
    QVERIFY(pics[1]->pixmap().isNull()); // 나.gif is not there
    QCOMPARE(pics[2]->pos(), QPoint(20, 210));
}

void TestTfmFood::ticksSurviveResize()
{
    addStandardMembers();
    auto f = shown(793);
    f->checkBox(1)->setChecked(true); // 가온
    f->checkBox(7)->setChecked(true); // 나래
    f->resize(300, 614);
    QCoreApplication::processEvents();
    QCOMPARE(f->columns(), 2);
    QCOMPARE(f->checkCount(), 9);
    QCOMPARE(f->CheckedUidList(), QString("'u02','u08'"));
    QVERIFY(f->checkBox(1)->isChecked());
    QVERIFY(!f->checkBox(0)->isChecked());
    // Nothing of the old build is left behind.
    QCOMPARE(f->checklist()->model()->rowCount(), 9);
    QVERIFY(!f->checkBox(9));
    QCOMPARE(pictures(*f).size(), 3);
    QCOMPARE(f->SBox->widget()->findChildren<QLabel *>().size(), 4); // three pictures and the spacer
}

void TestTfmFood::selectAllAndClear()
{
    addStandardMembers();
    auto f = shown(793);
    QCOMPARE(f->CheckedUidList(), QString());
    f->dxButton2->click();
    QCOMPARE(f->CheckedUidList(), QString("'u01','u02','u03','u04','u05','u06','u07','u08','u09'"));
    f->dxButton3->click();
    QCOMPARE(f->CheckedUidList(), QString());
    QCOMPARE(f->dxButton2->text(), QString("전체선택"));
    QCOMPARE(f->dxButton3->text(), QString("전체해제"));
    QCOMPARE(f->dxButton4->text(), QString("신규"));
    QCOMPARE(f->dxButton1->text(), QString(" 체질에 맞는   식이요법"));
    QCOMPARE(f->windowTitle(), QString("우리아이 체질에 맞는 식이요법"));
    // The captions under the pictures fit their 40-pixel buttons whole.
    for (DietButton *b : {f->dxButton4, f->dxButton2, f->dxButton3}) {
        QCOMPARE(b->width(), 40);
        QVERIFY2(QFontMetrics(b->captionFont()).horizontalAdvance(b->text()) <= b->width() - 2, qPrintable(b->text()));
        QVERIFY(b->captionFont().pixelSize() >= 8);
    }
}

void TestTfmFood::printWithoutTicks()
{
    addStandardMembers();
    RecordingMessageService messages;
    auto f = shown(793);
    f->dxButton1->click();
    QCOMPARE(messages.entries.size(), 1);
    QCOMPARE(int(messages.last().kind), int(MessageService::Kind::Warning));
    QCOMPARE(messages.last().text, QString("인쇄할 관원생을 \r\n먼저 선택하시기 바랍니다."));
    QCOMPARE(messages.last().title, QString("관원생선택"));
}

// Every ticked member gets a page of the diet sheet.
void TestTfmFood::printTicked()
{
    addStandardMembers();
    RecordingMessageService messages;
    auto f = shown(793);
    f->checkBox(8)->setChecked(true); // 하늘
    f->checkBox(2)->setChecked(true); // 강민
    f->checkBox(7)->setChecked(true); // 나래
    int pages = -1;
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
            pages = preview->pageCount();
            preview->reject();
        }
    });
    f->dxButton1->click();
    QCOMPARE(pages, 3);
    QVERIFY(f->findChildren<TrptFood *>().isEmpty()); // the sheet is freed after the preview
    QVERIFY(messages.entries.isEmpty());
}

void TestTfmFood::wheelScrollsOneLine()
{
    for (int i = 0; i < 40; ++i)
        addMember(QString("w%1").arg(i, 2, 10, QChar('0')), QString("가%1").arg(QChar(0xAC00 + i * 28)));
    auto f = shown(149, 300);
    QScrollBar *bar = f->SBox->verticalScrollBar();
    QVERIFY(bar->maximum() > 4 * bar->singleStep());
    QCOMPARE(bar->value(), 0);
    QWidget *viewport = f->SBox->viewport();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
        return e.isAccepted();
    };
    QVERIFY(wheel(-120));
    QCOMPARE(bar->value(), bar->singleStep());
    wheel(-240);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    wheel(120);
    QCOMPARE(bar->value(), 2 * bar->singleStep());
}

// Closing the member card is a change of the data: the list is read again.
void TestTfmFood::newMemberListedAfterTheCard()
{
    addStandardMembers();
    auto f = shown(793);
    f->checkBox(2)->setChecked(true); // 강민
    bool sawCard = false;
    QTimer::singleShot(0, [&] {
        auto *card = qobject_cast<TfmMemberInfo *>(QApplication::activeModalWidget());
        sawCard = card && card->FMode == 0 && card->parent() == f.get();
        addMember("n01", "가나");
        if (card)
            card->reject();
    });
    f->dxButton4->click();
    QVERIFY(sawCard);
    QVERIFY(f->findChildren<TfmMemberInfo *>().isEmpty());
    QCOMPARE(f->checkCount(), 10);
    QCOMPARE(f->checkBox(0)->text(), QString("가나"));
    QCOMPARE(f->CheckedUidList(), QString("'u03'"));
}

void TestTfmFood::checkCommand()
{
    addStandardMembers();
    RecordingMessageService messages;
    auto f = shown(793);
    f->checkBox(3)->setChecked(true);
    f->Button1Click();
    QCOMPARE(messages.entries.size(), 2);
    QCOMPARE(messages.entries[0].text, QString("가온"));
    QCOMPARE(messages.entries[1].text, QString("'u04'"));
}

// A failed read ends in an error; the screen stays usable and the next read fills it again.
void TestTfmFood::databaseErrorWhileBuilding()
{
    addStandardMembers();
    auto f = shown(793);
    m_env->gym().exec("rename table members to members_gone");
    QVERIFY_THROWS_EXCEPTION(std::exception, f->BuildMemberChecklist());
    QCOMPARE(f->checkCount(), 0);
    f->resize(500, 614);
    QCoreApplication::processEvents();
    m_env->gym().exec("rename table members_gone to members");
    f->BuildMemberChecklist();
    QCOMPARE(f->checkCount(), 9);
    QCOMPARE(f->checkBox(5)->pos(), QPoint(30 + 2 * 150, 50 + 30)); // three columns at 500 pixels
}

// With members q'1 (큐원) and q (큐), ticking only 큐원 prints 큐원's sheet.
void TestTfmFood::quotedIdentifierPrintsTheTickedMember()
{
    addMember("q'1", "큐원");
    addMember("q", "큐");
    addMember("a, b", "카 나");
    auto f = shown(793);
    QCOMPARE(f->checkCount(), 3);
    QStringList names;
    for (int i = 0; i < f->checkCount(); ++i) {
        names << f->checkBox(i)->text();
        if (f->checkBox(i)->text() == QStringLiteral("큐원") || f->checkBox(i)->text() == QStringLiteral("카 나"))
            f->checkBox(i)->setChecked(true);
    }
    QCOMPARE(names, QStringList({"카 나", "큐", "큐원"}));
    QCOMPARE(f->CheckedUidList(), QString("'a, b','q''1'"));

    TrptFood sheet;
    sheet.FUidList = f->CheckedUidList();
    sheet.Prepare();
    QCOMPARE(sheet.rptFood.pageCount(), 2);
    const ReportObject *first = sheet.rptFood.pages().at(0).item("lblName");
    const ReportObject *second = sheet.rptFood.pages().at(1).item("lblName");
    QVERIFY(first && second);
    QCOMPARE(first->text, QString("카 나 (남)"));
    QCOMPARE(second->text, QString("큐원 (남)"));
}

// A size change places the same boxes anew: nothing is read or made again.
void TestTfmFood::resizeKeepsTheBoxes()
{
    addStandardMembers();
    auto f = shown(793);
    QSignalSpy rebuilt(f->checklist()->model(), &QAbstractItemModel::modelReset);
    addMember("n01", "가나"); // not listed until the data is read again
    f->resize(300, 614);
    QCoreApplication::processEvents();
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(f->checkCount(), 9);
    QCOMPARE(f->checkBox(0)->text(), QString("가람"));
    QCOMPARE(f->checkBox(5)->pos(), QPoint(30 + 150, 50 + 2 * 30));
    QCOMPARE(f->checkBox(7)->pos(), QPoint(30, 50 + 3 * 30 + 80)); // 나래 below a group of four rows
}

// A large gym: the members are a checkable model (checked by the model tester through a build, ticks,
// 전체선택, 전체해제 and a rebuild); the print takes exactly the ticked members in checklist order.
void TestTfmFood::manyMembers()
{
    QStringList rows;
    for (int i = 0; i < 3000; ++i)
        rows << QString("('m%1', '%2%3', '%4')")
                    .arg(i, 4, 10, QChar('0'))
                    .arg(TfmFood::Bounds.at(i % 14))
                    .arg(i)
                    .arg(i % 5 == 4 ? "퇴관" : "입관");
    m_env->gym().exec("insert into members (uid, uname, bigo) values " + rows.join(','));
    auto f = std::make_unique<TfmFood>();
    QAbstractItemModelTester tester(f->checklist()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f->resize(801, 614);
    f->show();
    QCoreApplication::processEvents();
    QCOMPARE(f->checkCount(), 2400);
    DietChecklistModel *model = f->checklist()->model();
    QCOMPARE(model->rowCount(), 2400);
    QCOMPARE(pictures(*f).size(), 14);
    // In build order, by the stored bytes of the names; every group starts a new row below its picture.
    for (int i = 1; i < f->checkCount(); ++i)
        QVERIFY(Cp949::encode(f->checkBox(i - 1)->text()) < Cp949::encode(f->checkBox(i)->text()));
    QCOMPARE(f->checkBox(2399)->objectName(), QString("Mcheck2399"));
    QCOMPARE(model->index(5).data(DietChecklistModel::UidRole).toString(), f->checkBox(5)->FUid);
    QCOMPARE(model->index(5).data().toString(), f->checkBox(5)->text());
    if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty()) {
        f->checkBox(1)->setChecked(true);
        f->SBox->verticalScrollBar()->setValue(f->checkBox(171)->pos().y() - 60); // where 가 ends and 나 starts
        f->grab().save(grab + QStringLiteral("/diet-many.png"));
        f->checkBox(1)->setChecked(false);
    }

    f->dxButton2->click();
    QCOMPARE(SplitUidList(f->CheckedUidList()).size(), 2400);
    QCOMPARE(model->index(2399).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    f->dxButton3->click();
    QCOMPARE(f->CheckedUidList(), QString());
    for (int i : {2399, 0, 1200})
        QVERIFY(model->setData(model->index(i), Qt::Checked, Qt::CheckStateRole));
    const QString expected = JoinUidList({f->checkBox(0)->FUid, f->checkBox(1200)->FUid, f->checkBox(2399)->FUid});
    QCOMPARE(f->CheckedUidList(), expected);
    TrptFood sheet;
    sheet.FUidList = f->CheckedUidList();
    sheet.Prepare();
    QCOMPARE(sheet.rptFood.pageCount(), 3);
    // The member card's close reads the list again and keeps the ticks.
    QTimer::singleShot(0, [] {
        if (auto *card = qobject_cast<TfmMemberInfo *>(QApplication::activeModalWidget()))
            card->reject();
    });
    f->dxButton4->click();
    QCOMPARE(f->CheckedUidList(), expected);
}

// A click on a box ticks it and a second click unticks it; a click beside the boxes does nothing; the
// arrow keys move between the boxes and the space key ticks the one with focus.
void TestTfmFood::clickAndKeysTick()
{
    addStandardMembers();
    auto f = shown(793);
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    DietChecklist *canvas = f->checklist();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(2)->geometry().center());
    QCOMPARE(f->CheckedUidList(), QString("'u03'"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(2)->geometry().center() + QPoint(0, 15)); // the gap below
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 55)); // left of the first column
    QCOMPARE(f->CheckedUidList(), QString("'u03'"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(2)->geometry().topLeft() + QPoint(2, 2));
    QCOMPARE(f->CheckedUidList(), QString());

    QCOMPARE(canvas->currentBox(), 2);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Space);
    QCOMPARE(f->CheckedUidList(), QString("'u04'"));
    QTest::keyClick(canvas, Qt::Key_Down); // 김하늘, below 고은 in the second row of 가
    QTest::keyClick(canvas, Qt::Key_Down); // 나래, the next group
    QTest::keyClick(canvas, Qt::Key_Space);
    QCOMPARE(f->CheckedUidList(), QString("'u04','u08'"));
    QTest::keyClick(canvas, Qt::Key_Up); // the first column of the last row of 가: 김하나
    QCOMPARE(canvas->currentBox(), 5);
}

void TestTfmFood::boxesLookLikeCheckBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("unticked") << QStringLiteral("가람") << false;
    QTest::newRow("ticked") << QStringLiteral("가람") << true;
    QTest::newRow("longer name, ticked") << QStringLiteral("가나다라마바") << true;
}

// The canvas draws each box as the platform's check box with the member's name would look.
void TestTfmFood::boxesLookLikeCheckBoxes()
{
    QFETCH(QString, name);
    QFETCH(bool, ticked);
    addMember("u01", name);
    auto f = shown(793);
    f->checkBox(0)->setChecked(ticked);
    const QRect r = f->checkBox(0)->geometry();
    const QImage drawn = f->checklist()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);

    QWidget plain;
    plain.setPalette(f->checklist()->palette());
    plain.setAutoFillBackground(true);
    plain.resize(f->checklist()->size());
    QCheckBox box(name, &plain);
    box.setFont(f->checkBox(0)->font());
    box.setGeometry(r);
    box.setChecked(ticked);
    const QImage expected = plain.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn, expected);
}

namespace {
// The boxes (children of the checklist's interface) whose state has the given flag.
template <class Flag>
QList<int> boxesWhere(QAccessibleInterface *list, Flag flag)
{
    QList<int> out;
    for (int i = 0; i < list->childCount(); ++i)
        if (flag(list->child(i)->state()))
            out << i;
    return out;
}

QImage grabbed(QWidget *w, const QRect &r)
{
    return w->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

// Equal but for the smoothing of rounded corners, which depends on where on the widget they lie.
bool sameLook(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 || qAbs(qBlue(p) - qBlue(q)) > 2)
                return false;
        }
    return true;
}
}

// The arrow keys move the focus from box to box and the box with the focus shows the style's focus
// frame, drawn as it is on a platform check box that has the keyboard focus; a click alone shows none.
void TestTfmFood::keyboardFocusShowsTheFocusFrame()
{
    addStandardMembers();
    auto f = shownActive(793);
    DietChecklist *canvas = f->checklist();
    const QRect second = f->checkBox(1)->geometry();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(0)->geometry().center());
    QVERIFY(canvas->hasFocus());
    QCOMPARE(canvas->currentBox(), 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(0)->geometry().center()); // untick again
    const QImage unfocused = grabbed(canvas, second);
    const QImage clicked = grabbed(canvas, f->checkBox(0)->geometry());

    QTest::keyClick(canvas, Qt::Key_Right);
    QCOMPARE(canvas->currentBox(), 1);
    const QImage focused = grabbed(canvas, second);
    QVERIFY(focused != unfocused);
    // The box the focus left shows no frame any more.
    QCOMPARE(grabbed(canvas, f->checkBox(0)->geometry()), clicked);

    // A platform check box of the same look, with the keyboard focus in the same window.
    QWidget plain(f.get());
    plain.setPalette(canvas->palette());
    plain.setAutoFillBackground(true);
    plain.setGeometry(QRect(QPoint(0, 0), second.size()));
    QCheckBox box(f->checkBox(1)->text(), &plain);
    box.setFont(f->checkBox(1)->font());
    box.setGeometry(plain.rect());
    plain.show();
    box.setFocus(Qt::TabFocusReason);
    QVERIFY(box.hasFocus());
    QVERIFY(sameLook(focused, grabbed(&plain, plain.rect())));
    box.clearFocus();
    QVERIFY(sameLook(unfocused, grabbed(&plain, plain.rect())));
    if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty()) {
        canvas->setFocus();
        plain.hide();
        f->grab().save(grab + QStringLiteral("/diet-focus.png"));
    }
}

// Each box is an accessible check box named by the member, with its tick as its state and a toggle
// action; the canvas holds exactly the boxes.
void TestTfmFood::screenReadersSeeCheckBoxes()
{
    addStandardMembers();
    auto f = shown(793);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(f->checklist());
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("인쇄할 관원생"));
    QCOMPARE(list->childCount(), 9);
    f->checkBox(3)->setChecked(true);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *box = list->child(i);
        QVERIFY(box && box->isValid());
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QCOMPARE(box->text(QAccessible::Name), f->checkBox(i)->text());
        QVERIFY(box->state().checkable);
        QCOMPARE(bool(box->state().checked), i == 3);
        QCOMPARE(box->parent(), list);
        QCOMPARE(list->indexOfChild(box), i);
        QCOMPARE(list->child(i), box); // the same interface every time
        const QRect where(f->checklist()->mapToGlobal(f->checkBox(i)->pos()), f->checkBox(i)->geometry().size());
        QCOMPARE(box->rect(), where);
        QCOMPARE(list->childAt(where.center().x(), where.center().y()), box);
    }
    QCOMPARE(list->child(9), nullptr);
    const QPoint gap = f->checklist()->mapToGlobal(QPoint(10, 55));
    QCOMPARE(list->childAt(gap.x(), gap.y()), nullptr);
    QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("가온"));

    // The toggle action ticks and unticks the member.
    QAccessibleActionInterface *action = list->child(1)->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(f->CheckedUidList(), QString("'u02','u04'"));
    QVERIFY(list->child(1)->state().checked);
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(f->CheckedUidList(), QString("'u04'"));

    // Read anew with fewer members: the boxes follow, none names a member that is gone.
    m_env->gym().exec("update members set bigo = '퇴관' where uid in ('u01', 'u02', 'u03')");
    f->BuildMemberChecklist();
    QCOMPARE(list->childCount(), 6);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("고은"));
    QCOMPARE(list->child(6), nullptr);
}

void TestTfmFood::screenReadersSeeTicks_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space key") << "space";
    QTest::newRow("toggle action") << "action";
}

// A tick however made is the checked state of that box alone; "전체선택" and "전체해제" show in every box.
void TestTfmFood::screenReadersSeeTicks()
{
    QFETCH(QString, how);
    addStandardMembers();
    auto f = shownActive(793);
    DietChecklist *canvas = f->checklist();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(canvas);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right); // the focus on the third box
    auto ticked = [&] { return boxesWhere(list, [](const QAccessible::State &s) { return bool(s.checked); }); };
    QCOMPARE(ticked(), QList<int>());
    auto tick = [&] {
        if (how == "mouse")
            QTest::mouseClick(canvas, Qt::LeftButton, {}, f->checkBox(2)->geometry().center());
        else if (how == "space")
            QTest::keyClick(canvas, Qt::Key_Space);
        else
            list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    tick();
    QCOMPARE(f->CheckedUidList(), QString("'u03'"));
    QCOMPARE(ticked(), QList<int>{2});
    tick();
    QCOMPARE(f->CheckedUidList(), QString());
    QCOMPARE(ticked(), QList<int>());

    f->dxButton2->click();
    QCOMPARE(ticked(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    f->dxButton3->click();
    QCOMPARE(ticked(), QList<int>());
}

// The box the arrows move the focus to is the canvas's focused child.
void TestTfmFood::screenReadersFollowTheFocus()
{
    addStandardMembers();
    auto f = shownActive(793);
    DietChecklist *canvas = f->checklist();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(canvas);
    auto focused = [&] { return boxesWhere(list, [](const QAccessible::State &s) { return bool(s.focused); }); };
    f->dxButton2->setFocus();
    QCOMPARE(list->focusChild(), nullptr);
    QCOMPARE(focused(), QList<int>());
    canvas->setFocus(Qt::TabFocusReason);
    QCOMPARE(list->focusChild(), list->child(0));
    QCOMPARE(focused(), QList<int>{0});
    QTest::keyClick(canvas, Qt::Key_Down); // 김하늘, the second row of 가 in five columns
    QCOMPARE(list->focusChild(), list->child(5));
    QCOMPARE(focused(), QList<int>{5});
    QTest::keyClick(canvas, Qt::Key_End);
    QCOMPARE(list->focusChild(), list->child(8));
    QCOMPARE(focused(), QList<int>{8});
    QVERIFY(list->child(8)->state().focusable);
}

ZARQ2_UI_TEST_MAIN(TestTfmFood)
#include "tst_tfmfood.moc"
