/*
 * Maps the Windows font names that sheets and screens use to ordered lists of other faces, kept in
 * one table built on first use. install() passes every mapping to QFont's substitution list and
 * acts only on its first call, and substitutes() looks up a single name in the same table.
 */
#include "reportfonts.h"
#include <QFont>
#include <QHash>

namespace {
// A function-local static, so the lists and the hash are built once and shared by both public
// functions. Several names share one list, whose faces are tried in order.
const QHash<QString, QStringList> &table()
{
    static const QStringList gothic{"NanumGothic", "NanumBarunGothic"};
    static const QStringList coding{"NanumGothicCoding", "NanumGothic"};
    static const QStringList myeongjo{"NanumMyeongjo", "NanumGothic"};
    static const QStringList round{"NanumSquareRound", "NanumGothic"};
    static const QStringList latin{"NanumBarunGothic", "NanumGothic", "DejaVu Sans"};
    static const QHash<QString, QStringList> t{
        {"굴림", gothic},        {"Gulim", gothic},
        {"굴림체", coding},      {"GulimChe", coding},
        {"돋움", gothic},        {"Dotum", gothic},
        {"돋움체", coding},      {"DotumChe", coding},
        {"바탕", myeongjo},      {"Batang", myeongjo},
        {"바탕체", myeongjo},    {"BatangChe", myeongjo},
        {"궁서", myeongjo},      {"Gungsuh", myeongjo},
        {"맑은 고딕", latin},    {"Malgun Gothic", latin},
        // Rounded display face, like the hand-lettered one the sheets were drawn with.
        {"휴먼모음T", round},
        {"휴먼옛체", myeongjo},
        // NanumSquare claims Hanja but draws them empty (木 in "목(木)체질" vanished), so a gothic face.
        {"휴먼엑스포", gothic},
        {"MS Sans Serif", latin}, {"Microsoft Sans Serif", latin},
        {"Tahoma", latin},        {"Arial", latin},
        {"Verdana", latin},       {"MS Shell Dlg", latin}, {"MS Shell Dlg 2", latin},
    };
    return t;
}
}

void ReportFonts::install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto &t = table();
    for (auto it = t.begin(); it != t.end(); ++it)
        QFont::insertSubstitutions(it.key(), it.value());
}

QStringList ReportFonts::substitutes(const QString &family)
{
    // QHash::value gives an empty list for a name the table does not map.
    return table().value(family);
}
