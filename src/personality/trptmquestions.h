#pragma once
#include "dataset.h"
#include "gymidentity.h"
#include "report.h"
#include <QObject>

namespace db {
class Connection;
}
class QWidget;

// The paper questionnaire: two A4 pages (axes 1 and 2, then 3 and 4), each item's two statements side
// by side with a "(   )" to mark. Blank once, or once per ticked member with the name box, in name
// order.
class TrptMQuestions : public QObject
{
    Q_OBJECT
public:
    explicit TrptMQuestions(QObject *owner = nullptr);
    ~TrptMQuestions() override;

    // Ticked members as the member list hands them over ('a','b'); fewer than 4 characters: none.
    QString FUidList;
    GymIdentity FGym = GymIdentity::current();
    // Where pages and statements are read; the gym database unless a caller says otherwise.
    db::Connection *FConnection = nullptr;

    void QuickRepBeforePrint();
    void QRBand2BeforePrint();

    // The logo picture's file beside the program for a martial art: "image/<art>.jpg", or empty
    // when the art is no plain file name (a path separator or "..") and so loads nothing.
    static QString LogoFile(const QString &MartialArt);

    Report &report() { return m_report; }
    const DataSet &pages() const { return Query; }
    void Prepare();
    int Preview(QWidget *parent = nullptr);

private:
    db::Connection &connection() const;

    Report m_report;
    DataSet Query; // one row per page
    QHash<QString, QString> m_designTexts; // Q10..Q49 as the layout holds them
};
