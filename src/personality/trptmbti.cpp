/*
 * Builds the one-page result sheet from a loaded layout and fills it in two report callbacks. The
 * report-wide callback sets the job name and the gym line. The band callback draws one polar bar
 * per valid type letter and reads the type's five texts from type_indicator. Callers set
 * FTypeCode, the four scores and FBirthDate, set the name through SetMemberCaption, and then call
 * Prepare or Preview; the callbacks read these fields when the report runs.
 */
#include "trptmbti.h"
#include "reportprint.h"
#include "reportformat.h"
#include "db/query.h"
#include "mbtiscoring.h"
#include "personalityresources.h"
#include "tdm.h"
#include <QWidget>
#include <stdexcept>

namespace {
// Indexed [axis-1][pole-1], so it expects axes 1..4 and poles 1..2; the first pole of axis 1 gets
// 135 and the second gets 45.
const int Angles[4][2] = {{135, 45}, {165, 15}, {195, 345}, {225, 315}};
const QColor AxisColors[4] = {QColor(246, 136, 49), QColor(160, 201, 97), QColor(255, 217, 82),
                              QColor(124, 157, 198)};

// Line breaks as the sheet draws them.
QString withBreaks(QString text)
{
    // CRLF is replaced first: replacing lone CR first would turn each CRLF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
}

Trptmbti::Trptmbti(QObject *owner)
    : QObject(owner)
{
    initPersonalityResources();
    setObjectName(QStringLiteral("rptmbti"));
    // A missing or broken layout throws from the constructor, so no half-built sheet object is
    // left behind.
    const ReportLoadResult r = m_report.load(QStringLiteral(":/personality/rptmbti.xml"));
    if (!r.ok())
        throw std::runtime_error(("result sheet layout: " + r.text()).toStdString());
    m_report.setBeforePrint([this](Report &) { QuickRepBeforePrint(); });
    m_report.setBandBeforePrint(QStringLiteral("QRBand1"), [this](Report &, ReportBand &) { QRBand1BeforePrint(); });
}

Trptmbti::~Trptmbti() = default;

bool Trptmbti::LetterAngle(QChar letter, double *angle)
{
    int axis = 0, pole = 0;
    // Lowercase letters are refused here even when they name a pole.
    if (!letter.isUpper() || !MbtiScoring::poleOfLetter(letter, &axis, &pole))
        return false;
    if (angle)
        *angle = Angles[axis - 1][pole - 1];
    return true;
}

void Trptmbti::SetMemberCaption(const QString &Name)
{
    FMemberName = Name;
    ReportObject &name = m_report.object(QStringLiteral("lblName"));
    ReportObject &date = m_report.object(QStringLiteral("lblDate"));
    if (Name.isEmpty()) {
        name.setText(QString());
        date.setText(QString());
        return;
    }
    name.setText(QStringLiteral("이름 : ") + Name);
    // The date label starts 3 units right of the name label's right edge, so it moves with the
    // length of the name.
    date.setLeft(name.left() + name.width() + 3);
    const QString birth = FBirthDate.isValid() ? FBirthDate.toString(QStringLiteral("yyyy.MM.dd")) : QString();
    date.setText(QStringLiteral("(생년월일:") + birth + QStringLiteral(")"));
}

void Trptmbti::QuickRepBeforePrint()
{
    m_report.setJobName(ReportPrint::jobName(QStringLiteral("성격유형검사 결과표"), 1, FMemberName));
    m_report.object(QStringLiteral("lblGymName"))
        .setText(FGym.FGymName + QStringLiteral(" (www.") + ReportFormat::bareWebAddress(FGym.FWebAddress) + QStringLiteral(")"));
}

void Trptmbti::QRBand1BeforePrint()
{
    ChartSpec &chart = m_report.chart(QStringLiteral("Chart1"));
    ChartSeries &series = chart.seriesNamed(QStringLiteral("Series1"));
    // A second run (printing from the preview) must not add the bars twice.
    series.clear();
    const qint32 scores[4] = {FScore1, FScore2, FScore3, FScore4};
    double longest = 0;
    for (int p = 0; p < 4 && p < FTypeCode.size(); ++p) {
        const QChar letter = FTypeCode.at(p);
        // A letter that is neither pole of axis p+1 is skipped, so a misplaced letter or a short
        // code leaves out that bar.
        if (letter != MbtiScoring::letter(p + 1, 1) && letter != MbtiScoring::letter(p + 1, 2))
            continue;
        double angle = 0;
        LetterAngle(letter, &angle);
        // Scores are scaled by 100: a score of 2 gives a bar of radius 200.
        const double radius = double(scores[p]) * 100;
        series.addPolar(angle, radius, AxisColors[p]);
        longest = qMax(longest, radius);
    }
    // The centre stays clear below 50; the longest bar reaches the rim.
    chart.yAxis.automatic = false;
    chart.yAxis.min = 50;
    // With every score 0, longest stays 0 and the axis spans 50 to 100.
    chart.yAxis.max = qMax(longest, 100.0);

    if (ReportObject *type = m_report.findObject(QStringLiteral("lblTypeCode"))) {
        QStringList words;
        for (int p = 0; p < 4 && p < FTypeCode.size(); ++p) {
            int axis = 0, pole = 0;
            // Captions are added only for letters on their own axis, so a code with no such letter
            // gets no bracketed part.
            if (MbtiScoring::poleOfLetter(FTypeCode.at(p), &axis, &pole) && axis == p + 1)
                words << MbtiScoring::caption(axis, pole);
        }
        type->setText(FTypeCode.isEmpty() ? QString()
                                          : QStringLiteral("우리 아이 성격유형  ") + FTypeCode
                                                + (words.isEmpty() ? QString() : QStringLiteral("  (") + words.join(QStringLiteral(" · ")) + QStringLiteral(")")));
    }

    db::Query q(FConnection ? *FConnection : DM->conmorvelta,
                QStringLiteral("select contents0, contents1, contents2, contents3, contents4 from type_indicator where typeCode=:tcode"));
    q.bindValue(QStringLiteral("tcode"), FTypeCode);
    const DataSet rows = q.open();
    QString texts[5];
    // With no row for the type, all five texts stay empty and every text block is cleared.
    if (!rows.isEmpty())
        for (int i = 0; i < 5; ++i)
            texts[i] = rows.value(0, i).toString();
    // The summary is one paragraph: its line breaks become single spaces.
    QString summary = texts[0];
    // CRLF becomes one space before lone LF and CR are handled, so a Windows break does not leave
    // two spaces.
    summary.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    summary.replace(QLatin1Char('\n'), QLatin1Char(' '));
    summary.replace(QLatin1Char('\r'), QLatin1Char(' '));
    m_report.object(QStringLiteral("m1")).setText(summary);
    m_report.object(QStringLiteral("m2")).setText(withBreaks(texts[1]));
    m_report.object(QStringLiteral("m3")).setText(withBreaks(texts[2]));
    m_report.object(QStringLiteral("m4")).setText(withBreaks(texts[3]));
    m_report.object(QStringLiteral("m5")).setText(withBreaks(texts[4]));
}

void Trptmbti::Prepare()
{
    m_report.prepare();
}

int Trptmbti::Preview(QWidget *parent)
{
    // Without a parent, the owner is used when it is a widget; otherwise the preview opens with no
    // parent.
    if (!parent)
        parent = qobject_cast<QWidget *>(this->parent());
    return m_report.showPreview(parent, GymIdentity::printer());
}
