#pragma once
#include "global.h"
#include <QByteArray>
#include <QDomDocument>

// Reads an update list into the state: the list's values, the decision and, when an update is due, the
// file entries. False when the list is rejected (not XML, or a required element missing); the values
// taken before the failure stay in the state, UpdateNeeded stays false.
bool ParseUpdateListInto(const QByteArray &text, UpdaterState &s, QDomDocument &doc);

namespace UpdateListXml {
// First element below root (root itself excluded) whose name matches without regard to case, depth
// first in document order; a null element when there is none.
QDomElement findElement(const QDomElement &root, const QString &name);
// Plain and CDATA text directly inside the element, without surrounding blanks.
QString valueOf(const QDomElement &e);
// The attribute's value, its name matched without regard to case; empty when missing.
QString attributeOf(const QDomElement &e, const QString &name);
}
