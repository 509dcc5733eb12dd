/*
 * Checks MbtiScoring, which turns four axes of answers into a type code and four scores using one
 * weight per stored statement. Weights come either from a list through SetWeights or from
 * m_questions through LoadWeights, and in both cases the 80 rows map in (groupno, partno, no)
 * order. Answers is indexed [axis - 1][item] with 1 or 2 for the chosen pole. The expected sums
 * show that pole 1 adds the part 1 weight of that item and pole 2 adds the part 2 weight.
 */
#include "centraldb.h"
#include "db/dberror.h"
#include "mbtiscoring.h"
#include <QtTest>

using Answers = MbtiScoring::Answers;
Q_DECLARE_METATYPE(Answers)

namespace {
int one(int)
{
    return 1;
}
int itself(int k)
{
    return k;
}
// The first `first` items of an axis on the first pole, the rest on the second.
void split(Answers &a, int axis, int first)
{
    // For example, first = 3 puts items 0 to 2 on pole 1 and all later items on pole 2.
    for (int n = 0; n < MbtiScoring::ItemCount; ++n)
        a[axis - 1][n] = n < first ? 1 : 2;
}
Answers allFirst()
{
    Answers a;
    for (int axis = 1; axis <= 4; ++axis)
        split(a, axis, 10);
    return a;
}
QVector<qint32> scoresOf(const MbtiResult &r)
{
    // Copied into a vector so QCOMPARE can print both sides.
    return {r.scores[0], r.scores[1], r.scores[2], r.scores[3]};
}
}

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void rowToPosition()
    {
        QVector<int> rows;
        for (int k = 1; k <= 80; ++k)
            rows << k;
        MbtiScoring s;
        s.SetWeights(rows);
        // Row k sits at ((g - 1) × 20 + (p - 1) × 10 + n). For example, (3,2,7) gives 40 + 10 + 7
        // = 57. Positions outside the 80 give 0.
        QCOMPARE(s.weight(1, 1, 1), 1);
        QCOMPARE(s.weight(1, 1, 10), 10);
        QCOMPARE(s.weight(1, 2, 1), 11);
        QCOMPARE(s.weight(2, 1, 1), 21);
        QCOMPARE(s.weight(3, 2, 7), 57);
        QCOMPARE(s.weight(4, 2, 10), 80);
        QCOMPARE(s.weight(0, 1, 1), 0);
        QCOMPARE(s.weight(4, 2, 11), 0);
    }

    void letters()
    {
        QCOMPARE(MbtiScoring::letter(1, 1), QChar('E'));
        QCOMPARE(MbtiScoring::letter(4, 2), QChar('P'));
        QCOMPARE(MbtiScoring::caption(2, 2), QString("직관"));
        QCOMPARE(MbtiScoring::caption(3, 1), QString("사고"));
        int axis = 0, pole = 0;
        // A lower-case letter is accepted here and maps to its axis and pole.
        QVERIFY(MbtiScoring::poleOfLetter('f', &axis, &pole));
        QCOMPARE(axis, 3);
        QCOMPARE(pole, 2);
        QVERIFY(!MbtiScoring::poleOfLetter('X', &axis, &pole));
        QVERIFY(!MbtiScoring::poleOfLetter(QChar(u'외'), &axis, &pole));
    }

    void score_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVector<qint32>>("scores");

        QTest::newRow("as reset") << MbtiScoring::secondPoleAnswers() << "INFP" << QVector<qint32>{19, 21, 21, 21};
        QTest::newRow("all first poles") << allFirst() << "ESTJ" << QVector<qint32>{21, 19, 19, 19}; // E counts +1 like N, F, P

        Answers tie1 = MbtiScoring::secondPoleAnswers();
        split(tie1, 1, 5);
        QTest::newRow("tie on axis 1 gives E") << tie1 << "ENFP" << QVector<qint32>{1, 21, 21, 21};

        Answers ties = allFirst();
        for (int axis = 1; axis <= 4; ++axis)
            split(ties, axis, 5);
        // A tie counts as a win for E, N, F and P, each with margin 0 and a score of 1.
        QTest::newRow("ties everywhere") << ties << "ENFP" << QVector<qint32>{1, 1, 1, 1};

        Answers close = MbtiScoring::secondPoleAnswers();
        split(close, 1, 6); // E 6 : I 4
        split(close, 2, 4); // S 4 : N 6
        split(close, 3, 7); // T 7 : F 3
        split(close, 4, 3); // J 3 : P 7
        // E wins 6 to 4 (2 × 2 + 1 = 5), N wins 6 to 4 (5), T wins 7 to 3 (2 × 4 - 1 = 7), and P
        // wins 7 to 3 (2 × 4 + 1 = 9).
        QTest::newRow("narrow wins") << close << "ENTP" << QVector<qint32>{5, 5, 7, 9};
    }
    void score()
    {
        QFETCH(Answers, answers);
        QFETCH(QString, type);
        QFETCH(QVector<qint32>, scores);
        MbtiScoring s;
        s.SetWeights(QVector<int>(80, 1));
        const MbtiResult r = s.Score(answers);
        QCOMPARE(r.typeCode(), type);
        QCOMPARE(scoresOf(r), scores);
    }

    void noWeightsIsATieEverywhere()
    {
        MbtiScoring s;
        // Without weights every sum is 0, so even all-first answers tie on every axis.
        const MbtiResult r = s.Score(allFirst());
        QCOMPARE(r.typeCode(), QString("ENFP"));
        QCOMPARE(scoresOf(r), (QVector<qint32>{1, 1, 1, 1}));
    }

    // From the server: all weights 1 as the questionnaire is reset.
    void fromDatabase()
    {
        CentralDatabase central;
        central.insertWeights(80, one);
        MbtiScoring s;
        s.LoadWeights(central.connection());
        const MbtiResult r = s.Score(MbtiScoring::secondPoleAnswers());
        QCOMPARE(r.typeCode(), QString("INFP"));
        QCOMPARE(scoresOf(r), (QVector<qint32>{19, 21, 21, 21}));
        // sums[axis - 1][pole - 1]: for all second-pole answers with weight 1, axis 1 holds 0
        // against 10.
        QCOMPARE(r.sums[0][0], 0);
        QCOMPARE(r.sums[0][1], 10);
    }

    // Rows come back in (groupno, partno) order and item order, whatever order they were written in.
    void databaseOrder()
    {
        CentralDatabase central;
        // The rows are written from 80 down to 1, each weighing its own row number.
        for (int k = 80; k >= 1; --k) {
            const int i = k - 1;
            central.exec(QStringLiteral("insert into m_questions (groupno, partno, no, mscore) values (%1,%2,%3,%4)")
                             .arg(i / 20 + 1).arg((i / 10) % 2 + 1).arg(i % 10 + 1).arg(k));
        }
        MbtiScoring s;
        s.LoadWeights(central.connection());
        for (int k = 1; k <= 80; ++k) {
            const int i = k - 1;
            QCOMPARE(s.weight(i / 20 + 1, (i / 10) % 2 + 1, i % 10 + 1), k);
        }
        // Items 1-3 on the first pole: 1+2+3 against 14+...+20 on axis 1.
        Answers a = MbtiScoring::secondPoleAnswers();
        split(a, 1, 3);
        const MbtiResult r = s.Score(a);
        QCOMPARE(r.sums[0][0], 6);
        QCOMPARE(r.sums[0][1], 14 + 15 + 16 + 17 + 18 + 19 + 20);
        QCOMPARE(r.letters[0], QChar('I'));
        // The margin is 119 - 6 = 113 to I, so 2 × 113 - 1 = 225.
        QCOMPARE(r.scores[0], 2 * (119 - 6) - 1);
    }

    void fewerRows()
    {
        // 15 rows: axis 1 first pole complete, second pole items 1-5; everything else weighs 0.
        CentralDatabase central;
        central.insertWeights(15, one);
        MbtiScoring s;
        s.LoadWeights(central.connection());
        QCOMPARE(s.weight(1, 2, 5), 1);
        QCOMPARE(s.weight(1, 2, 6), 0);
        QCOMPARE(s.weight(2, 1, 1), 0);
        MbtiResult r = s.Score(MbtiScoring::secondPoleAnswers());
        QCOMPARE(r.typeCode(), QString("INFP"));
        QCOMPARE(scoresOf(r), (QVector<qint32>{9, 1, 1, 1}));
        r = s.Score(allFirst());
        QCOMPARE(r.typeCode(), QString("ENFP"));
        // The ten part 1 weights give E with 2 × 10 + 1 = 21.
        QCOMPARE(scoresOf(r), (QVector<qint32>{21, 1, 1, 1}));
    }

    void moreRows()
    {
        // Rows 81-100 land on a fifth group, after the 80 that count; their weight must not show.
        CentralDatabase central;
        // With weight 1000, any of the rows past 80 that counted would move the scores far from 19
        // and 21.
        central.insertWeights(100, [](int k) { return k > 80 ? 1000 : 1; });
        QCOMPARE(central.connection().select("select count(*) from m_questions").value(0, 0).toInt(), 100);
        MbtiScoring s;
        s.LoadWeights(central.connection());
        const MbtiResult r = s.Score(MbtiScoring::secondPoleAnswers());
        QCOMPARE(r.typeCode(), QString("INFP"));
        QCOMPARE(scoresOf(r), (QVector<qint32>{19, 21, 21, 21}));
    }

    void reloadReplacesWeights()
    {
        CentralDatabase central;
        central.insertWeights(80, itself);
        MbtiScoring s;
        s.LoadWeights(central.connection());
        central.exec("delete from m_questions where groupno > 1");
        // The second load must replace every weight, so rows gone from the table fall back to 0
        // rather than keep their old values.
        s.LoadWeights(central.connection());
        QCOMPARE(s.weight(1, 2, 10), 20);
        QCOMPARE(s.weight(2, 1, 1), 0);
    }

    void missingTableThrows()
    {
        CentralDatabase central;
        central.exec("drop table m_questions");
        MbtiScoring s;
        // A query failure surfaces as db::DbError from LoadWeights.
        QVERIFY_THROWS_EXCEPTION(db::DbError, s.LoadWeights(central.connection()));
    }
};

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
