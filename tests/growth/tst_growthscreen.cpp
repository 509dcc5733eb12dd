/*
 * Drives TfmGrowth on a fresh GrowthFixture database whose averages and standard weights are
 * simple formulas, so each expected label, grid cell and chart point can be worked out by hand.
 * init builds the fixture and a RecordingMessageService for every test, whose entries the tests
 * read in place of message boxes, and empties the static receive buffer shared by all screens.
 * screen() makes each screen with its clock at 09:00 today; entryPanelForKim and startedOnPty
 * build common starting states and return null after a failed check, which callers must QVERIFY.
 * The tests act through the screen's public widgets and slots and check its widgets, chart specs
 * and DatebodyList rows.
 */
#include "growthfixture.h"
#include "testdb.h"
#include "messageservice.h"
#include "ptypair.h"
#include "radiogroup.h"
#include "scaleframeassembler.h"
#include "tfmgrowth.h"
#include "tfmmain.h"
#include "tfrmcomset.h"
#include "typedate.h"
#include "uitestmain.h"
#include <QCategoryAxis>
#include <QChartView>
#include "dateinput.h"
#include <QDir>
#include <QKeyEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

// The growth screen on a fresh gym database: header, history, charts, entry, change and delete,
// templates, settings and the scale through a real pty.
class TestGrowthScreen : public QObject
{
    Q_OBJECT
    std::unique_ptr<GrowthFixture> fx;
    std::unique_ptr<RecordingMessageService> messages;
    // Taken once when the test object is built; every expected date and axis bound is counted from
    // it.
    const QDate today = QDate::currentDate();

    std::unique_ptr<TfmGrowth> screen()
    {
        auto s = std::make_unique<TfmGrowth>();
        // Before half past ten a measurement of 30 days ago is still 0 whole months old.
        s->setNow(QDateTime(today, QTime(9, 0)));
        s->resize(1100, 760);
        return s;
    }
    static QString cell(TfmGrowth &s, int row, int col)
    {
        // A missing item reads as an empty string, so empty history columns compare equal to
        // QString().
        QTableWidgetItem *it = s.GridHistory->item(row, col);
        return it ? it->text() : QString();
    }
    static QList<ChartPoint> points(TfmGrowth &s, const char *series)
    {
        // Series1 and Series2 belong to the height chart and the rest to the weight chart.
        // chartPoints shows Series1 as heights, Series2 as average heights, Series3 as weights and
        // Series4 as standard weights.
        ChartSpec &spec = QByteArray(series) == "Series1" || QByteArray(series) == "Series2" ? s.Chart1Spec : s.Chart2Spec;
        return spec.seriesNamed(QLatin1String(series)).points;
    }

    // kim01 on a shown, active screen, the entry panel opened by its button; null after a failed check.
    std::unique_ptr<TfmGrowth> entryPanelForKim()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto s = screen();
        s->show();
        // The window is made active and waited for, since the focus checks on the entry panel need
        // an active window.
        QApplication::setActiveWindow(s.get());
        if (!QTest::qWaitForWindowActive(s.get())) {
            // QVERIFY cannot be used in a function that returns a value, so the failure is
            // recorded with qFail and null is returned for the caller's QVERIFY.
            QTest::qFail("the screen did not become active", __FILE__, __LINE__);
            return nullptr;
        }
        s->SetUid("kim01");
        s->btnInsert->click();
        return s;
    }

    // A screen showing kim01 whose port is started on one end of the pty pair; null after a failed check.
    std::unique_ptr<TfmGrowth> startedOnPty(PtyPair &pty)
    {
        QString why;
        if (!pty.start(&why)) {
            QTest::qFail(qPrintable(why), __FILE__, __LINE__);
            return nullptr;
        }
        // The port setting is written before the screen exists, because the screen reads it only
        // at creation.
        fx->writeConfig("[Com]\ncport=" + pty.first.toUtf8() + "\n");
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto s = screen();
        s->SetUid("kim01");
        s->btnStart->click();
        // A started port shows no message, disables Start and enables Stop; anything else is
        // reported with the last message's text.
        if (!messages->entries.isEmpty() || s->btnStart->isEnabled() || !s->btnStop->isEnabled()) {
            QTest::qFail(qPrintable(QStringLiteral("the port did not start: ") + messages->last().text), __FILE__,
                         __LINE__);
            return nullptr;
        }
        return s;
    }

private slots:
    void init()
    {
        fx = std::make_unique<GrowthFixture>();
        messages = std::make_unique<RecordingMessageService>();
        // The buffer is static and outlives screens, so a partial frame left by an earlier test
        // would otherwise join the next frame.
        TfmGrowth::ReceiveBuffer().clear();
    }
    void cleanup()
    {
        messages.reset();
        fx.reset();
    }

    void memberWithoutMeasurements()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4);
        auto s = screen();
        s->SetUid("kim01");
        QCOMPARE(s->lblUid->text(), QStringLiteral("kim01"));
        QCOMPARE(s->lbluName->text(), QStringLiteral("김민수"));
        QCOMPARE(s->lblGender->text(), QStringLiteral("남"));
        QCOMPARE(s->lblBirthDay->text(), today.addYears(-10).addMonths(-4).toString("yyyy-MM-dd"));
        // A boy aged 10 years 4 months; the age label counts whole years and months.
        QCOMPARE(s->lblage->text(), QStringLiteral("10년 4개월"));
        QCOMPARE(s->lblAHeight->text(), QStringLiteral("152.0")); // 150 + 4 months * 0.5
        // With no measurement, the latest height, weight, standard weight and fat rate all show
        // zero.
        QCOMPARE(s->lblHeight->text(), QStringLiteral("0"));
        QCOMPARE(s->lblWeight->text(), QStringLiteral("0"));
        QCOMPARE(s->lblAWeight->text(), QStringLiteral("0"));
        QCOMPARE(s->lblFatRate->text(), QStringLiteral("0.0"));
        // Columns 1 to 6 hold measurements and rows 0 to 2 hold date, height and weight; all are
        // empty here, while column 0 keeps its captions.
        for (int c = 1; c <= 6; ++c)
            for (int r = 0; r < 3; ++r)
                QVERIFY(cell(*s, r, c).isEmpty());
        QCOMPARE(cell(*s, 0, 0), QStringLiteral("측정일"));
        QCOMPARE(cell(*s, 1, 0), QStringLiteral("신  장"));
        QCOMPARE(cell(*s, 2, 0), QStringLiteral("체  중"));
        for (const char *n : {"Series1", "Series2", "Series3", "Series4"})
            QVERIFY(points(*s, n).isEmpty());
    }

    void headerOfLatestMeasurement()
    {
        fx->member("lee02", QStringLiteral("이서연"), QStringLiteral("여"), 9);
        fx->body("lee02", today.addDays(-40), 130.2, 27.5);
        fx->body("lee02", today.addDays(-3), 131.5, 28.8);
        auto s = screen();
        s->SetUid("lee02");
        // The header takes the newer of the two measurements, from 3 days ago.
        QCOMPARE(s->lblHeight->text(), QStringLiteral("131.5"));
        QCOMPARE(s->lblWeight->text(), QStringLiteral("28.8"));
        QCOMPARE(s->lblAWeight->text(), QStringLiteral("24.8")); // (131 - 100) * 0.8
        // The fat rate is weight over standard weight in percent: 28.8 / 24.8 * 100 = 116.13,
        // shown as 116.1.
        QCOMPARE(s->lblFatRate->text(), QStringLiteral("116.1"));
        // A girl of 9 years and 0 months: 99 + 5 * 9 = 144, with no months to add.
        QCOMPARE(s->lblAHeight->text(), QStringLiteral("144.0"));
    }

    // Today's point, at the end of the twelve months shown, keeps its marker and value label inside
    // the chart: the axis reaches past today.
    void todaysValueInsideTheChart()
    {
        fx->member("park", QStringLiteral("박지호"), QStringLiteral("남"), 9);
        // Thirteen monthly measurements, today's included, span the twelve months shown.
        for (int m = 0; m <= 12; ++m)
            fx->body("park", today.addMonths(-m), 132 - m * 0.4, 29 - m * 0.2);
        auto s = screen();
        s->SetUid("park");
        s->show();
        for (QChartView *view : {s->Chart1, s->Chart2}) {
            auto *x = qobject_cast<QCategoryAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
            QVERIFY(x);
            // The bound is strictly greater, so today's marker and label are not cut at the edge.
            QVERIFY(x->max() > ChartSeries::dateToX(today));
            QVERIFY(x->min() < ChartSeries::dateToX(today.addMonths(-12)));
        }
        // With ZARQ2_GRAB_DIR set, the screen is saved as an image for viewing; no check depends
        // on it.
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            s->grab().save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("growthscreen.png"));
    }

    // Six newest, the oldest of them in column 1; a member with fewer leaves the rest empty.
    void historyColumns()
    {
        fx->member("six", QStringLiteral("가나다"), QStringLiteral("남"), 8);
        // Eight monthly measurements from 2020-01-01 with heights 120 + i. The six newest run from
        // 2020-03-01 (i = 2, 122) to 2020-08-01 (i = 7, 127 cm and 25 + 3.5 = 28.5 kg).
        for (int i = 0; i < 8; ++i)
            fx->body("six", QDate(2020, 1, 1).addMonths(i), 120 + i, 25 + i * 0.5);
        fx->member("three", QStringLiteral("라마바"), QStringLiteral("여"), 8);
        fx->body("three", QDate(2021, 3, 5), 121.3, 24);
        // Inserted out of date order; the columns must still run 2021-01-09, 2021-03-05,
        // 2021-05-07.
        fx->body("three", QDate(2021, 1, 9), 120.5, 23.5);
        fx->body("three", QDate(2021, 5, 7), 122, 24.25);
        auto s = screen();
        s->SetUid("six");
        QCOMPARE(cell(*s, 0, 1), QStringLiteral("20-03-01"));
        // Whole values show without decimals while 24.25 keeps both digits, so cells are not
        // formatted to a fixed number of places.
        QCOMPARE(cell(*s, 1, 1), QStringLiteral("122"));
        QCOMPARE(cell(*s, 0, 6), QStringLiteral("20-08-01"));
        QCOMPARE(cell(*s, 1, 6), QStringLiteral("127"));
        QCOMPARE(cell(*s, 2, 6), QStringLiteral("28.5"));

        // Switching members redraws every column, so the three columns left over from "six" must
        // be emptied.
        s->SetUid("three");
        QCOMPARE(cell(*s, 0, 1), QStringLiteral("21-01-09"));
        QCOMPARE(cell(*s, 1, 1), QStringLiteral("120.5"));
        QCOMPARE(cell(*s, 0, 2), QStringLiteral("21-03-05"));
        QCOMPARE(cell(*s, 0, 3), QStringLiteral("21-05-07"));
        QCOMPARE(cell(*s, 2, 3), QStringLiteral("24.25"));
        for (int c = 4; c <= 6; ++c)
            for (int r = 0; r < 3; ++r)
                QVERIFY2(cell(*s, r, c).isEmpty(), qPrintable(QString("row %1 col %2").arg(r).arg(c)));
    }

    void monthsWindow()
    {
        auto s = screen();
        QCOMPARE(s->rgMonths->itemIndex(), 2); // "12개월" at start
        QVERIFY(!s->edtMonths->isEnabled());
        // By default the axis runs from twelve months before today to today.
        QCOMPARE(s->Chart1Spec.xAxis.min, ChartSeries::dateToX(today.addMonths(-12)));
        QCOMPARE(s->Chart1Spec.xAxis.max, ChartSeries::dateToX(today));

        s->rgMonths->button(3)->click();
        QVERIFY(s->edtMonths->isEnabled());
        // A fractional month count is truncated, so 2.9 gives 2, and both charts follow.
        s->edtMonths->setValue(2.9);
        QCOMPARE(s->ChartMonths(), 2);
        QCOMPARE(s->Chart1Spec.xAxis.min, ChartSeries::dateToX(today.addMonths(-2)));
        QCOMPARE(s->Chart2Spec.xAxis.min, ChartSeries::dateToX(today.addMonths(-2)));

        // Button 0 means 3 months and disables the box again; button 1 means 6.
        s->rgMonths->button(0)->click();
        QVERIFY(!s->edtMonths->isEnabled());
        QCOMPARE(s->Chart1Spec.xAxis.min, ChartSeries::dateToX(today.addMonths(-3)));
        s->rgMonths->button(1)->click();
        QCOMPARE(s->ChartMonths(), 6);
        // With no button chosen, the window falls back to 3 months.
        s->rgMonths->setItemIndex(-1);
        QCOMPARE(s->ChartMonths(), 3);
    }

    // Typing into the months box as a user does, key by key into whatever has the focus: the box keeps
    // the focus, takes the whole number, and no key lands in the template subject.
    void typingTheMonths_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("months");
        QTest::newRow("15") << "15" << 15.0 << 15;
        QTest::newRow("2.9") << "2.9" << 2.9 << 2;
        QTest::newRow("120") << "120" << 120.0 << 120;
    }
    void typingTheMonths()
    {
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(int, months);
        auto s = screen();
        s->show();
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        s->rgMonths->button(3)->click();
        QTest::mouseClick(s->edtMonths, Qt::LeftButton);
        s->edtMonths->setFocus();
        s->edtMonths->selectAll();
        QVERIFY(s->edtMonths->hasFocus());
        // Each key goes to whatever widget has the focus at that moment, so a focus jump after the
        // first key would send the rest elsewhere, for instance into edtSubject.
        for (QChar c : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QVERIFY(s->edtMonths->hasFocus());
        QCOMPARE(s->edtMonths->value(), value);
        // The box value is truncated to whole months: "2.9" gives 2, and "120" shows that three
        // digits are taken.
        QCOMPARE(s->ChartMonths(), months);
        QCOMPARE(s->Chart1Spec.xAxis.min, ChartSeries::dateToX(today.addMonths(-months)));
        // An empty edtSubject proves no key landed there.
        QCOMPARE(s->edtSubject->text(), QString());
    }

    // In a window 1024 pixels wide (the member list beside it) the height chart's caption shows whole,
    // and so does every choice of the months window beside it and every column of the history.
    void fitsAWindow1024PixelsWide()
    {
        // The work panel of such a window, which the screen is fitted into as the form host does.
        QWidget panel;
        // A 695 by 700 panel, which the screen fills as a child.
        panel.resize(1024 - 321 - 8, 700);
        auto s = screen();
        s->setParent(&panel);
        s->setGeometry(panel.rect());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR");
        if (!grab.isEmpty())
            panel.grab().save(grab + QStringLiteral("/growth-1024.png"));
        for (const char *name : {"Panel8Caption", "Panel7Caption"}) {
            auto *caption = s->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(caption);
            // Each caption must be at least as wide as its text in its own font, so no part of it
            // is cut off.
            QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(caption->text()).arg(caption->width())
                                    .arg(caption->fontMetrics().horizontalAdvance(caption->text()))));
        }
        QCOMPARE(s->findChild<QLabel *>("Panel8Caption")->text(), QStringLiteral("  성장 그래프 (신장)"));
        // Every months choice keeps at least the width of its size hint.
        for (QAbstractButton *b : s->rgMonths->findChildren<QRadioButton *>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QTableWidget *g = s->GridHistory;
        // Column 6 must end inside the viewport, the grid and the insert button must not overlap,
        // and the button must stay within the screen.
        QVERIFY(g->columnViewportPosition(6) + g->columnWidth(6) <= g->viewport()->width());
        QVERIFY(g->geometry().right() < s->btnInsert->geometry().left());
        QVERIFY(s->btnInsert->geometry().right() <= s->width());
        s->setParent(nullptr);
    }

    void chartPoints()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4);
        const QDate d200 = today.addDays(-200), d30 = today.addDays(-30), tomorrow = today.addDays(1);
        fx->body("kim01", d200, 148.0, 40.0);
        fx->body("kim01", d30, 150.5, 42.0);
        fx->body("kim01", tomorrow, 151.0, 43.0); // after today: header and history only
        auto s = screen();
        s->SetUid("kim01");
        // The header shows tomorrow's 151, and the history puts that date in column 3 after the
        // two past dates.
        QCOMPARE(s->lblHeight->text(), QStringLiteral("151"));
        QCOMPARE(cell(*s, 0, 3), tomorrow.toString("yy-MM-dd"));

        const auto h = points(*s, "Series1");
        // Only the two measurements up to today become chart points.
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0].x, ChartSeries::dateToX(d200));
        QCOMPARE(h[0].y, 148.0);
        QCOMPARE(h[1].y, 150.5);
        // 200 days are 6 whole months (6.57), 30 days before 10:30 are none.
        const auto a = points(*s, "Series2");
        QCOMPARE(a.size(), 2);
        // The average height at each measurement: 152 minus 0.5 for every whole month the
        // measurement lies before now.
        QCOMPARE(a[0].y, 152.0 - 6 * 0.5);
        QCOMPARE(a[1].y, 152.0);
        const auto w = points(*s, "Series3");
        QCOMPARE(w.size(), 2);
        QCOMPARE(w[1].y, 42.0);
        const auto st = points(*s, "Series4");
        QCOMPARE(st.size(), 2);
        QCOMPARE(st[0].y, 43.2); // height 148 of a boy
        // 150.5 cm counts as 150, and (150 - 100) * 0.9 = 45.0, so the standard weight is looked
        // up by whole centimetres, as 131.5 used 131 above.
        QCOMPARE(st[1].y, 45.0);
    }

    // An increment that is no finite number is no increment: the screen takes the default 0.5.
    void notFiniteIncrementTakesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("havg");
        QTest::newRow("nan") << QByteArray("nan");
        QTest::newRow("inf") << QByteArray("inf");
        QTest::newRow("-inf") << QByteArray("-inf");
    }
    void notFiniteIncrementTakesTheDefault()
    {
        QFETCH(QByteArray, havg);
        // Written before the screen is made, since the increment is read at creation.
        fx->writeConfig("[Data]\nHAVG=" + havg + "\n");
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4);
        fx->body("kim01", today.addDays(-200), 148.0, 40.0);
        auto s = screen();
        // A non-finite value is replaced at creation, so FHAVG is already 0.5 before any member is
        // chosen.
        QCOMPARE(s->FHAVG, 0.5);
        s->SetUid("kim01");
        // With the default: 150 + 4 months * 0.5 = 152.0.
        QCOMPARE(s->lblAHeight->text(), QStringLiteral("152.0"));
        QCOMPARE(points(*s, "Series2")[0].y, 152.0 - 6 * 0.5);
    }

    // The increment and the port are read once, when the screen is created.
    void settingsReadAtCreation()
    {
        fx->writeConfig("[Com]\ncport=3\n[Data]\nHAVG=0.7\n");
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4);
        fx->body("kim01", today.addDays(-200), 148.0, 40.0);
        auto s = screen();
#ifndef Q_OS_WIN
        // The setting 3 becomes /dev/ttyS2 here, as the comparison records.
        QCOMPARE(s->FPortName, QStringLiteral("/dev/ttyS2"));
#endif
        s->SetUid("kim01");
        // With 0.7 a month: 150 + 4 * 0.7 = 152.8, and the point at 200 days is 152.8 - 6 * 0.7 =
        // 148.6.
        QCOMPARE(s->lblAHeight->text(), QStringLiteral("152.8"));
        QCOMPARE(points(*s, "Series2")[0].y, 152.8 - 6 * 0.7);

        {
            // The port dialog is opened on the screen and its choice confirmed; then the settings
            // file is overwritten again.
            TfrmComSet com(s.get());
            com.rgCom->button(3)->click();
            com.bStart->click();
        }
        fx->writeConfig("[Com]\ncport=4\n[Data]\nHAVG=0.1\n");
        // Clearing the member and choosing it again redraws the header, which must still use 0.7
        // and not 0.1.
        s->SetUid(QString());
        s->SetUid("kim01");
        QCOMPARE(s->lblAHeight->text(), QStringLiteral("152.8"));
#ifndef Q_OS_WIN
        QCOMPARE(s->FPortName, QStringLiteral("/dev/ttyS2"));
        // Only a new screen sees the file's port 4, as /dev/ttyS3.
        QCOMPARE(screen()->FPortName, QStringLiteral("/dev/ttyS3"));
#endif
    }

    void manualEntryAndSameDayReplaces()
    {
        auto s = entryPanelForKim();
        QVERIFY(s);
        QVERIFY(s->pnlAdd->isVisible());
        // The entry panel opens at (200, 100) with today's date and a zero height.
        QCOMPARE(s->pnlAdd->pos(), QPoint(200, 100));
        QCOMPARE(s->deAdd->date(), today);
        QCOMPARE(s->edtAHeight->value(), 0.0);
        s->deAdd->setDate(today.addDays(-1));
        // Enter walks from the date to the height and the weight and then stores.
        QTest::keyClick(s->deAdd, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->edtAHeight);
        QTest::keyClicks(s->edtAHeight, "141.5");
        QTest::keyClick(s->edtAHeight, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->edtAWeight);
        QTest::keyClicks(s->edtAWeight, "35.2");
        QTest::keyClick(s->edtAWeight, Qt::Key_Return);
        // After the weight's Enter, the panel closes, the measurement is stored and column 1 shows
        // it.
        QVERIFY(!s->pnlAdd->isVisible());
        QCOMPARE(cell(*s, 1, 1), QStringLiteral("141.5"));

        // A second entry for the same date replaces the stored row instead of adding another.
        s->btnInsert->click();
        s->deAdd->setDate(today.addDays(-1));
        s->edtAHeight->setValue(142);
        s->edtAWeight->setValue(35.6);
        s->btnSave->click();
        const DataSet rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 1).toDouble(), 142.0);
        QCOMPARE(rows.value(0, 2).toDouble(), 35.6);
        QCOMPARE(cell(*s, 1, 1), QStringLiteral("142"));
        // Column 2 stays empty, so the grid shows one measurement, not two.
        QVERIFY(cell(*s, 1, 2).isEmpty());
        QCOMPARE(points(*s, "Series1").size(), 1);

        s->btnInsert->click();
        // dxButton4 closes the panel without storing anything.
        s->dxButton4->click();
        QVERIFY(!s->pnlAdd->isVisible());
        QCOMPARE(fx->bodies("kim01").rowCount(), 1);
    }

    // Nothing is written under an empty identifier.
    void storeWithoutMemberIsRefused()
    {
        auto s = screen();
        s->btnInsert->click();
        s->edtAHeight->setValue(150);
        s->edtAWeight->setValue(40);
        // With no member chosen, the save is refused with a warning.
        s->btnSave->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        // The screen is never shown, so the panel's visibility is checked against the screen with
        // isVisibleTo.
        QVERIFY(s->pnlAdd->isVisibleTo(s.get()));

        // A scale reading without a member sets the status line instead of showing a box.
        // bodies(QString()) counts rows under the empty uid, and there must be none.
        s->SaveDeviceReading("ID,150.0,40.0,X,0");
        QVERIFY(!s->lblStatus->text().isEmpty());
        QCOMPARE(fx->bodies(QString()).rowCount(), 0);
    }

    void changeAndDeleteAColumn()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        fx->body("kim01", QDate(2022, 3, 1), 140.0, 33.0);
        fx->body("kim01", QDate(2022, 6, 1), 141.5, 34.0);
        auto s = screen();
        s->show();
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        s->SetUid("kim01");
        // Row 1 of column 2 is the 2022-06-01 height, the newer of the two measurements.
        s->GridHistory->setCurrentCell(1, 2);
        s->GridHistoryDblClick();
        QVERIFY(s->pnlMod->isVisible());
        QCOMPARE(s->pnlMod->parentWidget(), s.get());
        // The change panel is a child of the screen and is placed over column 2, relative to
        // Panel2.
        QCOMPARE(s->pnlMod->pos(), QPoint(s->Panel2->geometry().left() + 3 * 102 - 180, 100));
        QCOMPARE(s->edtHeight->value(), 141.5);
        QCOMPARE(s->edtWeight->value(), 34.0);
        // The height box takes the focus; Enter moves to the weight, and Enter there stores the
        // change and closes the panel.
        QCOMPARE(QApplication::focusWidget(), s->edtHeight);
        QTest::keyClick(s->edtHeight, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->edtWeight);
        s->edtWeight->setValue(34.4);
        QTest::keyClick(s->edtWeight, Qt::Key_Return);
        QVERIFY(!s->pnlMod->isVisible());
        DataSet rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 2);
        // Rows come ordered by date, so row 1 is 2022-06-01 with the new weight.
        QCOMPARE(rows.value(1, 2).toDouble(), 34.4);

        // Column 1 is 2022-03-01; deleting it leaves only 2022-06-01, which moves into column 1.
        s->GridHistory->setCurrentCell(0, 1);
        s->GridHistoryDblClick();
        s->btnDel->click(); // no question asked
        rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 0).toDate(), QDate(2022, 6, 1));
        QCOMPARE(cell(*s, 0, 1), QStringLiteral("22-06-01"));
        QVERIFY(cell(*s, 0, 2).isEmpty());
        QVERIFY(!s->pnlMod->isVisible());
    }

    // The case through a real tty: the panel is open on a column, a scale reading of today moves
    // the columns; "삭 제" and "수 정" still act on the date the panel shows.
    void panelKeepsItsDateWhenAReadingArrives_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("삭 제") << true;
        QTest::newRow("수 정") << false;
    }
    void panelKeepsItsDateWhenAReadingArrives()
    {
        QFETCH(bool, remove);
        PtyPair pty;
        QString why;
        QVERIFY2(pty.start(&why), qPrintable(why));
        fx->writeConfig("[Com]\ncport=" + pty.first.toUtf8() + "\n");
        fx->member("kwon", QStringLiteral("권은우"), QStringLiteral("여"), 10);
        const QDate first = today.addMonths(-7);
        // Six monthly measurements from seven months ago fill columns 1 to 6, so column 3 holds
        // first + 2 months with height 141.
        for (int i = 0; i < 6; ++i)
            fx->body("kwon", first.addMonths(i), 140 + i * 0.5, 38 + i * 0.5);
        const QDate shown = first.addMonths(2), next = first.addMonths(3);
        auto s = screen();
        s->show();
        s->SetUid("kwon");
        s->GridHistory->setCurrentCell(0, 3);
        s->GridHistoryDblClick();
        QCOMPARE(cell(*s, 0, 3), shown.toString("yy-MM-dd"));
        s->btnStart->click();
        QFile scale(pty.second);
        QVERIFY(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // One frame between the bytes 0x02 and 0x03, with height 146.0 and weight 41.0, written to
        // the other end of the pty so that it reaches the screen's port.
        scale.write("\x02" "00001,146.0,41.0,X,0\x03");
        // Reading is asynchronous, so the test waits until today's date reaches column 6.
        QTRY_COMPARE(cell(*s, 0, 6), today.toString("yy-MM-dd"));
        // With seven measurements the oldest drops out of view and every column shifts left by
        // one.
        QCOMPARE(cell(*s, 0, 3), next.toString("yy-MM-dd")); // the columns moved

        QVERIFY(s->pnlMod->isVisible());
        // The panel follows its date into column 2, and the current column moves with it.
        QCOMPARE(s->pnlMod->pos(), QPoint(s->Panel2->geometry().left() + 3 * 102 - 180, 100)); // over its date, now column 2
        QCOMPARE(s->GridHistory->currentColumn(), 2);
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            s->grab().save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("growthpanel.png"));
        if (remove) {
            s->btnDel->click();
        } else {
            s->edtHeight->setValue(141.2);
            s->btnMod->click();
        }
        QVERIFY(!s->pnlMod->isVisible());
        const DataSet rows = fx->bodies("kwon");
        QMap<QDate, double> heights;
        for (int r = 0; r < rows.rowCount(); ++r)
            heights[rows.value(r, 0).toDate()] = rows.value(r, 1).toDouble();
        // The action hit the date the panel showed: that date is gone after "삭 제" and holds 141.2
        // after "수 정".
        QCOMPARE(heights.contains(shown), !remove);
        if (!remove)
            QCOMPARE(heights.value(shown), 141.2);
        // 140 + 3 * 0.5 = 141.5 stays as it was.
        QCOMPARE(heights.value(next), 141.5); // the date now in column 3 is untouched
        QCOMPARE(heights.value(today), 146.0);
        // Seven rows after the reading, one fewer after a delete.
        QCOMPARE(heights.size(), remove ? 6 : 7);
        s->btnStop->click();
    }

    // When the history is drawn anew the panel stays only on the same member's unchanged measurement:
    // another member or a changed value closes it, so nothing typed for one lands on the other.
    void panelClosesWhenItsMeasurementIsNoLongerShown_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stays");
        QTest::newRow("another member") << "member" << false;
        QTest::newRow("same member again") << "same" << true;
        QTest::newRow("reading for the date shown") << "reading" << false;
        QTest::newRow("date deleted elsewhere") << "deleted" << false;
    }
    void panelClosesWhenItsMeasurementIsNoLongerShown()
    {
        QFETCH(QString, then);
        QFETCH(bool, stays);
        fx->member("kwon", QStringLiteral("권은우"), QStringLiteral("여"), 10);
        fx->member("kim", QStringLiteral("김민준"), QStringLiteral("남"), 11);
        // kwon has two measurements, d in column 1 and today in column 2. kim has one at d, which
        // every case must leave as it was.
        const QDate d = today.addDays(-30);
        fx->body("kwon", d, 143.1, 41.1);
        fx->body("kwon", today, 143.5, 41.3);
        fx->body("kim", d, 158.7, 51.1);
        auto s = screen();
        s->show();
        s->SetUid("kwon");
        // The "reading" case opens the panel on today's column, which the reading then changes;
        // the other cases open it on d.
        s->GridHistory->setCurrentCell(1, then == "reading" ? 2 : 1);
        s->GridHistoryDblClick();
        QVERIFY(s->pnlMod->isVisible());
        if (then == "member") {
            s->SetUid("kim");
        } else if (then == "same") {
            // Redrawing the same member with unchanged data keeps the panel open.
            s->ShowMemberGrowth();
        } else if (then == "reading") {
            // The frame is fed through the shared buffer and each complete frame is saved; 144
            // replaces today's height.
            for (const QByteArray &f : TfmGrowth::ReceiveBuffer().feed("\x02" "00001,144.0,42.0,X,0\x03"))
                s->SaveDeviceReading(f);
            QCOMPARE(s->lblHeight->text(), QStringLiteral("144"));
        } else {
            // Another connection deletes the date shown, and then the screen redraws.
            fx->env->gym().exec("delete from DatebodyList where uid = 'kwon' and setdate = '" + d.toString("yyyy-MM-dd") + "'");
            s->ShowMemberGrowth();
        }
        QCOMPARE(s->pnlMod->isVisible(), stays);
        if (stays) {
            // Only when the panel stayed is a change stored; it must land on kwon's row for d, the
            // first by date.
            s->edtWeight->setValue(41.6);
            s->btnMod->click();
        }
        const DataSet kim = fx->bodies("kim");
        QCOMPARE(kim.rowCount(), 1);
        QCOMPARE(kim.value(0, 1).toDouble(), 158.7);
        QCOMPARE(kim.value(0, 2).toDouble(), 51.1);
        if (stays)
            QCOMPARE(fx->bodies("kwon").value(0, 2).toDouble(), 41.6);
    }

    // "수 정" on a column without a measurement ends in the default error box; nothing is stored.
    void changeOfEmptyColumn()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto s = screen();
        s->show();
        s->SetUid("kim01");
        // Column 4 holds no measurement.
        s->GridHistory->setCurrentCell(1, 4);
        s->GridHistoryDblClick();
        QVERIFY(s->pnlMod->isVisible());
        // The click is refused with an error, the panel stays open and nothing is stored;
        // dxButton2 then closes the panel.
        QTest::mouseClick(s->btnMod, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(s->pnlMod->isVisible());
        QCOMPARE(fx->bodies("kim01").rowCount(), 0);
        s->dxButton2->click();
        QVERIFY(!s->pnlMod->isVisible());
    }

    void templates()
    {
        auto s = screen();
        QCOMPARE(s->GridMsg->rowCount(), 0);
        s->edtSubject->setText(QStringLiteral("여름방학"));
        s->Memo->setPlainText(QStringLiteral("물을 많이 마시세요."));
        // BitBtn1 adds a template; the grid's column 0 is hidden.
        s->BitBtn1->click();
        QCOMPARE(s->GridMsg->rowCount(), 1);
        QVERIFY(s->GridMsg->isColumnHidden(0));
        QCOMPARE(s->GridMsg->item(0, 1)->text(), QStringLiteral("여름방학"));
        s->BitBtn1->click(); // same subject again
        // Adding the same subject again is refused with the title 제목중복, and no row is added.
        QCOMPARE(messages->last().title, QStringLiteral("제목중복"));
        QCOMPARE(s->GridMsg->rowCount(), 1);

        s->edtSubject->clear();
        s->Memo->clear();
        s->GridMsg->setCurrentCell(0, 1);
        // Choosing the row fills both boxes from the stored template.
        s->GridMsgClick();
        QCOMPARE(s->edtSubject->text(), QStringLiteral("여름방학"));
        QCOMPARE(s->Memo->toPlainText(), QStringLiteral("물을 많이 마시세요."));

        s->edtSubject->setText(QStringLiteral("겨울방학"));
        s->Memo->setPlainText(QStringLiteral("줄넘기를 매일 하세요."));
        // BitBtn2 writes the changed subject and text to the chosen row.
        s->BitBtn2->click();
        QCOMPARE(s->GridMsg->item(0, 1)->text(), QStringLiteral("겨울방학"));

        s->GridMsg->setCurrentCell(0, 1);
        // BitBtn3 deletes the chosen template and clears both boxes.
        s->BitBtn3->click();
        QCOMPARE(s->GridMsg->rowCount(), 0);
        QVERIFY(s->edtSubject->text().isEmpty());
        QVERIFY(s->Memo->toPlainText().isEmpty());
    }

    // A template whose text cannot be read (another session holds the table) is said to have failed
    // ("중단"), and nothing is left that "수 정" could write back over it: the boxes are empty and the
    // stored template stays as it was.
    void templateThatCannotBeRead()
    {
        fx->env->gym().exec("insert into bodymsg (subject, comment) values ('여름방학', '물을 많이 마시세요.')");
        // The program's DbTimeout lowered; it holds from the connection on.
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
        auto s = screen();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QCOMPARE(s->GridMsg->rowCount(), 1);
        s->edtSubject->setText(QStringLiteral("다른 제목"));
        s->Memo->setPlainText(QStringLiteral("전에 쓰던 글"));
        // A second connection locks bodymsg for writing, so reading the template text waits until
        // the 1 second limit ends it.
        auto holder = TestDb::connect(fx->env->gym().name());
        holder->execute("lock tables bodymsg write");
        const QRect cell = s->GridMsg->visualItemRect(s->GridMsg->item(0, 1));
        QTest::mouseClick(s->GridMsg->viewport(), Qt::LeftButton, {}, cell.center());
        // Unlocked only after the click has returned, so the read failed while the lock held.
        holder->execute("unlock tables");
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("안내문을 읽지 못했습니다.")), qPrintable(messages->last().text));
        QVERIFY2(messages->last().text.contains(QStringLiteral("중단")), qPrintable(messages->last().text));
        // The texts typed before the click are cleared, so nothing stale is left for "수 정" to
        // write.
        QVERIFY(s->edtSubject->text().isEmpty());
        QVERIFY(s->Memo->toPlainText().isEmpty());

        messages->clear();
        // With no template read, "수 정" asks for a choice from the list and the stored row stays as
        // it was.
        QTest::mouseClick(s->BitBtn2, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("수정할 안내문을 목록에서 고르십시오."));
        const DataSet stored = fx->env->gym().connection().select("select subject, comment from bodymsg");
        QCOMPARE(stored.row(0), QVector<QVariant>({QStringLiteral("여름방학"), QStringLiteral("물을 많이 마시세요.")}));
    }

    // "수 정" from a window that read the template before another program changed or deleted it writes
    // nothing, says so and reads the template again; the boxes changed here keep their texts, so the next
    // "수 정" writes exactly those. With nothing in between only the changed box is written.
    void staleTemplate_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");        // empty: nothing said
        QTest::addColumn<QStringList>("stored");  // subject, comment right after the click; empty: no row
        QTest::addColumn<QStringList>("shown");   // subject box and memo afterwards
        QTest::addColumn<QStringList>("resaved"); // after a second click; empty: refused
        const QString mine = QStringLiteral("줄넘기를 매일 하세요.");
        QTest::newRow("nothing meanwhile") << "" << "" << QStringList{QStringLiteral("여름방학"), mine}
                                           << QStringList{QStringLiteral("여름방학"), mine}
                                           << QStringList{QStringLiteral("여름방학"), mine};
        QTest::newRow("text changed elsewhere")
            << "update bodymsg set comment = '그늘에서 쉬세요.'" << QStringLiteral("다른 곳에서 이 안내문이 바뀌어")
            << QStringList{QStringLiteral("여름방학"), QStringLiteral("그늘에서 쉬세요.")}
            << QStringList{QStringLiteral("여름방학"), mine} << QStringList{QStringLiteral("여름방학"), mine};
        QTest::newRow("title changed elsewhere")
            << "update bodymsg set subject = '한여름'" << QStringLiteral("다른 곳에서 이 안내문이 바뀌어")
            << QStringList{QStringLiteral("한여름"), QStringLiteral("물을 많이 마시세요.")}
            << QStringList{QStringLiteral("한여름"), mine} << QStringList{QStringLiteral("한여름"), mine};
        QTest::newRow("deleted elsewhere") << "delete from bodymsg" << QStringLiteral("다른 곳에서 이 안내문이 삭제되어")
                                           << QStringList{} << QStringList{QStringLiteral("여름방학"), mine}
                                           << QStringList{};
    }
    void staleTemplate()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, resaved);
        // moddate is set to a past date, so a successful save shows as today's moddate.
        fx->env->gym().exec("insert into bodymsg (subject, comment, moddate) values "
                            "('여름방학', '물을 많이 마시세요.', '2020-01-01')");
        auto s = screen();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        const QRect cell = s->GridMsg->visualItemRect(s->GridMsg->item(0, 1));
        QTest::mouseClick(s->GridMsg->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(s->Memo->toPlainText(), QStringLiteral("물을 많이 마시세요."));
        s->Memo->setPlainText(QStringLiteral("줄넘기를 매일 하세요."));
        // The change by another program falls between the read and "수 정"; it runs on the fixture's
        // own connection.
        if (!meanwhile.isEmpty())
            fx->env->gym().exec(meanwhile);
        auto content = [&] {
            const DataSet r = fx->env->gym().connection().select("select subject, comment from bodymsg");
            // No row gives an empty list, which is what the "deleted elsewhere" row expects.
            return r.isEmpty() ? QStringList() : QStringList{r.value(0, 0).toString(), r.value(0, 1).toString()};
        };
        QTest::mouseClick(s->BitBtn2, Qt::LeftButton);
        if (told.isEmpty()) {
            QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
            // With nothing in between, the save succeeds without a message and stamps moddate with
            // today.
            QCOMPARE(fx->env->gym().connection().select("select moddate from bodymsg").value(0, 0).toDate(), today);
        } else {
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            // A change or delete made elsewhere is reported with a warning that starts with the
            // row's told text.
            QVERIFY2(messages->last().text.startsWith(told), qPrintable(messages->last().text));
        }
        QCOMPARE(content(), stored);
        // The memo changed here keeps its text, while the subject box, untouched here, shows the
        // stored subject, such as 한여름 after the title changed elsewhere.
        QCOMPARE((QStringList{s->edtSubject->text(), s->Memo->toPlainText()}), shown);
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            s->grab().save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("growth-template-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".png"));

        messages->clear();
        // A second click writes exactly the boxes shown, or, after a delete, is refused because no
        // row is chosen.
        QTest::mouseClick(s->BitBtn2, Qt::LeftButton);
        if (resaved.isEmpty()) {
            QCOMPARE(messages->last().text, QStringLiteral("수정할 안내문을 목록에서 고르십시오."));
            QCOMPARE(content(), QStringList());
        } else {
            QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
            QCOMPARE(content(), resaved);
        }
    }

    // A template that cannot be stored is refused with the member card's message; nothing is stored and
    // the typed texts stay.
    void templateThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji in the text") << "emojitest" << QStringLiteral("좋아요😀");
        QTest::newRow("emoji in the subject") << QStringLiteral("웃음😀") << QStringLiteral("좋아요");
    }
    void templateThatCannotBeStored()
    {
        QFETCH(QString, subject);
        QFETCH(QString, text);
        auto s = screen();
        s->edtSubject->setText(subject);
        s->Memo->setPlainText(text);
        // An emoji in either box is refused before anything is stored, and the message quotes the
        // character.
        s->BitBtn1->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QCOMPARE(messages->last().text, QStringLiteral("저장할 수 없는 문자가 있습니다: \"😀\""));
        QCOMPARE(s->GridMsg->rowCount(), 0);
        QCOMPARE(fx->env->gym().connection().select("select count(*) from bodymsg").value(0, 0).toInt(), 0);
        QCOMPARE(s->edtSubject->text(), subject);
        QCOMPARE(s->Memo->toPlainText(), text);

        // A change to such a text is refused the same way and leaves the stored template as it was.
        messages->clear();
        s->edtSubject->setText(QStringLiteral("여름"));
        s->Memo->setPlainText(QStringLiteral("물"));
        // A valid template is stored and chosen, then its boxes get the same texts; "수 정" is
        // refused the same way.
        s->BitBtn1->click();
        s->GridMsg->setCurrentCell(0, 1);
        s->GridMsgClick();
        s->edtSubject->setText(subject);
        s->Memo->setPlainText(text);
        s->BitBtn2->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("저장할 수 없는 문자가 있습니다: \"😀\""));
        const DataSet rows = fx->env->gym().connection().select("select subject, comment from bodymsg");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("여름"));
        QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("물"));
    }

    // The subject box takes what its varchar(100) column holds: 100 characters in our euckr schema, where a
    // Hangul syllable is one character; 100 bytes in a latin1 database of an earlier installation.
    void subjectLimitedToItsColumn_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("notice");
        QTest::newRow("euckr") << "euckr" << 100 << QStringLiteral("제목: 100자까지");
        QTest::newRow("latin1") << "latin1" << 50 << QStringLiteral("제목: 100바이트(한글 50자)까지");
    }
    void subjectLimitedToItsColumn()
    {
        QFETCH(QString, charset);
        QFETCH(int, kept);
        QFETCH(QString, notice);
        // The column's character set is switched for each data row, so the limit must come from
        // the database and not from a fixed number.
        fx->env->gym().exec("alter table bodymsg convert to character set " + charset);
        auto s = screen();
        s->show();
        s->edtSubject->setFocus();
        // The same syllable is sent 101 times as key events carrying text only, one more than the
        // euckr limit, so at least one keystroke is refused in both sets.
        for (int i = 0; i < 101; ++i) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xD55C)));
            QApplication::sendEvent(s->edtSubject, &key);
        }
        // euckr keeps 100 syllables, and latin1 keeps 50, at two bytes each as the notice says.
        QCOMPARE(s->edtSubject->text(), QString(kept, QChar(0xD55C)));
        QVERIFY(!messages->entries.isEmpty());
        // The cut is announced with a message naming the limit.
        QVERIFY2(messages->last().text.startsWith(notice), qPrintable(messages->last().text));
    }

    void guidanceButtonsHandTextAndModeToTheMainWindow()
    {
        // The main window exists before any button is clicked, so each click has a window to hand
        // the text to.
        TfmMain main;
        auto s = screen();
        s->Memo->setPlainText(QStringLiteral("오늘은 스트레칭을 충분히 합니다."));
        const QList<QPair<QPushButton *, int>> buttons = {
            {s->BitBtn5, 0}, {s->dxButton5, 1}, {s->BitBtn4, 2}, {s->dxButton6, 3}};
        // Each of the four buttons hands the memo text and its own mode, 0 to 3, to the main
        // window.
        for (const auto &[button, tag] : buttons) {
            button->click();
            QCOMPARE(main.FMessageText, QStringLiteral("오늘은 스트레칭을 충분히 합니다."));
            QCOMPARE(main.FMessageMode, tag);
        }
        QCOMPARE(s->BitBtn5->text(), QStringLiteral("전체"));
        QCOMPARE(s->BitBtn4->text(), QStringLiteral("개별"));
    }

    void printWithoutTicks()
    {
        auto s = screen();
        // With no member and no data, printing is refused with a notice titled 알림.
        s->btnPrint->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("인쇄할 내용이 없습니다."));
        QCOMPARE(messages->last().title, QStringLiteral("알림"));
    }

    void portThatCannotOpen()
    {
        fx->writeConfig("[Com]\ncport=/dev/zarq2-no-such-port\n");
        auto s = screen();
        // Both buttons start enabled, and after the failed open they stay so; the error is titled
        // 연결실패.
        QVERIFY(s->btnStart->isEnabled() && s->btnStop->isEnabled());
        s->btnStart->click();
        QCOMPARE(messages->last().text, QStringLiteral("장치연결에 실패하였습니다."));
        QCOMPARE(messages->last().title, QStringLiteral("연결실패"));
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(s->btnStart->isEnabled() && s->btnStop->isEnabled());
    }

    // "측정종료" on a port that is not open: nothing to close, no failure; the start button is offered.
    void stopOnAClosedPort()
    {
        auto s = screen();
        // Stopping a port that was never opened shows nothing and leaves Start enabled and Stop
        // disabled.
        s->btnStop->click();
        QVERIFY(messages->entries.isEmpty());
        QVERIFY(s->btnStart->isEnabled());
        QVERIFY(!s->btnStop->isEnabled());
    }

    // The scale's frames through a real tty into DatebodyList, as the demo does with printf.
    void framesFromThePortLandAsTodaysMeasurement()
    {
        PtyPair pty;
        auto s = startedOnPty(pty);
        QVERIFY(s);

        QFile scale(pty.second);
        QVERIFY(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The frame comes in three writes 30 ms apart, so it can arrive in pieces that must be
        // joined; the trailing \r\n after the end byte must not spoil it.
        for (const QByteArray &piece : {QByteArray("\x02" "00001,14"), QByteArray("2.3,36.1,"), QByteArray("X,0\x03\r\n")}) {
            scale.write(piece);
            QTest::qWait(30);
        }
        QTRY_COMPARE(fx->bodies("kim01").rowCount(), 1);
        DataSet rows = fx->bodies("kim01");
        // Stored under today with the frame's height and weight.
        QCOMPARE(rows.value(0, 0).toDate(), today);
        QCOMPARE(rows.value(0, 1).toDouble(), 142.3);
        QCOMPARE(rows.value(0, 2).toDouble(), 36.1);
        QTRY_COMPARE(s->lblHeight->text(), QStringLiteral("142.3"));

        // A bad frame is dropped and reading goes on; the next reading of the day replaces the first.
        scale.write("\x02" "00001,abc,36.1,X,0\x03");
        QTRY_VERIFY(!s->lblStatus->text().isEmpty());
        // The next valid frame replaces the day's row and clears the status line.
        scale.write("\x02" "00001,142.8,36.4,X,1\x03");
        QTRY_COMPARE(s->lblHeight->text(), QStringLiteral("142.8"));
        QTRY_VERIFY(s->lblStatus->text().isEmpty());
        rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 2).toDouble(), 36.4);

        // Stop closes the port, so Start is enabled and Stop disabled.
        s->btnStop->click();
        QVERIFY(s->btnStart->isEnabled());
        QVERIFY(!s->btnStop->isEnabled());
    }

    // The date typed in the entry panel is the date the measurement is stored under; a text that is no
    // date is refused, the focus stays in the box and nothing is stored.
    void typedEntryDate_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("stored"); // invalid: refused
        QTest::newRow("dashes") << "2026-03-05" << QDate(2026, 3, 5);
        QTest::newRow("points") << "2026.03.05" << QDate(2026, 3, 5);
        QTest::newRow("digits") << "20260305" << QDate(2026, 3, 5);
        QTest::newRow("long ago") << "1949-12-31" << QDate(1949, 12, 31);
        QTest::newRow("years ahead") << "2031-01-01" << QDate(2031, 1, 1);
        QTest::newRow("no such day") << "2026-02-30" << QDate();
        QTest::newRow("half a date") << "2026-03" << QDate();
    }
    void typedEntryDate()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, stored);
        auto s = entryPanelForKim();
        QVERIFY(s);
        // The entry panel opens with the focus in the date box.
        QCOMPARE(QApplication::focusWidget(), s->deAdd);
        // typeDate types the text into the box. A text that is no date is refused with a warning,
        // and the box keeps today and the focus.
        typeDate(s->deAdd, keys);
        if (!stored.isValid()) {
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            QCOMPARE(s->deAdd->date(), today);
            QCOMPARE(QApplication::focusWidget(), s->deAdd);
            // The refused text is stored nowhere; the save that follows uses today.
            s->btnSave->click();
            QCOMPARE(fx->bodies("kim01").rowCount(), 1);
            QCOMPARE(fx->bodies("kim01").value(0, 0).toDate(), today);
            return;
        }
        // An accepted date moves the focus to the height box.
        QCOMPARE(QApplication::focusWidget(), s->edtAHeight);
        QTest::keyClicks(s->edtAHeight, "141.5");
        QTest::keyClick(s->edtAHeight, Qt::Key_Return);
        QTest::keyClicks(s->edtAWeight, "35.2");
        QTest::keyClick(s->edtAWeight, Qt::Key_Return);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        const DataSet rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 1);
        // 1949 and 2031 are accepted too, so the box takes dates far from today.
        QCOMPARE(rows.value(0, 0).toDate(), stored);
        QCOMPARE(rows.value(0, 1).toDouble(), 141.5);
    }

    // Readings no child has are dropped like a malformed frame, and the status line says why; the
    // bounds of manual entry themselves are taken.
    // The same with the mouse: "저 장" clicked takes the focus from the date box before its handler runs.
    // A refused date stores nothing (not under the old date either) and is told; a date is stored.
    void entryDateByMouse_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("stored"); // invalid: refused
        QTest::newRow("no such day") << "2025-02-31" << QDate();
        QTest::newRow("half a date") << "2025-02" << QDate();
        QTest::newRow("dashes") << "2025-02-28" << QDate(2025, 2, 28);
        QTest::newRow("digits") << "20250228" << QDate(2025, 2, 28);
    }
    void entryDateByMouse()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, stored);
        fx->body("kim01", today, 120.0, 25.0); // a record of the old date, which a refusal must leave alone
        auto s = entryPanelForKim();
        QVERIFY(s);
        // Ctrl+A selects each box's text, so the typed value replaces it.
        for (auto [box, keys] : {std::pair{s->edtAHeight, "103.3"}, std::pair{s->edtAWeight, "31"}}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, keys);
        }
        s->deAdd->setFocus();
        typeDate(s->deAdd, keys, false);
        // A real mouse click moves the focus off the date box before the save runs.
        QTest::mouseClick(s->btnSave, Qt::LeftButton);
        // A short wait lets the events queued by the click be handled.
        QTest::qWait(20);
        const DataSet rows = fx->bodies("kim01");
        if (!stored.isValid()) {
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            // The warning quotes the text as typed.
            QVERIFY2(messages->last().text.contains(keys), qPrintable(messages->last().text));
            // Today's 120 cm row stays and no row is added; the panel stays open with 103.3 and
            // the focus is back in the date box.
            QCOMPARE(rows.rowCount(), 1);
            QCOMPARE(rows.value(0, 0).toDate(), today);
            QCOMPARE(rows.value(0, 1).toDouble(), 120.0);
            QVERIFY(s->pnlAdd->isVisible());
            QCOMPARE(s->edtAHeight->value(), 103.3);
            QCOMPARE(QApplication::focusWidget(), s->deAdd);
            if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
                s->grab().save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("growth-refused-date.png"));
            return;
        }
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // An accepted date adds a row beside today's; row 0 is expected to be the new date, which
        // sorts first.
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, 0).toDate(), stored);
        QCOMPARE(rows.value(0, 1).toDouble(), 103.3);
        QCOMPARE(rows.value(0, 2).toDouble(), 31.0);
    }

    void readingsOutsideManualEntry_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("stored");
        // Each frame goes straight to SaveDeviceReading, where the bounds of manual entry, 0 to
        // 999.9, apply.
        QTest::newRow("below zero") << QByteArray("ID,-5.0,-3.0,X,0") << false;
        QTest::newRow("huge") << QByteArray("ID,1e300,1E308,X,0") << false;
        QTest::newRow("height over") << QByteArray("ID,1000,30,X,0") << false;
        // 999.95 is over 999.9, although it rounds to 999.9 at one decimal.
        QTest::newRow("weight over") << QByteArray("ID,150,999.95,X,0") << false;
        // Exactly 999.9 and 0 are stored.
        QTest::newRow("the bounds") << QByteArray("ID,999.9,0,X,0") << true;
    }
    void readingsOutsideManualEntry()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, stored);
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto s = screen();
        s->SetUid("kim01");
        s->SaveDeviceReading(frame);
        QCOMPARE(fx->bodies("kim01").rowCount(), stored ? 1 : 0);
        // A dropped reading is reported only in the status line, naming the range, and never in a
        // box.
        QCOMPARE(s->lblStatus->text().contains(QStringLiteral("범위(0~999.9)")), !stored);
        QVERIFY(messages->entries.isEmpty());
    }

    // "No member chosen" is about the moment of the reading: it goes once a member is chosen.
    void noMemberStatusGoesWithTheChoice()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto s = screen();
        // A reading with no member chosen only sets the status line.
        s->SaveDeviceReading("ID,140.0,33.0,X,0");
        QCOMPARE(s->lblStatus->text(), QStringLiteral("선택된 회원이 없어 측정값을 저장하지 않았습니다."));
        // Choosing a member clears the status line but does not store the earlier reading.
        s->SetUid("kim01");
        QVERIFY(s->lblStatus->text().isEmpty());
        QCOMPARE(fx->bodies("kim01").rowCount(), 0);
    }

    // The scale's other end goes away: the port is closed with a message, Start is offered again, and
    // nothing more happens on the dead port.
    void deviceGoneClosesThePort()
    {
        PtyPair pty;
        auto s = startedOnPty(pty);
        QVERIFY(s);
        QVERIFY(s->CPort1->isOpen());

        // Stopping the pty pair ends the device side of the port.
        pty.stop();
        QTRY_VERIFY(!s->CPort1->isOpen());
        QVERIFY(s->btnStart->isEnabled());
        QVERIFY(!s->btnStop->isEnabled());
        QCOMPARE(s->lblStatus->text(), QStringLiteral("장치 연결이 끊어졌습니다."));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QCOMPARE(messages->last().text, QStringLiteral("장치 연결이 끊어졌습니다."));
        // After the close, no further error signal and no second message are expected within 200
        // ms.
        QSignalSpy more(s->CPort1, &QSerialPort::errorOccurred);
        QTest::qWait(200);
        QCOMPARE(more.size(), 0);
        QCOMPARE(messages->entries.size(), 1);
    }

    // The buffer outlives the screen: a frame begun before the screen closed ends in the next one.
    void receiveBufferLastsTheRun()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        // Half a frame is fed before any screen exists.
        TfmGrowth::ReceiveBuffer().feed("\x02" "1,150.");
        auto s = screen();
        s->SetUid("kim01");
        // The rest completes that frame, giving a height of 150.5.
        for (const QByteArray &f : TfmGrowth::ReceiveBuffer().feed("5,41.0,X,0\x03"))
            s->SaveDeviceReading(f);
        const DataSet rows = fx->bodies("kim01");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 1).toDouble(), 150.5);
    }

    // A failed read of the averages shows no average and draws no average curve.
    void failedAverageDrawsNoCurve()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        fx->body("kim01", today.addDays(-10), 140.0, 33.0);
        // Without bodyAverage, the read of the averages fails.
        fx->env->gym().exec("drop table bodyAverage");
        auto s = screen();
        s->SetUid("kim01");
        // The average label stays empty and no average points are drawn, while the height series
        // still has its one point.
        QVERIFY(s->lblAHeight->text().isEmpty());
        QVERIFY(points(*s, "Series2").isEmpty());
        QCOMPARE(points(*s, "Series1").size(), 1);
    }
};

ZARQ2_UI_TEST_MAIN(TestGrowthScreen)
#include "tst_growthscreen.moc"
