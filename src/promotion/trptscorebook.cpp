/*
 * Prints the blank score sheets from the rptScorebook layout, one band per member in FUidList. The
 * constructor loads the layout and throws std::runtime_error when loading fails. FUidList and
 * FTestDate must be set before Prepare or Preview, since the report's before-print step reads them
 * to lay out the item columns and fetch the members into Query; the band step then fills each
 * sheet from Query's current record.
 */
#include "trptscorebook.h"
#include "reportprint.h"
#include "db/query.h"
#include "tdm.h"
#include "tfmmain.h"
#include "trptupgrade.h"
#include "uidlist.h"
#include <QTimeZone>
#include <QWidget>

// Defined in trptupgrade.cpp; it links in the promotion resources so the layout can be loaded.
void initPromotionResources();

TrptScorebook::TrptScorebook(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    initPromotionResources();
    const ReportLoadResult r = QuickRep.load(QStringLiteral(":/promotion/rptScorebook.xml"));
    if (!r.ok())
        throw std::runtime_error(("score sheet layout: " + r.text()).toStdString());
    QuickRep.setDataSet(QStringLiteral("Query"), &Query);
    QuickRep.setBeforePrint([this](Report &) { QuickRepBeforePrint(); });
    QuickRep.setBandBeforePrint(QStringLiteral("QRBand"), [this](Report &, ReportBand &) { QRBandBeforePrint(); });
}

TrptScorebook::~TrptScorebook() = default;

void TrptScorebook::QuickRepBeforePrint()
{
    Report &r = QuickRep;
    r.object(QStringLiteral("lblDate")).setText(FTestDate.date().toString(QStringLiteral("yyyy-MM-dd")));

    // One column per item after vLine0, as wide as the box leaves; at most ten fit.
    Query1 = db::Query(DM->ZCon, QStringLiteral("select nick from promotionItem order by nick")).open();
    FItemCount = qMin(Query1.rowCount(), int(MaxItems));
    const ReportObject &v0 = r.object(QStringLiteral("vLine0"));
    const double x0 = v0.left();
    // Example: with Rec1 200 wide, vLine0 at 30 and 6 items, each column is int(170 / 6) = 28;
    // vLine1 to vLine5 stand at 58, 86, 114, 142 and 170, and vLine6 to vLine9 are hidden. No
    // items gives a width of 0.
    FColumnWidth = FItemCount > 0 ? int((r.object(QStringLiteral("Rec1")).width() - x0) / FItemCount) : 0;
    for (int k = 1; k <= 9; ++k) {
        ReportObject &v = r.object(QStringLiteral("vLine%1").arg(k));
        v.visible = k < FItemCount;
        if (v.visible)
            v.setGeometry(x0 + k * FColumnWidth, v0.top(), v0.width(), v0.height());
    }
    const double top = r.object(QStringLiteral("lblItem0")).top();
    for (int k = 1; k <= MaxItems; ++k) {
        ReportObject &label = r.object(QStringLiteral("lblItem%1").arg(k));
        // Labels past the item count stay hidden, and items beyond the tenth are not printed.
        label.visible = k <= FItemCount;
        if (!label.visible)
            continue;
        label.setText(Query1.value(k - 1, 0).toString());
        // The text is centred in a label as wide as the column.
        label.setGeometry(x0 + (k - 1) * FColumnWidth, top, FColumnWidth, label.height());
    }

    // The members; the sheets come in the database's order.
    const QStringList uids = SplitUidList(FUidList);
    // With no members, Query is left without rows.
    if (uids.isEmpty()) {
        Query.clearRows();
        return;
    }
    QStringList marks;
    // Each identifier gets its own placeholder, :u0, :u1 and so on, and is bound as a value rather
    // than written into the SQL.
    for (int i = 0; i < uids.size(); ++i)
        marks << QStringLiteral(":u%1").arg(i);
    db::Query q(DM->ZCon, QStringLiteral("select uname, sex, uyear, umonth, uday, regdate, done, dtwo, dthree from members "
                                         "where uid in(%1) ")
                              .arg(marks.join(QLatin1Char(','))));
    for (int i = 0; i < uids.size(); ++i)
        q.bindValue(QStringLiteral("u%1").arg(i), uids.at(i));
    Query = q.open();
}

void TrptScorebook::QRBandBeforePrint()
{
    Report &r = QuickRep;
    auto field = [&](const char *name) { return Query.fieldByName(QLatin1String(name)); };
    r.object(QStringLiteral("lblName")).setText(field("uname").toString());
    r.setJobName(ReportPrint::jobName(r.layout().name, Query.rowCount(), field("uname").toString()));
    r.addOutlineEntry(field("uname").toString());
    r.object(QStringLiteral("lblGender")).setText(field("sex").toString());
    r.object(QStringLiteral("lblBirth"))
        .setText(field("uyear").toString() + QLatin1Char('-') + field("umonth").toString() + QLatin1Char('-')
                 + field("uday").toString());
    // regdate holds seconds since the epoch, read as UTC; a null value leaves the entry date
    // blank.
    const QVariant regdate = field("regdate");
    r.object(QStringLiteral("lblEnter"))
        .setText(regdate.isValid() && !regdate.isNull()
                     ? QDateTime::fromSecsSinceEpoch(regdate.toLongLong(), QTimeZone::utc()).date().toString(QStringLiteral("yyyy-MM-dd"))
                     : QString());
    r.object(QStringLiteral("lblGrade"))
        .setText(TrptUpgrade::GradeText(field("done").toString(), field("dtwo").toString(), field("dthree").toString()));
}

void TrptScorebook::Prepare()
{
    QuickRep.prepare();
}

int TrptScorebook::Preview()
{
    // Uses the main window's printer when a main window exists, otherwise none.
    return QuickRep.showPreview(m_owner, fmMain ? fmMain->printer() : nullptr);
}
