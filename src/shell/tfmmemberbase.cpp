/*
 * Stores the test date, the clicked member and the ticked members as they are handed over, with no
 * checking. Descendants can override the two virtual setters to react to a new value.
 */
#include "tfmmemberbase.h"

TfmMemberBase::TfmMemberBase(QWidget *parent)
    : QWidget(parent)
{
    // Each descendant brings its own name, caption and layout.
    setObjectName(QStringLiteral("fmMemberBase"));
    setWindowTitle(QStringLiteral("fmMemberBase"));
    resize(203, 112);
}

// Virtual, so a descendant can react to a new test date. The base only stores it.
void TfmMemberBase::SetTestDate(const QDateTime &Value)
{
    FTestDate = Value;
}

void TfmMemberBase::SetUid(const QString &Value)
{
    FUid = Value;
}

// Not virtual. The ticked list is only stored, and the base does not parse it.
void TfmMemberBase::SetSelectedUids(const QString &Value)
{
    FSelectedUids = Value;
}
