/*
 * Maps the four axes and two poles to letters and captions through fixed tables, and scores
 * answers against a flat table of eighty weights. Weights are loaded or set first. Score then
 * sums, for each axis, the weight of every item answered on each pole, takes the larger side's
 * letter or the axis's tie letter, and derives a signed score from the gap. Axis, pole and item
 * are 1-based in the lookups, and out-of-range values give an empty character, an empty string or
 * zero.
 */
#include "mbtiscoring.h"
#include "db/connection.h"

namespace {
const char Letters[4][2] = {{'E', 'I'}, {'S', 'N'}, {'T', 'F'}, {'J', 'P'}};
const char16_t *const Captions[4][2] = {{u"외향", u"내향"}, {u"감각", u"직관"}, {u"사고", u"감정"}, {u"판단", u"인식"}};
// Each tie letter is one of E, N, F and P, the letters Score marks with +1, so a tied axis always
// scores 2*0+1 = 1.
const char TieLetters[4] = {'E', 'N', 'F', 'P'};

bool validAxis(int axis)
{
    return axis >= 1 && axis <= MbtiScoring::AxisCount;
}
}

QString MbtiResult::typeCode() const
{
    QString s;
    for (QChar c : letters)
        if (!c.isNull())
            s += c;
    return s;
}

QChar MbtiScoring::letter(int axis, int pole)
{
    if (!validAxis(axis) || pole < 1 || pole > 2)
        return {};
    return QLatin1Char(Letters[axis - 1][pole - 1]);
}

QString MbtiScoring::caption(int axis, int pole)
{
    if (!validAxis(axis) || pole < 1 || pole > 2)
        return {};
    return QString::fromUtf16(Captions[axis - 1][pole - 1]);
}

QChar MbtiScoring::tieLetter(int axis)
{
    return validAxis(axis) ? QLatin1Char(TieLetters[axis - 1]) : QChar();
}

bool MbtiScoring::poleOfLetter(QChar c, int *axis, int *pole)
{
    // A non-ASCII character becomes 0, and the u check below keeps 0 from matching any table
    // entry.
    const char u = char(c.toUpper().unicode() < 128 ? c.toUpper().unicode() : 0);
    for (int a = 0; a < AxisCount; ++a)
        for (int p = 0; p < 2; ++p)
            if (u && Letters[a][p] == u) {
                if (axis)
                    *axis = a + 1;
                if (pole)
                    *pole = p + 1;
                return true;
            }
    return false;
}

MbtiScoring::Answers MbtiScoring::secondPoleAnswers()
{
    Answers a;
    for (auto &axis : a)
        axis.fill(2);
    return a;
}

void MbtiScoring::LoadWeights(db::Connection &connection)
{
    DataSet rows = connection.select(QStringLiteral("select mscore, fscore  from m_questions order by groupno, partno"));
    QVector<int> weights;
    // Only the first selected column is kept. The order by groupno, partno is what lines each
    // weight up with its axis, pole and item.
    for (int r = 0; r < rows.rowCount() && r < WeightCount; ++r)
        weights.append(rows.value(r, 0).toInt());
    SetWeights(weights);
}

void MbtiScoring::SetWeights(const QVector<int> &rows)
{
    m_weights.fill(0);
    for (int k = 0; k < rows.size() && k < WeightCount; ++k)
        m_weights[k] = rows[k];
}

int MbtiScoring::weight(int axis, int pole, int item) const
{
    if (!validAxis(axis) || pole < 1 || pole > 2 || item < 1 || item > ItemCount)
        return 0;
    // Flat index: axis 2, pole 1, item 3 gives 1*20 + 0*10 + 2 = 22, the 23rd row read.
    return m_weights[(axis - 1) * 2 * ItemCount + (pole - 1) * ItemCount + (item - 1)];
}

MbtiResult MbtiScoring::Score(const Answers &answers) const
{
    MbtiResult r;
    for (int a = 1; a <= AxisCount; ++a) {
        auto &sum = r.sums[a - 1];
        for (int p = 1; p <= 2; ++p)
            for (int n = 1; n <= ItemCount; ++n)
                if (answers[a - 1][n - 1] == p)
                    sum[p - 1] += weight(a, p, n);
        // On a tie, max and min stay 0, so only the sign term is left.
        qint64 max = 0, min = 0;
        QChar letter;
        if (sum[0] > sum[1]) {
            letter = MbtiScoring::letter(a, 1);
            max = sum[0];
            min = sum[1];
        } else if (sum[1] > sum[0]) {
            letter = MbtiScoring::letter(a, 2);
            max = sum[1];
            min = sum[0];
        } else {
            letter = tieLetter(a);
        }
        const bool plus = letter == u'E' || letter == u'N' || letter == u'F' || letter == u'P';
        r.letters[a - 1] = letter;
        // Kept as the 32-bit score the sheet prints; computed wide so large weights cannot overflow.
        r.scores[a - 1] = qint32(2 * (max - min) + (plus ? 1 : -1));
    }
    return r;
}
