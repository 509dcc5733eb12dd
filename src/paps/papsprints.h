#pragma once
#include "dataset.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PapsGrading;
class Report;
class TfmGrowthPAPS;

// The fitness screen's prints on the report templates beside the program: the fitness assessment
// ("PAPS.fr3"), the body-development cards per member and per item, and the graph print. The program
// prepares the datasets and the "VAR" variables; the templates lay them out. With the screen's hidden
// "양식편집" ticked every print opens the template in the designer instead of the preview.
//
// Datasets offered to the templates, all following "dsDateBodyList" (the report links them):
//   dsDateBodyList  the entry grid's rows, or the assessment's own rows once an assessment has run
//   dsGrowth        measurement history with obesity rate, standard weight, expected height and today's
//                   guidance message                                  (by uid)
//   dsBodyInfoAll   item values of the listed measurement with their grades  (by NO = bodyList_NO)
//   dsBMI           the measurement row of the measurement date        (by uid)
//   dsMembersInfo   sex and birth date                                  (by uid)
//   dsItemMonths    the chosen item month by month (fields M1 to M12, Last, LastDate, Level) in the
//                   year of the measurement date, within the chosen months   (by uid)
class PapsPrints
{
public:
    PapsPrints(TfmGrowthPAPS &Screen, PapsGrading &Grading);
    ~PapsPrints();

    static inline const QString AssessmentTemplate = QStringLiteral("PAPS.fr3");
    static inline const QString MemberCardTemplate = QStringLiteral("신체발달카드표_원생별.fr3");
    static inline const QString ItemCardTemplate = QStringLiteral("신체발달카드표.fr3");

    // "체력평가 인쇄".
    void dxButton9Click();
    // "신체발달카드 인쇄".
    void dxButton5Click();
    // Double click on the page control: the designer from now on, starting with the assessment.
    void Panel6DblClick();
    // "체력측정 그래프 인쇄": the assessment template with only the measurement date set.
    void dxBarButton8Click();

    // The dataset the templates know as "dsDateBodyList": the entry grid's rows until an assessment
    // print has built its own rows, then those for the rest of the screen's life.
    DataSet &MasterRows();
    bool printRowsBound() const { return m_printRowsBound; }
    // Loads the datasets that follow the master rows (graded and with expected heights).
    void OpenFollowers();
    // Offers the datasets to a report and links them to "dsDateBodyList".
    void Bind(Report &R);

    // The assessment's own rows (the print dataset) and the member data.
    DataSet qryPrint;
    DataSet qryMembersInfo;
    DataSet qryItemMonths;

    // Gym identity for the variables; by default the main window's.
    void setGym(const QString &Name, const QString &WebAddress, const QString &Tel, const QString &Brand);

    // The variable texts as the templates receive them.
    static QString UrlText(const QString &WebAddress);
    static QString TelText(const QString &Tel);

    // Shows a prepared report: the preview, or the designer. Tests replace it; nullptr puts the modal
    // windows back.
    using ShowHook = std::function<void(Report &R, bool Designer)>;
    static void SetShowHook(ShowHook Hook);

private:
    struct Gym {
        QString name, web, tel, brand;
    };
    Gym gym() const;
    bool loadTemplate(Report &R, const QString &FileName);
    void show(Report &R, bool Designer);
    void buildPrintRows();
    void openItemMonths();
    QStringList masterUids();

    TfmGrowthPAPS &m_screen;
    PapsGrading &m_grading;
    bool m_printRowsBound = false;
    bool m_gymSet = false;
    Gym m_gym;
};
