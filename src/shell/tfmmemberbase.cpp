#include "tfmmemberbase.h"

TfmMemberBase::TfmMemberBase(QWidget *parent)
    : QWidget(parent)
{
}

void TfmMemberBase::SetTestDate(const QDateTime &Value)
{
    FTestDate = Value;
}

void TfmMemberBase::SetUid(const QString &Value)
{
    FUid = Value;
}

void TfmMemberBase::SetSelectedUids(const QString &Value)
{
    FSelectedUids = Value;
}
