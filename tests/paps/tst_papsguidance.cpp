#include "messageservice.h"
#include "papsfixture.h"
#include "papsguidance.h"
#include "uitestmain.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

// The guidance panel of the fitness screen on the real server: the templates and the day's messages of
// the class range or of the grid's current member.
class TestPapsGuidance : public QObject
{
    Q_OBJECT
    std::unique_ptr<RecordingMessageService> messages;
    const QDateTime now{QDate(2026, 12, 16), QTime(10, 0)};
    const QDate today{2026, 12, 16};

    std::unique_ptr<PapsFixture> gym()
    {
        auto fx = std::make_unique<PapsFixture>();
        fx->member("a1", QStringLiteral("가가"), QStringLiteral("Class 1"));
        fx->member("b2", QStringLiteral("나나"), QStringLiteral("Class 2"));
        fx->member("c3", QStringLiteral("다다"), QStringLiteral("Class 3"), QStringLiteral("명예"));
        fx->member("d4", QStringLiteral("라라"), QStringLiteral("Class 4"));
        fx->member("x1", QStringLiteral("마마"), QStringLiteral("Class 1"), QStringLiteral("휴관"));
        fx->record("a1", QDate(2026, 12, 5));
        return fx;
    }

    std::unique_ptr<TfmGrowthPAPS> screen()
    {
        auto s = std::make_unique<TfmGrowthPAPS>();
        s->setNow(now);
        s->SetMeasureDate(QDate(2026, 12, 5));
        return s;
    }

    // uid -> "chk|comment" of today's rows; a second row of a member shows as a second entry.
    QMultiMap<QString, QString> rowsOfToday(PapsFixture &fx)
    {
        QMultiMap<QString, QString> out;
        const DataSet d = fx.rows("select uid, chk, comment from bodymsghis where regdate = :d", {{"d", today}});
        for (int r = 0; r < d.rowCount(); ++r)
            out.insert(d.value(r, 0).toString(), d.value(r, 1).toString() + "|" + d.value(r, 2).toString());
        return out;
    }

    QString markInGrid(TfmGrowthPAPS &s, const QString &uid)
    {
        return s.qryDateBodyList.value(gridRow(s, uid), PapsStatements::FieldMark).toString();
    }

private slots:
    void init() { messages = std::make_unique<RecordingMessageService>(); }
    void cleanup() { messages.reset(); }

    // "전체" and its "해제" on the class range; the grid's marks follow after the re-read.
    void wholeRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("uids");
        QTest::newRow("전체 ~ 전체: every active member") << 0 << 0 << QStringList{"a1", "b2", "c3", "d4"};
        QTest::newRow("초등1 ~ 초등3") << 2 << 4 << QStringList{"a1", "b2", "c3"};
    }
    void wholeRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, uids);
        auto fx = gym();
        auto s = screen();
        s->cbClass->setCurrentIndex(from);
        s->cbClass1->setCurrentIndex(to);
        s->pnlGuidance->Memo->setPlainText(QStringLiteral("줄넘기를 매일 10분씩 해 주세요."));
        s->pnlGuidance->BitBtn5->click();
        auto rows = rowsOfToday(*fx);
        QCOMPARE(rows.keys(), uids);
        for (const QString &uid : uids) {
            QCOMPARE(rows.value(uid), QStringLiteral("전체|줄넘기를 매일 10분씩 해 주세요."));
            QCOMPARE(markInGrid(*s, uid), QStringLiteral("전체"));
        }
        QCOMPARE(fx->count("select count(*) from bodymsghis where moddate = :d", {{"d", today}}), uids.size());

        // "해제" beside it: the rows stay with an empty mark and message; pressed twice, still one row.
        s->pnlGuidance->dxButton11->click();
        s->pnlGuidance->dxButton11->click();
        rows = rowsOfToday(*fx);
        QCOMPARE(rows.keys(), uids);
        for (const QString &uid : uids) {
            QCOMPARE(rows.value(uid), QStringLiteral("|"));
            QCOMPARE(markInGrid(*s, uid), QString());
        }
        QVERIFY(messages->entries.isEmpty());
    }

    // "해제" gives a member without a row of today one with an empty mark; an empty text with "전체"
    // stores the mark with an empty message.
    void clearingAndEmptyText()
    {
        auto fx = gym();
        auto s = screen();
        s->cbClass->setCurrentIndex(5); // Class 4
        s->pnlGuidance->dxButton11->click();
        QCOMPARE(rowsOfToday(*fx), (QMultiMap<QString, QString>{{"d4", "|"}}));
        s->pnlGuidance->Memo->clear();
        s->pnlGuidance->BitBtn5->click();
        QCOMPARE(rowsOfToday(*fx), (QMultiMap<QString, QString>{{"d4", QStringLiteral("전체|")}}));
        // A class range out of order finds nobody: nothing stored.
        s->cbClass->setCurrentIndex(3);
        s->cbClass1->setCurrentIndex(2);
        s->pnlGuidance->Memo->setPlainText("x");
        s->pnlGuidance->BitBtn5->click();
        QCOMPARE(rowsOfToday(*fx).size(), 1);
    }

    // "개별" on the grid's current member: stored, and the mark shows at once; the row is posted, which
    // writes it like any other post of the grid.
    void singleMember()
    {
        auto fx = gym();
        fx->mark("b2", today, QStringLiteral("전체"));
        auto s = screen();
        const int row = gridRow(*s, "b2");
        s->cxGrid1DBTableView1->setCurrentIndex(s->dsDateBodyList->index(row, 6));
        QCOMPARE(s->qryDateBodyList.currentRow(), row);
        s->pnlGuidance->Memo->setPlainText(QStringLiteral("개인 안내"));
        s->pnlGuidance->BitBtn4->click();
        QCOMPARE(rowsOfToday(*fx), (QMultiMap<QString, QString>{{"b2", QStringLiteral("개별|개인 안내")}}));
        QCOMPARE(markInGrid(*s, "b2"), QStringLiteral("개별"));
        QCOMPARE(s->qryDateBodyList.value(row, PapsStatements::FieldChange).toString(), QStringLiteral("수정"));
        QVERIFY(!s->qryDateBodyList.isEditing());
        QCOMPARE(fx->count("select count(*) from DatebodyList where uid = 'b2' and setdate = '2026-12-05'"), 1);

        s->pnlGuidance->dxButton12->click();
        QCOMPARE(rowsOfToday(*fx), (QMultiMap<QString, QString>{{"b2", "|"}}));
        QCOMPARE(markInGrid(*s, "b2"), QString());
    }

    // With no row in the grid, "개별" says whom it misses and stores nothing.
    void singleMemberWithoutRows()
    {
        PapsFixture fx;
        auto s = screen();
        s->pnlGuidance->BitBtn4->click();
        QCOMPARE(fx.count("select count(*) from bodymsghis"), 0);
        QCOMPARE(messages->last().kind, RecordingMessageService::Kind::Information);
    }

    // A failing write (a text code page 949 cannot hold): the warning, then the default error box; the
    // members after it are not written and nothing is half stored.
    void failingWrite()
    {
        auto fx = gym();
        auto s = screen();
        s->pnlGuidance->Memo->setPlainText(QStringLiteral("잘했어요 \U0001F600"));
        s->pnlGuidance->BitBtn5->click();
        QCOMPARE(messages->entries.size(), 2);
        QCOMPARE(messages->entries[0].kind, RecordingMessageService::Kind::Warning);
        QCOMPARE(messages->entries[0].text, QStringLiteral("안내문 설정에 실패하였습니다."));
        QCOMPARE(messages->entries[0].title, QStringLiteral("설정실패"));
        QCOMPARE(messages->entries[1].kind, RecordingMessageService::Kind::Error);
        QCOMPARE(fx->count("select count(*) from bodymsghis"), 0);
    }

    // The fitness screen's templates follow the same rules as the growth screen's: a template whose text
    // cannot be read (the table held elsewhere, DbTimeout lowered) is said and leaves nothing to change;
    // one changed elsewhere after it was read gets nothing written.
    void templateReadFailsOrChangedElsewhere()
    {
        auto fx = gym();
        fx->con().execute("insert into bodymsg (subject, comment) values ('유연성', '스트레칭을 해 주세요.')");
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
        auto s = screen();
        PapsGuidance &g = *s->pnlGuidance;
        QCOMPARE(g.GridMsg->rowCount(), 1);
        auto holder = TestDb::connect(fx->env->gym().name());
        holder->execute("lock tables bodymsg write");
        g.GridMsg->setCurrentCell(0, 1);
        g.GridMsgClick();
        holder->execute("unlock tables");
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->last().text.contains(QStringLiteral("중단")), qPrintable(messages->last().text));
        QVERIFY(g.Memo->toPlainText().isEmpty());
        g.BitBtn2->click();
        QCOMPARE(messages->last().text, QStringLiteral("수정할 안내문을 목록에서 고르십시오."));
        QCOMPARE(fx->count("select count(*) from bodymsg where comment = '스트레칭을 해 주세요.'"), 1);

        messages->clear();
        g.GridMsgClick();
        QCOMPARE(g.Memo->toPlainText(), QStringLiteral("스트레칭을 해 주세요."));
        holder->execute("update bodymsg set comment = '줄넘기'");
        g.Memo->setPlainText(QStringLiteral("매일 스트레칭"));
        g.BitBtn2->click();
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("다른 곳에서 이 안내문이 바뀌어")), qPrintable(messages->last().text));
        QCOMPARE(fx->count("select count(*) from bodymsg where comment = '줄넘기'"), 1);
        QCOMPARE(g.Memo->toPlainText(), QStringLiteral("매일 스트레칭"));
    }

    // Templates: add (a duplicate subject refused), pick, change, delete.
    void templates()
    {
        auto fx = gym();
        auto s = screen();
        PapsGuidance &g = *s->pnlGuidance;
        QCOMPARE(g.GridMsg->rowCount(), 0);
        g.edtSubject->setText(QStringLiteral("유연성"));
        g.Memo->setPlainText(QStringLiteral("스트레칭을 해 주세요."));
        g.BitBtn1->click();
        QCOMPARE(g.GridMsg->rowCount(), 1);
        QCOMPARE(g.GridMsg->item(0, 1)->text(), QStringLiteral("유연성"));
        QCOMPARE(g.edtSubject->text(), QStringLiteral("유연성"));
        QCOMPARE(fx->count("select count(*) from bodymsg where regdate = '2026-12-16 10:00:00'"), 1);
        g.BitBtn1->click();
        QCOMPARE(messages->last().title, QStringLiteral("제목중복"));
        QCOMPARE(g.GridMsg->rowCount(), 1);

        g.edtSubject->setText(QStringLiteral("심폐지구력"));
        g.Memo->setPlainText(QStringLiteral("줄넘기"));
        g.BitBtn1->click();
        QCOMPARE(g.GridMsg->rowCount(), 2);

        g.edtSubject->clear();
        g.Memo->clear();
        g.GridMsg->setCurrentCell(0, 1);
        g.GridMsgClick();
        QCOMPARE(g.edtSubject->text(), QStringLiteral("유연성"));
        QCOMPARE(g.Memo->toPlainText(), QStringLiteral("스트레칭을 해 주세요."));

        g.Memo->setPlainText(QStringLiteral("매일 스트레칭"));
        g.BitBtn2->click();
        QCOMPARE(fx->count("select count(*) from bodymsg where subject = '유연성' and comment = '매일 스트레칭' "
                           "and moddate = '2026-12-16 10:00:00'"), 1);

        g.GridMsg->setCurrentCell(0, 1);
        g.BitBtn3->click();
        QCOMPARE(g.GridMsg->rowCount(), 1);
        QCOMPARE(g.GridMsg->item(0, 1)->text(), QStringLiteral("심폐지구력"));
        QVERIFY(g.edtSubject->text().isEmpty());
        QVERIFY(g.Memo->toPlainText().isEmpty());
        QCOMPARE(fx->count("select count(*) from bodymsg"), 1);

        // A new screen lists the templates at once.
        auto other = screen();
        QCOMPARE(other->pnlGuidance->GridMsg->rowCount(), 1);
        // The card layout hides the panel.
        other->UseCardLayout();
        QVERIFY(other->Panel9->isHidden());
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsGuidance)
#include "tst_papsguidance.moc"
