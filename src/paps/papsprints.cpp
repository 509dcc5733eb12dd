/*
 * Prints the fitness assessment and the body-development cards from report templates. Each print
 * loads a template, sets "VAR" variables (date, gym details) and opens the follower datasets for
 * the master rows: growth history, body info, members' info and one item's monthly values. Bind
 * then links them by uid or body-list number, and the report is shown as a preview or in the
 * designer. The master rows are the screen's qryDateBodyList until buildPrintRows fills qryPrint;
 * from then on MasterRows returns qryPrint for this object. A show hook, when set, takes the place
 * of the preview and the designer.
 */
#include "papsprints.h"
#include "db/query.h"
#include "messageservice.h"
#include "papsentrymodel.h"
#include "papsgrading.h"
#include "papsstatements.h"
#include "report.h"
#include "reportformat.h"
#include "tdm.h"
#include "tfmgrowthpaps.h"
#include "tfmmain.h"
#include <QCheckBox>
#include <QComboBox>
#include "dateinput.h"
#include <QRadioButton>
#include <QSet>

namespace {

PapsPrints::ShowHook &showHook()
{
    // One function-local hook serves every PapsPrints object, and it is empty until SetShowHook is
    // called.
    static PapsPrints::ShowHook hook;
    return hook;
}

bool isEmpty(const QVariant &v)
{
    // A string counts as empty when it is blank after trimming. A number 0 is not empty.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

const QString Var = QStringLiteral("VAR");

void setVariable(Report &r, const QString &name, const QString &expression)
{
    // Deleted first, so a template that has the name in another category but no "VAR" ends up without it.
    r.deleteVariable(name);
    r.addVariable(Var, name, expression);
}

}

PapsPrints::PapsPrints(TfmGrowthPAPS &Screen, PapsGrading &Grading)
    : m_screen(Screen)
    , m_grading(Grading)
{
}

PapsPrints::~PapsPrints() = default;

void PapsPrints::SetShowHook(ShowHook Hook)
{
    showHook() = std::move(Hook);
}

void PapsPrints::setGym(const QString &Name, const QString &WebAddress, const QString &Tel, const QString &Brand)
{
    m_gymSet = true;
    m_gym = {Name, WebAddress, Tel, Brand};
}

PapsPrints::Gym PapsPrints::gym() const
{
    // A gym set with setGym wins. Without it, the main window's fields are read on each call; with
    // neither, the default-built m_gym comes back.
    if (m_gymSet || !fmMain)
        return m_gym;
    return {fmMain->FGymName, fmMain->FWebAddress, fmMain->FTel, fmMain->FBrandName};
}

QString PapsPrints::UrlText(const QString &WebAddress)
{
    return ReportFormat::webAddressText(WebAddress);
}

QString PapsPrints::TelText(const QString &Tel)
{
    // "123" becomes "[TEL:123]", and a blank number gives an empty text.
    return Tel.trimmed().isEmpty() ? QString() : QStringLiteral("[TEL:") + Tel + QStringLiteral("]");
}

DataSet &PapsPrints::MasterRows()
{
    return m_printRowsBound ? qryPrint : m_screen.qryDateBodyList;
}

QStringList PapsPrints::masterUids()
{
    // The uids come in first-appearance order, without empty ones or duplicates.
    const DataSet &m = MasterRows();
    QStringList uids;
    const int col = m.fieldIndex(PapsStatements::FieldUid);
    if (col < 0)
        return uids;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QString uid = m.value(r, col).toString();
        if (!uid.isEmpty() && !uids.contains(uid))
            uids << uid;
    }
    return uids;
}

void PapsPrints::OpenFollowers()
{
    db::Connection &c = DM->ZCon;
    const DataSet &m = MasterRows();
    const QStringList uids = masterUids();
    QVector<qint64> nos;
    const int colNo = m.fieldIndex(PapsStatements::FieldNo);
    // Collects the distinct non-empty body-list numbers as 64-bit integers, for the body-info
    // query.
    for (int r = 0; colNo >= 0 && r < m.rowCount(); ++r)
        if (!isEmpty(m.value(r, colNo)) && !nos.contains(m.value(r, colNo).toLongLong()))
            nos << m.value(r, colNo).toLongLong();

    // Growth history first: it gives the grading the members' sex and birth dates.
    m_screen.qryGrowth = PapsGrading::OpenGrowth(c, uids);
    // Each dataset's after-open step runs right after it is assigned, so the next query sees its
    // results.
    m_screen.qryGrowthAfterOpen();
    m_screen.qryBodyInfoAll = PapsGrading::OpenBodyInfo(c, nos);
    m_screen.qryBodyInfoAfterOpen();
    qryMembersInfo = PapsGrading::OpenMembersInfo(c, uids);
}

void PapsPrints::Bind(Report &R)
{
    const QString master = QStringLiteral("dsDateBodyList");
    // The templates refer to the master by this name, whichever dataset MasterRows gives.
    R.setDataSet(master, &MasterRows());
    R.setDataSet(QStringLiteral("dsGrowth"), &m_screen.qryGrowth);
    R.setDataSet(QStringLiteral("dsBodyInfoAll"), &m_screen.qryBodyInfoAll);
    R.setDataSet(QStringLiteral("dsBMI"), &m_screen.qryBMI);
    R.setDataSet(QStringLiteral("dsMembersInfo"), &qryMembersInfo);
    R.setDataSet(QStringLiteral("dsItemMonths"), &qryItemMonths);
    const QString uid = PapsStatements::FieldUid;
    R.linkDataSet(QStringLiteral("dsGrowth"), master, uid, uid);
    // Body info is linked by NO to its bodyList_NO; every other follower is linked by uid.
    R.linkDataSet(QStringLiteral("dsBodyInfoAll"), master, PapsStatements::FieldNo, QStringLiteral("bodyList_NO"));
    R.linkDataSet(QStringLiteral("dsBMI"), master, uid, uid);
    R.linkDataSet(QStringLiteral("dsMembersInfo"), master, uid, uid);
    R.linkDataSet(QStringLiteral("dsItemMonths"), master, uid, uid);
    // The preview's outline lists the members: an entry for each printing of a band over the member rows.
    for (const ReportBand &b : R.layout().bands)
        if (b.type == ReportBand::Type::Detail && b.dataSet.compare(master, Qt::CaseInsensitive) == 0)
            R.setBandBeforePrint(b.name, [this](Report &r, ReportBand &) {
                r.addOutlineEntry(MasterRows().fieldByName(QStringLiteral("성명")).toString());
            });
}

bool PapsPrints::loadTemplate(Report &R, const QString &FileName)
{
    const ReportLoadResult loaded = R.load(FileName);
    // A missing file and an unreadable one give different messages. Both return false, and the
    // caller then prints nothing.
    if (loaded.missing()) {
        MessageService::instance().showMessage(QStringLiteral("리포트 파일이 없습니다."));
        return false;
    }
    if (!loaded.ok()) {
        // A template spoilt outside the designer: say where, rather than print nothing.
        MessageService::instance().warning(FileName + QStringLiteral(" 양식을 읽을 수 없습니다.\n") + loaded.text(),
                                           QStringLiteral("양식오류"));
        return false;
    }
    return true;
}

void PapsPrints::show(Report &R, bool Designer)
{
    // A set hook replaces both the designer and the preview.
    if (showHook()) {
        showHook()(R, Designer);
        return;
    }
    if (Designer)
        R.showDesigner(&m_screen);
    else
        R.showPreview(&m_screen, fmMain ? fmMain->printer() : nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The assessment

void PapsPrints::buildPrintRows()
{
    db::Connection &c = DM->ZCon;
    const QDate D = m_screen.MeasureDate();

    // The item columns of the entry grid.
    const QStringList items = PapsStatements::itemColumns(c, D);

    QStringList classes;
    const int a = m_screen.cbClass->currentIndex(), b = m_screen.cbClass1->currentIndex();
    // The range is listed only when both class boxes are past index 0, and index p gives "class
    // p-1". For example, 2 to 3 gives "class 1" and "class 2"; otherwise classes stays empty.
    if (a > 0 && b > 0)
        for (int p = a; p <= b; ++p)
            classes << QStringLiteral("class %1").arg(p - 1);

    DataSet rows = PapsStatements::entryGrid(c, D, m_screen.today(), items, classes).open();

    // Ticked rows of the entry grid narrow the print to their members.
    QSet<QString> ticked;
    const int uidCol = m_screen.qryDateBodyList.fieldIndex(PapsStatements::FieldUid);
    // Ticked rows of the screen's grid give uids; row numbers past its row count are skipped.
    for (int r : m_screen.dsDateBodyList->checkedRows())
        if (uidCol >= 0 && r < m_screen.qryDateBodyList.rowCount())
            ticked.insert(m_screen.qryDateBodyList.value(r, uidCol).toString());
    if (!ticked.isEmpty()) {
        const int col = rows.fieldIndex(PapsStatements::FieldUid);
        // Going backwards keeps removeRow from shifting rows that are not yet checked.
        for (int r = rows.rowCount() - 1; r >= 0; --r)
            if (!ticked.contains(rows.value(r, col).toString()))
                rows.removeRow(r);
    }
    qryPrint = std::move(rows);
    qryPrint.setCurrentRow(qryPrint.isEmpty() ? -1 : 0);
    // From here on MasterRows returns qryPrint, also for the card prints.
    m_printRowsBound = true;
}

void PapsPrints::dxButton9Click()
{
    if (!DM)
        return;
    // A class range whose start is after its end prints nothing.
    if (m_screen.cbClass->currentIndex() > m_screen.cbClass1->currentIndex())
        return;
    buildPrintRows();

    Report r;
    if (!loadTemplate(r, AssessmentTemplate))
        return;
    const Gym g = gym();
    setVariable(r, QStringLiteral("MeasureDate"), Report::quote(m_screen.edtMeasureDate->text()));
    setVariable(r, QStringLiteral("GName"), Report::quote(g.name));
    setVariable(r, QStringLiteral("Brand"), Report::quote(g.brand));
    setVariable(r, QStringLiteral("URL"), Report::quote(UrlText(g.web)));
    setVariable(r, QStringLiteral("TEL"), Report::quote(TelText(g.tel)));
    // The followers are opened after buildPrintRows, because masterUids now reads qryPrint.
    OpenFollowers();
    openItemMonths();
    Bind(r);
    show(r, m_screen.cbFormEdit->isChecked());
}

void PapsPrints::Panel6DblClick()
{
    // The double-click ticks the designer box, so the print opens in the designer.
    m_screen.cbFormEdit->setChecked(true);
    dxButton9Click();
}

void PapsPrints::dxBarButton8Click()
{
    if (!DM)
        return;
    // No buildPrintRows here: the master rows are whatever MasterRows gives now, and the preview
    // is always used.
    Report r;
    if (!loadTemplate(r, AssessmentTemplate))
        return;
    setVariable(r, QStringLiteral("MeasureDate"), Report::quote(m_screen.edtMeasureDate->text()));
    OpenFollowers();
    openItemMonths();
    Bind(r);
    show(r, false);
}

// ---------------------------------------------------------------------------------------------------
// The body-development cards

void PapsPrints::openItemMonths()
{
    const QString item = m_screen.cbBodyItem->currentText();
    const int from = m_screen.cbMonth1->currentText().toInt();
    const int to = m_screen.cbMonth2->currentText().toInt();
    const int year = m_screen.MeasureDate().year();

    // The dataset is rebuilt with its columns even when nothing is queried below, so Bind always
    // finds the fields: uid, M1 to M12, Last, LastDate and Level.
    qryItemMonths = DataSet();
    qryItemMonths.addField(QStringLiteral("uid"));
    for (int m = 1; m <= 12; ++m)
        qryItemMonths.addField(QStringLiteral("M%1").arg(m), QMetaType::Double);
    qryItemMonths.addField(QStringLiteral("Last"), QMetaType::Double);
    qryItemMonths.addField(QStringLiteral("LastDate"), QMetaType::QDate);
    qryItemMonths.addField(QStringLiteral("Level"), QMetaType::Int);

    const QStringList uids = masterUids();
    // An empty master, no item or a bad month range leaves the dataset with columns and no rows.
    if (uids.isEmpty() || item.isEmpty() || from < 1 || to > 12 || from > to)
        return;
    QStringList params;
    // One named placeholder per uid: three uids give ":u0, :u1, :u2".
    for (int i = 0; i < uids.size(); ++i)
        params << QStringLiteral(":u%1").arg(i);
    db::Query q(DM->ZCon, QStringLiteral("Select d.uid, d.setdate, i.Measure_value, d.stature, d.weight, m.sex, m.uyear, "
                                         "m.umonth, m.uday From DatebodyList d "
                                         "Join bodyItemInfo i On i.bodyList_NO = d.NO And i.MeasureItem = :item "
                                         "Join members m On m.uid = d.uid "
                                         "Where d.uid In (%1) And d.setdate >= :first And d.setdate <= :last "
                                         "Order By d.uid, d.setdate, d.NO")
                                .arg(params.join(QStringLiteral(", "))));
    q.bindValue(QStringLiteral("item"), item);
    q.bindValue(QStringLiteral("first"), QDate(year, from, 1));
    // Nothing after the card's reference date (the measurement date) belongs on it.
    const QDate lastMonth(year, to, 1);
    // The end is the last day of month to, or the measurement date when it is earlier. With to = 2
    // in a leap year, the month's end is day 29.
    q.bindValue(QStringLiteral("last"), qMin(QDate(year, to, lastMonth.daysInMonth()), m_screen.MeasureDate()));
    for (int i = 0; i < uids.size(); ++i)
        q.bindValue(QStringLiteral("u%1").arg(i), uids[i]);
    const DataSet values = q.open();

    QHash<QString, int> rowOf;
    // Every master uid gets a row, also one with no measurement in the range.
    for (const QString &uid : uids) {
        QVector<QVariant> row(qryItemMonths.fieldCount());
        row[0] = uid;
        rowOf.insert(uid, qryItemMonths.appendRow(row));
    }
    // Later measurements of a month replace earlier ones; the last one of the range is graded.
    for (int r = 0; r < values.rowCount(); ++r) {
        // Rows whose uid has no row here are skipped.
        const int row = rowOf.value(values.value(r, 0).toString(), -1);
        if (row < 0)
            continue;
        const QDate day = values.value(r, 1).toDate();
        const double v = values.value(r, 2).toDouble();
        // The query is ordered by uid, date and NO, so a later row overwrites its month and Last,
        // and Level ends up graded from the last one.
        qryItemMonths.setValue(row, QStringLiteral("M%1").arg(day.month()), v);
        qryItemMonths.setValue(row, QStringLiteral("Last"), v);
        qryItemMonths.setValue(row, QStringLiteral("LastDate"), day);
        // Columns 6 to 8 give the birth date, 5 the sex, 3 the stature and 4 the weight for the
        // grade.
        const QDate birth = PapsGrading::BirthDate(values.value(r, 6), values.value(r, 7), values.value(r, 8));
        qryItemMonths.setValue(row, QStringLiteral("Level"),
                               m_grading.CalcItemGrade(birth.year(), birth.month(), birth.day(),
                                                       values.value(r, 5).toString(), item, v,
                                                       values.value(r, 3).toDouble(), values.value(r, 4).toDouble()));
    }
    qryItemMonths.setCurrentRow(qryItemMonths.isEmpty() ? -1 : 0);
}

void PapsPrints::dxButton5Click()
{
    if (!DM)
        return;
    // Made in both modes, also while the month boxes are hidden.
    if (m_screen.cbMonth1->currentText().toInt() > m_screen.cbMonth2->currentText().toInt()) {
        // Stops before any query or template load.
        MessageService::instance().showMessage(QStringLiteral("측정월 설정이 잘못 되었습니다."));
        return;
    }
    const QString item = m_screen.cbBodyItem->currentText();
    QString skill, unit;
    {
        // When the item is not in bodyItem, skill and unit stay empty.
        db::Query q(DM->ZCon, QStringLiteral("Select Skill, StrengthUnit From bodyItem Where MeasureItem = :item"));
        q.bindValue(QStringLiteral("item"), item);
        const DataSet row = q.open();
        if (!row.isEmpty()) {
            skill = row.value(0, 0).toString();
            unit = row.value(0, 1).toString();
        }
    }

    Report r;
    // The ticked cb1 picks the member card template, otherwise the item card template.
    if (!loadTemplate(r, m_screen.cb1->isChecked() ? MemberCardTemplate : ItemCardTemplate))
        return;
    const Gym g = gym();
    setVariable(r, QStringLiteral("Count"), QString::number(m_screen.qryDateBodyList.fieldCount()));
    setVariable(r, QStringLiteral("CLASS"), Report::quote(m_screen.cbClass->currentText()));
    setVariable(r, QStringLiteral("MeasureDate"), Report::quote(m_screen.edtMeasureDate->text()));
    setVariable(r, QStringLiteral("Month1"), QString::number(m_screen.cbMonth1->currentText().toInt()));
    setVariable(r, QStringLiteral("Month2"), QString::number(m_screen.cbMonth2->currentText().toInt()));
    setVariable(r, QStringLiteral("Skill"), Report::quote(skill));
    setVariable(r, QStringLiteral("MesureItem"), Report::quote(item));
    setVariable(r, QStringLiteral("Unit"), Report::quote(unit));
    setVariable(r, QStringLiteral("GName"), Report::quote(g.name));
    setVariable(r, QStringLiteral("URL"), Report::quote(UrlText(g.web)));
    setVariable(r, QStringLiteral("TEL"), Report::quote(g.tel));
    // The templates read the datasets as they stand: loaded for the current master rows.
    OpenFollowers();
    // openItemMonths reads masterUids, so it fills the same master rows that Bind links the
    // datasets to.
    openItemMonths();
    Bind(r);
    show(r, m_screen.cbFormEdit->isChecked());
}
