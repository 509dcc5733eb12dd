#pragma once
#include "gymidentity.h"
#include "report.h"
#include <QDateTime>
#include <QObject>

namespace db {
class Connection;
}
class QWidget;

// The one-page result sheet of a scored questionnaire: the four preference scores as a polar bar
// chart, the five texts of the member's type, the member's name and birth date and the gym line.
class Trptmbti : public QObject
{
    Q_OBJECT
public:
    explicit Trptmbti(QObject *owner = nullptr);
    ~Trptmbti() override;

    QString FTypeCode;
    qint32 FScore1 = 0;
    qint32 FScore2 = 0;
    qint32 FScore3 = 0;
    qint32 FScore4 = 0;
    QString FMemberName;
    QDateTime FBirthDate; // set before SetMemberCaption
    GymIdentity FGym = GymIdentity::current();
    // Where the type texts are read; the central database unless a caller says otherwise.
    db::Connection *FConnection = nullptr;

    // Name and birth date on the bottom line; both empty for an empty name.
    void SetMemberCaption(const QString &Name);
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();

    // Angle (degrees, anticlockwise from the right) of a letter's bar; false for no pole letter.
    static bool LetterAngle(QChar letter, double *angle);

    Report &report() { return m_report; }
    // Lays the page out; database errors pass to the caller.
    void Prepare();
    // Prepares and shows the modal preview.
    int Preview(QWidget *parent = nullptr);

private:
    Report m_report;
};
