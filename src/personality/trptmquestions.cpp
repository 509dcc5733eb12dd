/*
 * Builds the paper questionnaire from a loaded layout in two report callbacks. The report-wide
 * callback fills the gym lines and the logo, and builds Query with one row per printed page. The
 * band callback runs once per row to set the name box and to load that page's statements. With
 * fewer than 4 characters in FUidList the rows are the distinct parts alone; otherwise each ticked
 * member gets every part, so each member's pages come together and in name order.
 */
#include "trptmquestions.h"
#include "reportformat.h"
#include "db/query.h"
#include "programdir.h"
#include "personalityresources.h"
#include "tdm.h"
#include "uidlist.h"
#include <QFileInfo>
#include <QWidget>
#include <stdexcept>

namespace {
// Labels run from Q10 (k 0) to Q49 (k 39).
const int FirstLabel = 10;
const int LabelCount = 40;
const double NameBoxLeft = 528;
const double OffPage = 1000;

// The file (relative to the program's folder) when it is there, else empty: the layout's own stays.
QString existingPicture(const QString &file)
{
    return !file.isEmpty() && QFileInfo(ProgramDir::file(file)).isFile() ? file : QString();
}

QString labelName(int k)
{
    return QStringLiteral("Q%1").arg(k + FirstLabel);
}
}

TrptMQuestions::TrptMQuestions(QObject *owner)
    : QObject(owner)
{
    initPersonalityResources();
    setObjectName(QStringLiteral("rptMQuestions"));
    const ReportLoadResult r = m_report.load(QStringLiteral(":/personality/rptmquestions.xml"));
    if (!r.ok())
        throw std::runtime_error(("questionnaire layout: " + r.text()).toStdString());
    for (int k = 0; k < LabelCount; ++k)
        m_designTexts.insert(labelName(k), m_report.object(labelName(k)).text);
    m_report.setJobName(QStringLiteral("성격유형검사 질문지"));
    m_report.setBeforePrint([this](Report &) { QuickRepBeforePrint(); });
    m_report.setBandBeforePrint(QStringLiteral("QRBand2"), [this](Report &, ReportBand &) { QRBand2BeforePrint(); });
}

TrptMQuestions::~TrptMQuestions() = default;

db::Connection &TrptMQuestions::connection() const
{
    return FConnection ? *FConnection : DM->ZCon;
}

QString TrptMQuestions::LogoFile(const QString &MartialArt)
{
    // The name comes from the account row; it must not lead out of image/.
    if (MartialArt.isEmpty() || MartialArt.contains(QLatin1Char('/')) || MartialArt.contains(QLatin1Char('\\'))
        || MartialArt.contains(QStringLiteral("..")) || MartialArt.contains(QLatin1Char(':'))
        || MartialArt.contains(QChar(0)))
        return {};
    // For "abc" this gives "image/abc.jpg"; a rejected name gives an empty string, which
    // existingPicture passes on as empty.
    return QStringLiteral("image/") + MartialArt + QStringLiteral(".jpg");
}

void TrptMQuestions::QuickRepBeforePrint()
{
    m_report.object(QStringLiteral("lblGymName")).setText(FGym.FGymName + QStringLiteral(" T.") + FGym.FTel);
    m_report.object(QStringLiteral("lblDomain")).setText(QStringLiteral("http://www.") + ReportFormat::bareWebAddress(FGym.FWebAddress));

    m_report.object(QStringLiteral("ImgLogo")).file = existingPicture(LogoFile(FGym.FMartialArt));

    // Ordered by the pole itself: some servers refuse a DISTINCT ordered by a column it does not select.
    if (FUidList.size() < 4) {
        Query = connection().select(QStringLiteral("select distinct partno from m_questions order by partno"));
    } else {
        const QStringList uids = SplitUidList(FUidList);
        QStringList params;
        // One placeholder per uid: three uids give "in (:u0, :u1, :u2)", and each is bound by its
        // own name below.
        for (int i = 0; i < uids.size(); ++i)
            params << QStringLiteral(":u%1").arg(i);
        if (params.isEmpty()) {
            // When no uid survives the split, the set has only a partno field and no rows, so no
            // page is printed.
            Query = DataSet();
            Query.addField(QStringLiteral("partno"));
        } else {
            // Joining every part to every ticked member yields one row per member and part;
            // distinct collapses the repeats from the many m_questions rows per part.
            db::Query q(connection(),
                        QStringLiteral("select distinct q.partno, m.uid, m.uname, m.sex from m_questions q, members m "
                                       "where m.uid in (%1) order by m.uname, m.uid, q.partno")
                            .arg(params.join(QStringLiteral(", "))));
            for (int i = 0; i < uids.size(); ++i)
                q.bindValue(QStringLiteral("u%1").arg(i), uids[i]);
            Query = q.open();
        }
    }
    // Query is a member, so the pointer handed to the report stays valid while the report prints.
    m_report.setDataSet(QStringLiteral("Query"), &Query);
}

void TrptMQuestions::QRBand2BeforePrint()
{
    ReportObject &box = m_report.object(QStringLiteral("SRect"));
    ReportObject &name = m_report.object(QStringLiteral("lblName"));
    // Only the member query has a uname field; for the blank questionnaire the name box is moved
    // to OffPage and hidden.
    if (Query.hasField(QStringLiteral("uname"))) {
        box.setLeft(NameBoxLeft);
        box.visible = true;
        name.setText(QStringLiteral("이름 : ") + Query.fieldByName(QStringLiteral("uname")).toString() + QStringLiteral("(")
                     + Query.fieldByName(QStringLiteral("sex")).toString() + QStringLiteral(")"));
    } else {
        name.setText(QString());
        box.setLeft(OffPage);
        box.visible = false;
    }

    const int part = Query.fieldByName(QStringLiteral("partno")).toInt();
    // Part 1 reads groups 1 and 2, and any other part reads 3 and 4; part 2 gives first = 3 and
    // the pictures image/3.jpg and image/4.jpg.
    const int first = part == 1 ? 1 : 3;
    db::Query q(connection(), QStringLiteral("select content from m_questions where groupNo in ( %1, %2 ) order by groupNo, partno, no")
                                  .arg(first)
                                  .arg(first + 1));
    const DataSet rows = q.open();
    // A missing picture leaves the layout's own in its place, never the other page's.
    m_report.object(QStringLiteral("Img1")).file = existingPicture(QStringLiteral("image/%1.jpg").arg(first));
    m_report.object(QStringLiteral("Img2")).file = existingPicture(QStringLiteral("image/%1.jpg").arg(first + 1));

    for (int k = 0; k < LabelCount; ++k) {
        ReportObject &label = m_report.object(labelName(k));
        // Each page starts from the layout: a short list must not show the other page's statements.
        label.setText(k < rows.rowCount() ? rows.value(k, 0).toString() + QStringLiteral("(   )")
                                          : m_designTexts.value(labelName(k)));
    }
}

void TrptMQuestions::Prepare()
{
    m_report.prepare();
}

int TrptMQuestions::Preview(QWidget *parent)
{
    if (!parent)
        parent = qobject_cast<QWidget *>(this->parent());
    return m_report.showPreview(parent, GymIdentity::printer());
}
