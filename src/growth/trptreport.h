#pragma once
#include "dataset.h"
#include "report.h"
#include <QDateTime>
#include <QHash>
#include <QString>

class QWidget;

// The growth and obesity sheet: one A4 page per ticked member, in name order, with the member's
// averages, the six latest measurements, height, weight and obesity charts over FMonths months,
// a verdict beside each chart and the diagnosis text (the day's guidance message when there is one).
class TrptReport
{
public:
    explicit TrptReport(QWidget *owner = nullptr);

    QString FMemberUids; // ticked members: 'a','b'
    int FMonths = 12;
    QString FUid;        // the member whose page is being prepared

    // Runs the handlers and lays out every page. A member who cannot be read gets no sheet; the
    // members left out are named in one warning. False (and no pages) when members were ticked and none
    // of them could be read.
    bool Prepare();
    // The modal preview (print, printer set-up and export are its own commands); not opened when no
    // member could be read.
    int Preview();
    bool ExportPdf(const QString &path, QString *error = nullptr);
    // Members of the last preparation that got no sheet: uid and the reason.
    QStringList FUnreadable;

    void QuickRepBeforePrint(Report &r);
    void Band1BeforePrint(Report &r, ReportBand &band);

    static double FatRate(double Weight, double StandardWeight);
    static QString BuildDiagnosisText(int HeightState, int WeightState, double DH, double DW, double Rate);

    Report &report() { return m_report; }
    const QList<ReportPage> &pages() const { return m_report.pages(); }

    // Tests fix the clock and the gym identity; by default the real clock and the main window's.
    void setNow(const QDateTime &now) { m_now = now; }
    void setGym(const QString &name, const QString &webAddress);

    // The member query (the report's dataset "Query").
    DataSet Query;

    // Per page: verdict states, differences and rate of the latest measurement.
    int FHeightState = 2;
    int FWeightState = 2;
    double FDH = 0, FDW = 0, FRate = 0;

private:
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }
    void placePictures();
    void openQuery();
    // Base-data lookups (standard weight by height, averages by age) read once per print: a run of
    // sheets asks the same few rows again and again.
    double standardWeight(class TMember &m, const QString &sex, double height);
    double averageHeight(TMember &m, int years, int months, const QString &sex);
    double averageWeight(TMember &m, int years, int months, const QString &sex);
    double average(TMember &m, bool height, int years, int months, const QString &sex);

    QWidget *m_owner;
    Report m_report;
    QDateTime m_now;
    bool m_gymSet = false;
    QString m_gymName, m_webAddress;
    double m_havg = 0.5;
    double m_wavg = 0.36;
    QHash<QString, double> m_baseData;
    int m_printed = 0; // sheets of the last preparation
};
