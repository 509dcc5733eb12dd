/*
 * Parses the XML update list into the updater state. The bytes are first scanned with a stream
 * reader that refuses a document type or too deep nesting, then loaded into a DOM, with a retry as
 * CP949 when no encoding is declared and the bytes are not UTF-8. Elements are found by
 * case-insensitive name anywhere under the root. The file list is built only when the versions
 * show an update is due.
 */
#include "updatelist.h"
#include "cp949.h"
#include "valuetext.h"
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace UpdateListXml {

// Walks root's descendants depth first, in document order; root itself is not tested, and the
// first matching tag wins even when it is nested inside another element.
QDomElement findElement(const QDomElement &root, const QString &name)
{
    // Iterative, so that a deep document cannot exhaust the stack.
    QDomNode n = root.firstChild();
    while (!n.isNull()) {
        if (n.isElement() && n.toElement().tagName().compare(name, Qt::CaseInsensitive) == 0)
            return n.toElement();
        if (n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        // Climbs while the node is the last of its siblings, and stops on reaching root so the
        // walk never leaves root's subtree.
        while (!n.isNull() && n.nextSibling().isNull()) {
            n = n.parentNode();
            if (n == root)
                return {};
        }
        if (!n.isNull())
            n = n.nextSibling();
    }
    return {};
}

// Only direct text and CDATA children are joined, so text inside nested elements is ignored; <v>
// 1.2 </v> gives "1.2".
QString valueOf(const QDomElement &e)
{
    QString v;
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isText() || c.isCDATASection())
            v += c.nodeValue(); // CDATA sections give no character data through the DOM's casts
    return v.trimmed();
}

// Searched one by one so that Name, NAME and name all match; a missing attribute gives an empty
// string, which callers treat as absent.
QString attributeOf(const QDomElement &e, const QString &name)
{
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        if (a.name().compare(name, Qt::CaseInsensitive) == 0)
            return a.value();
    }
    return {};
}

}

using namespace UpdateListXml;

namespace {

// Lists are a few levels deep; a deeper document is refused before a tree is built from it.
constexpr int MaxDepth = 256;

// A template so the same check runs on the raw bytes and on the CP949-decoded text.
template<typename Source>
bool scan(const Source &src)
{
    QXmlStreamReader r(src);
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            // A list has no document type: its entities would put text into the values that the list's
            // own bytes do not show.
            return false;
        default:
            break;
        }
    }
    return !r.hasError();
}

// Looks only inside an XML declaration at the very start; a BOM or leading space before <?xml
// counts as undeclared.
bool declaresEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return false;
    int end = bytes.indexOf("?>");
    return end > 0 && bytes.left(end).contains("encoding");
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = d(bytes);
    return !d.hasError();
}

bool loadDocument(QDomDocument &doc, const QByteArray &bytes)
{
    doc.clear();
    if (scan(bytes))
        return bool(doc.setContent(bytes));
    // An undeclared list in the Korean Windows code page, as lists written on that system often are.
    if (!declaresEncoding(bytes) && !isUtf8(bytes)) {
        const QString text = Cp949::decode(bytes);
        if (scan(text))
            return bool(doc.setContent(text));
    }
    return false;
}

// Text of the first child node; plain text between tags is no node.
bool firstChildText(const QDomElement &e, QString *out)
{
    // Skips plain text nodes and returns the first other child: an element gives its text, and
    // CDATA its raw value. It returns false when there is none, which makes the description count
    // as missing.
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isText() && !c.isCDATASection())
            continue;
        if (c.isElement())
            *out = valueOf(c.toElement());
        else
            *out = c.nodeValue(); // CDATA, comment, processing instruction
        return true;
    }
    return false;
}

}

bool ParseUpdateListInto(const QByteArray &text, UpdaterState &s, QDomDocument &doc)
{
    // Reset first so an early failure does not leave an earlier update-needed flag set.
    s.UpdateNeeded = false;
    if (!loadDocument(doc, text))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return false;

    QDomElement e = findElement(root, QStringLiteral("version"));
    if (e.isNull())
        return false;
    // The version is required; build and special are optional and take part in the comparison only
    // when their enable attribute is true.
    s.RemoteVersion = ValueText::toVersion(valueOf(e));

    e = findElement(root, QStringLiteral("build"));
    if (!e.isNull()) {
        s.RemoteBuild = ValueText::toInt(valueOf(e));
        s.BuildEnabled = ValueText::toBool(attributeOf(e, QStringLiteral("enable")), false);
    }
    e = findElement(root, QStringLiteral("special"));
    if (!e.isNull()) {
        s.RemoteSpecial = ValueText::toInt(valueOf(e));
        s.SpecialEnabled = ValueText::toBool(attributeOf(e, QStringLiteral("enable")), false);
    }

    e = findElement(root, QStringLiteral("description"));
    QString description;
    if (e.isNull() || !firstChildText(e, &description))
        return false;
    // Every LF, also one that already follows a CR.
    s.Description = description.replace(QLatin1String("\n"), QLatin1String("\r\n"));

    e = findElement(root, QStringLiteral("updateurl"));
    if (e.isNull())
        return false;
    s.UpdateUrl = valueOf(e);

    e = findElement(root, QStringLiteral("mainexe"));
    if (!e.isNull())
        s.NewMainExe = valueOf(e);
    e = findElement(root, QStringLiteral("mainrun"));
    if (!e.isNull())
        s.MainRun = ValueText::toBool(valueOf(e), false);
    e = findElement(root, QStringLiteral("applicationname"));
    if (e.isNull())
        return false;
    s.AppName = valueOf(e);
    e = findElement(root, QStringLiteral("afterrun"));
    if (!e.isNull())
        s.AfterRun = valueOf(e);
    e = findElement(root, QStringLiteral("autostart"));
    if (!e.isNull())
        s.AutoStart = ValueText::toBool(valueOf(e), false);
    e = findElement(root, QStringLiteral("afterclose"));
    if (!e.isNull())
        s.AfterClose = ValueText::toBool(valueOf(e), false);

    bool due;
    // With equal versions, special and then build decide, each only if enabled. For example, both
    // versions are 2.1, special is enabled, and remote special 3 beats local 2, so the update is
    // due. A lower remote version is never due.
    if (s.RemoteVersion == s.LocalVersion)
        due = (s.SpecialEnabled && s.RemoteSpecial > s.LocalSpecial)
              || (s.BuildEnabled && s.RemoteBuild > s.LocalBuild);
    else
        due = s.RemoteVersion > s.LocalVersion;

    int count = 0;
    if (due) {
        // updatefiles is required only for a due update; otherwise the count stays 0 and the list
        // is not touched.
        e = findElement(root, QStringLiteral("updatefiles"));
        if (e.isNull())
            return false;
        if (!s.FileList)
            s.FileList = std::make_unique<TUpdateFileList>();
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
            // Plain text between entries is skipped; every other child node, element or not,
            // becomes an entry.
            if (c.isText() && !c.isCDATASection())
                continue;
            TUpdateFile *f = s.FileList->AddFile();
            if (!f)
                return false;
            const QDomElement fe = c.toElement(); // null for a comment: an entry without attributes
            QString v = fe.isNull() ? QString() : attributeOf(fe, QStringLiteral("name"));
            // A nameless entry gets a placeholder with its position: the third entry without a
            // name is called Unkown2.
            f->Name = v.isEmpty() ? QStringLiteral("Unkown") + QString::number(count) : v;
            f->URL = fe.isNull() ? QString() : attributeOf(fe, QStringLiteral("URL"));
            v = fe.isNull() ? QString() : attributeOf(fe, QStringLiteral("DestPath"));
            f->DestPath = v.isEmpty() ? QStringLiteral("\\") : v;
            v = fe.isNull() ? QString() : attributeOf(fe, QStringLiteral("Terminate"));
            f->Terminate = ValueText::toBool(v.isEmpty() ? QStringLiteral("false") : v, false);
            ++count;
        }
    }
    s.FileCount = count;
    s.UpdateNeeded = count >= 1;
    return true;
}
