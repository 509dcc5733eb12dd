#include "ptypair.h"
#include "messageservice.h"
#include "papsfixture.h"
#include "scaleframeassembler.h"
#include "uitestmain.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSerialPort>
#include <QSignalSpy>
#include <QToolButton>

// The scale on the serial port, the BMI column and horizontal entry.
class TestPapsScale : public QObject
{
    Q_OBJECT
    std::unique_ptr<PapsFixture> fx;
    std::unique_ptr<RecordingMessageService> messages;

    static constexpr int Height = 5, Weight = 6, Bmi = 7 + 7; // data set fields

    void writeConfig(const QString &port)
    {
        QFile f(fx->env->programDir() + QStringLiteral("/Config.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Com]\r\ncport=" + port.toLocal8Bit() + "\r\n");
    }
    static QVariant cell(const TfmGrowthPAPS &s, int row, int field) { return s.qryDateBodyList.value(row, field); }

private slots:
    void init()
    {
        fx = std::make_unique<PapsFixture>();
        messages = std::make_unique<RecordingMessageService>();
        TfmGrowthPAPS::RowSaveEnabled = true;
        TfmGrowthPAPS::ReceiveBuffer().clear();
        for (int i = 1; i <= 3; ++i)
            fx->member(QStringLiteral("m%1").arg(i), QStringLiteral("회원%1").arg(i), QStringLiteral("Class 1"));
    }
    void cleanup()
    {
        messages.reset();
        fx.reset();
    }

    void bmi_data()
    {
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<double>("bmi");
        QTest::addColumn<QString>("shown");
        QTest::newRow("170 cm, 65 kg") << QVariant(170.0) << QVariant(65.0) << 65.0 / (1.7 * 1.7) << "22.49";
        QTest::newRow("height 0") << QVariant(0.0) << QVariant(65.0) << 0.0 << "0";
        QTest::newRow("height empty") << QVariant() << QVariant(65.0) << 0.0 << "0";
        QTest::newRow("weight empty") << QVariant(170.0) << QVariant() << 0.0 << "0";
    }
    void bmi()
    {
        QFETCH(QVariant, height);
        QFETCH(QVariant, weight);
        QFETCH(double, bmi);
        QFETCH(QString, shown);
        TfmGrowthPAPS s;
        QCOMPARE(s.ItemNames().at(7), QStringLiteral("BMI(신체질량지수)"));
        enter(s, 0, Weight, weight);
        enter(s, 0, Height, height);
        QCOMPARE(cell(s, 0, Bmi).toDouble(), bmi);
        QCOMPARE(s.dsDateBodyList->data(s.dsDateBodyList->index(0, Bmi + 1)).toString(), shown);
        // The stored BMI follows every later change of height or weight.
        enter(s, 0, Height, 160.0);
        enter(s, 0, Weight, 64.0);
        QCOMPARE(cell(s, 0, Bmi).toDouble(), 64.0 / (1.6 * 1.6));
    }

    // Only a name with "BMI" in capitals is a BMI item.
    void onlyCapitalBmiItems()
    {
        fx->con().execute("update bodyItem set MeasureItem = 'bmi' where NO = 8");
        TfmGrowthPAPS s;
        enter(s, 0, Weight, 65.0);
        enter(s, 0, Height, 170.0);
        QVERIFY(!cell(s, 0, Bmi).isValid());
    }

    void horizontalEntry_data()
    {
        QTest::addColumn<bool>("garo");
        QTest::newRow("off: across the row") << false;
        QTest::newRow("on: down the column") << true;
    }
    void horizontalEntry()
    {
        QFETCH(bool, garo);
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.cbGaro->setChecked(garo);
        auto *v = s.cxGrid1DBTableView1;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, Height + 1));
        typeKeys(v, QStringLiteral("150"));
        pressEnter();
        QCOMPARE(cell(s, 0, Height).toDouble(), 150.0);
        const QModelIndex now = v->currentIndex();
        QCOMPARE(now.row(), garo ? 1 : 0);
        QCOMPARE(now.column(), garo ? Height + 1 : Weight + 1);
        // Moving down posts the row, which writes it; across the row it is still being edited.
        QCOMPARE(fx->count("select count(*) from DatebodyList where stature = 150"), garo ? 1 : 0);

        // Enter without an editor moves the same way.
        pressEnter();
        QCOMPARE(v->currentIndex().row(), garo ? 2 : 0);
        QCOMPARE(v->currentIndex().column(), garo ? Height + 1 : Weight + 2);
        if (garo) {
            // At the last row there is nowhere to go.
            pressEnter();
            QCOMPARE(v->currentIndex().row(), 2);
            // A tick is a committed change too: the focus goes down a row.
            v->setCurrentIndex(v->model()->index(0, Height + 1));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
            QVERIFY(s.dsDateBodyList->isChecked(0));
            QCOMPARE(v->currentIndex().row(), 1);
        }
    }

    void deviceButtonsAndAPortThatDoesNotOpen()
    {
        writeConfig(QStringLiteral("/dev/zarq2-no-such-port"));
        TfmGrowthPAPS s;
        QVERIFY(s.btnStart->isEnabled());
        QVERIFY(!s.btnStop->isEnabled());
        s.btnStart->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QCOMPARE(messages->last().text, QStringLiteral("장치연결에 실패하였습니다."));
        QCOMPARE(messages->last().title, QStringLiteral("연결실패"));
        QVERIFY(s.btnStart->isEnabled());
        QVERIFY(!s.btnStop->isEnabled());
    }

    // Readings through a real tty: the configured port of the growth screen, the focused row, frames in
    // pieces and in pairs, a broken frame that leaves the next one alone.
    void readingsThroughAPty()
    {
        PtyPair pty;
        QString why;
        QVERIFY2(pty.start(&why), qPrintable(why));
        writeConfig(pty.first);
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.FPortName, pty.first);
        s.btnStart->click();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QVERIFY(s.Cport->isOpen());
        QVERIFY(!s.btnStart->isEnabled());
        QVERIFY(s.btnStop->isEnabled());

        QFile scale(pty.second);
        QVERIFY(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        auto send = [&](const QByteArray &bytes) {
            scale.write(bytes);
            QTest::qWait(60);
        };
        focusRow(s, 0);
        send("\x02" "ID01,17");
        send("0.0,65");
        send(".0,X,0\x03\r\n");
        QTRY_COMPARE(cell(s, 0, Height).toDouble(), 170.0);
        QCOMPARE(cell(s, 0, Weight).toDouble(), 65.0);
        QCOMPARE(s.dsDateBodyList->data(s.dsDateBodyList->index(0, Bmi + 1)).toString(), QStringLiteral("22.49"));
        QVERIFY(s.qryDateBodyList.isEditing());
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 0);

        // The next member: the reading is written when the focus moves on.
        focusRow(s, 1);
        QCOMPARE(fx->count("select count(*) from DatebodyList where stature = 170 and weight = 65"), 1);
        send("\x02" "ID02,120.5,25.0,X,0\x03\x02" "ID02,121.5,26.0,X,0\x03");
        QTRY_COMPARE(cell(s, 1, Weight).toDouble(), 26.0);
        QCOMPARE(cell(s, 1, Height).toDouble(), 121.5);

        // A broken frame drops only itself; the frame after it in the same delivery still counts.
        focusRow(s, 2);
        send("\x02" "ID03,abc,40.0,X,0\x03\x02" "ID03,150.0,45.0,X,0\x03");
        QTRY_COMPARE(cell(s, 2, Height).toDouble(), 150.0);
        QCOMPARE(cell(s, 2, Weight).toDouble(), 45.0);
        QVERIFY(s.lblStatus->text().isEmpty());
        // A weight that is not a number: the frame is dropped after its height.
        send("\x02" "ID03,151.0,?,X,0\x03");
        QTRY_COMPARE(cell(s, 2, Height).toDouble(), 151.0);
        QCOMPARE(cell(s, 2, Weight).toDouble(), 45.0);
        QVERIFY(!s.lblStatus->text().isEmpty());

        // A frame while the grid shows no rows changes nothing; the next STX starts a new frame.
        s.cbClass->setCurrentIndex(5); // Class 4: nobody
        QCOMPARE(s.qryDateBodyList.rowCount(), 0);
        send("\x02" "ID04,160.0,50.0,X,0\x03");
        s.cbClass->setCurrentIndex(0);
        focusRow(s, 0);
        QVERIFY(!s.qryDateBodyList.isEditing());
        send("\x02" "ID05,130.0,30.0,X,0\x03");
        QTRY_COMPARE(cell(s, 0, Height).toDouble(), 130.0);

        s.btnStop->click();
        QVERIFY(!s.Cport->isOpen());
        QVERIFY(s.btnStart->isEnabled());
        QVERIFY(!s.btnStop->isEnabled());
    }

    // Readings no child has are dropped like a malformed frame (a height already taken from the frame
    // stays, as with an unreadable weight) and the status line says why.
    void readingsOutsideManualEntry_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<bool>("refused");
        QTest::newRow("below zero") << QByteArray("ID,-5.0,-3.0,X,0") << QVariant() << QVariant() << true;
        QTest::newRow("huge") << QByteArray("ID,1e300,1E308,X,0") << QVariant() << QVariant() << true;
        QTest::newRow("weight over") << QByteArray("ID,150,1000,X,0") << QVariant(150.0) << QVariant() << true;
        QTest::newRow("the bounds") << QByteArray("ID,999.9,0,X,0") << QVariant(999.9) << QVariant(0.0) << false;
    }
    void readingsOutsideManualEntry()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QVariant, height);
        QFETCH(QVariant, weight);
        QFETCH(bool, refused);
        TfmGrowthPAPS s;
        focusRow(s, 0);
        QCOMPARE(s.ApplyDeviceReading(frame), !refused);
        QCOMPARE(cell(s, 0, Height), height);
        QCOMPARE(cell(s, 0, Weight), weight);
        QCOMPARE(s.lblStatus->text().contains(QStringLiteral("범위(0~999.9)")), refused);
    }

    // Typed heights and weights follow the same bounds, with a message; the items have none.
    void typedValuesOutsideTheBounds_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("weight below zero") << Weight << "-5" << QVariant() << true;
        QTest::newRow("huge height") << Height << "99999999999" << QVariant() << true;
        QTest::newRow("height at the bound") << Height << "999.9" << QVariant(999.9) << false;
        QTest::newRow("an item below zero") << 7 << "-5" << QVariant(-5.0) << false;
    }
    void typedValuesOutsideTheBounds()
    {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto *v = s.cxGrid1DBTableView1;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, field + 1));
        typeKeys(v, keys);
        pressEnter();
        QCOMPARE(cell(s, 0, field), stored);
        QTRY_COMPARE(messages->entries.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            QVERIFY(messages->last().text.contains(QStringLiteral("범위")));
            QCOMPARE(s.lblStatus->text(), messages->last().text);
        }
    }

    // The scale's other end goes away: the port is closed with a message, Start is offered again, and
    // nothing more happens on the dead port.
    void deviceGoneClosesThePort()
    {
        PtyPair pty;
        QString why;
        QVERIFY2(pty.start(&why), qPrintable(why));
        writeConfig(pty.first);
        TfmGrowthPAPS s;
        s.btnStart->click();
        QVERIFY(s.Cport->isOpen());

        pty.stop();
        QTRY_VERIFY(!s.Cport->isOpen());
        QVERIFY(s.btnStart->isEnabled());
        QVERIFY(!s.btnStop->isEnabled());
        QCOMPARE(s.lblStatus->text(), QStringLiteral("장치 연결이 끊어졌습니다."));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QSignalSpy more(s.Cport, &QSerialPort::errorOccurred);
        QTest::qWait(200);
        QCOMPARE(more.size(), 0);
        QCOMPARE(messages->entries.size(), 1);
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsScale)
#include "tst_papsscale.moc"
