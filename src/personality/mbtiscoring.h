#pragma once
#include <QChar>
#include <QString>
#include <QVector>
#include <array>

namespace db {
class Connection;
}

// Result of one scoring: per axis the letter, the preference score and the two pole sums.
struct MbtiResult
{
    std::array<QChar, 4> letters{};
    std::array<qint32, 4> scores{};
    std::array<std::array<qint64, 2>, 4> sums{}; // [axis][pole]

    QString typeCode() const;
};

// The scoring of the personality questionnaire: four axes of ten two-choice items, each choice adding
// its weight to its pole's sum. The weights come from the central m_questions table; they are kept
// apart from the screen so the rule can be run against any database.
class MbtiScoring
{
public:
    static constexpr int AxisCount = 4;
    static constexpr int ItemCount = 10;
    static constexpr int WeightCount = AxisCount * 2 * ItemCount; // 80

    // Letters and option captions; axis 1..4, pole 1 (E S T J) or 2 (I N F P).
    static QChar letter(int axis, int pole);
    static QString caption(int axis, int pole);
    // The letter an axis takes when both sums are equal.
    static QChar tieLetter(int axis);
    // Axis (1..4) and pole (1, 2) of a letter in either case; false for any other character.
    static bool poleOfLetter(QChar letter, int *axis, int *pole);

    // The pole (1 or 2) chosen for each item: answers[axis - 1][item - 1].
    using Answers = std::array<std::array<int, ItemCount>, AxisCount>;
    // Every item on its second pole, as a fresh questionnaire starts.
    static Answers secondPoleAnswers();

    // Reads the weights from the connection's m_questions. Row k (from 1) is axis (k-1)/20+1,
    // pole ((k-1)/10)%2+1, item (k-1)%10+1; rows after the 80th are ignored, missing ones weigh 0.
    // A failing statement throws db::DbError.
    void LoadWeights(db::Connection &connection);
    // The same from weights in the order read.
    void SetWeights(const QVector<int> &rows);
    int weight(int axis, int pole, int item) const;

    MbtiResult Score(const Answers &answers) const;

private:
    std::array<int, WeightCount> m_weights{};
};
