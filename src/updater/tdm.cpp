/*
 * Runs the update-list check once, when TDM is constructed. It reads update.ini, fetches the list
 * synchronously, then fetches the detached signature from the same address plus ".sig" and
 * verifies it with the publisher key in the installation folder. Only then is the list parsed into
 * a scratch state, whose accepted values are copied into the shared state from G(). UpdateNeeded
 * stays false on every path that fails.
 */
#include "tdm.h"
#include "ed25519check.h"
#include "global.h"
#include "release.h"
#include "updateini.h"
#include "updatelist.h"
#include <QEventLoop>

TDM::TDM(QObject *parent)
    : QObject(parent)
    , httpXML(new HttpClient(this))
{
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
}

void TDM::DataModuleCreate()
{
    UpdaterState &s = G();
    s.UpdateNeeded = false;
    if (!ReadUpdateIni())
        return;
    XmlDoc = std::make_unique<QDomDocument>();
    // FetchError (a busy client or an error status) and any other exception end in no update
    // instead of leaving the constructor.
    try {
        FetchList();
    } catch (...) {
        s.UpdateNeeded = false;
    }
}

void TDM::DataModuleDestroy()
{
    XmlDoc.reset();
}

QByteArray TDM::fetch(const QString &url, qint64 maxBytes)
{
    const UpdaterState &s = G();
    // With no sink or digest, the body is collected in memory, capped at maxBytes, and taken
    // below.
    httpXML->setSink(nullptr);
    httpXML->setDigest(nullptr);
    httpXML->setTotalTimeout(s.ListTimeoutMs);
    httpXML->setMaxBody(maxBytes);
    // Synchronous for the caller; window messages keep being processed meanwhile.
    QEventLoop loop;
    int error = 0;
    // The handler captures this call's locals, so it is disconnected on each exit before they go
    // away.
    auto conn = connect(httpXML, &HttpClient::requestDone, this, [&loop, &error](int e) {
        error = e;
        loop.quit();
    });
    if (!httpXML->get(url)) {
        disconnect(conn);
        throw FetchError("busy");
    }
    loop.exec();
    disconnect(conn);
    QByteArray body = httpXML->takeBody();
    if ((error & 0xFFFF) != 0)
        return {};
    // A successful empty body is made non-null, so callers can tell it from a transport error,
    // which returns a null array.
    if (body.isNull())
        body = QByteArray("");
    return body;
}

bool TDM::FetchList()
{
    UpdaterState &s = G();
    if (s.UpdateUrl.isEmpty())
        return false;
    m_refusal.clear();
    m_listBody = fetch(s.UpdateUrl, s.ListMaxBytes);
    const int status = httpXML->statusCode();
    // Statuses from 400 up throw, except 401 and 407, which go on to the signature check; 404, for
    // example, throws.
    if (status >= 400 && status != 401 && status != 407)
        throw FetchError("HTTP status " + std::to_string(status));
    if (m_listBody.isNull())
        return true; // transport error: nothing to read
    const QString listUrl = s.UpdateUrl;
    const QByteArray signature = fetch(listUrl + QStringLiteral(".sig"), 4096);
    const bool signatureFetched = !signature.isNull() && httpXML->statusCode() == 200;
    const Ed25519Check check(s.AppPath + QLatin1String(UpdNames::PublisherKey));
    // The signature covers the fixed first line plus the list exactly as fetched.
    if (!signatureFetched || !check.verify(Release::ListMessage(m_listBody), signature)) {
        m_refusal = QStringLiteral("the update list carries no valid publisher signature");
        qWarning("%s (%s): no update", qPrintable(m_refusal), qPrintable(listUrl));
        return true;
    }
    httpXMLRequestDone(0);
    return true;
}

void TDM::httpXMLRequestDone(int error)
{
    // The body is taken out, so it is not kept after parsing.
    const QByteArray text = std::exchange(m_listBody, QByteArray());
    if ((error & 0xFFFF) != 0)
        return;
    try {
        if (!ParseUpdateList(text))
            G().UpdateNeeded = false;
    } catch (...) {
        G().UpdateNeeded = false;
    }
}

bool TDM::ParseUpdateList(const QByteArray &text)
{
    if (!XmlDoc)
        XmlDoc = std::make_unique<QDomDocument>();
    UpdaterState &s = G();
    // Read into a scratch state: a list value that may not be used must not reach the state at all.
    UpdaterState t;
    t.AppPath = s.AppPath;
    t.LocalVersion = s.LocalVersion;
    t.LocalBuild = s.LocalBuild;
    t.LocalSpecial = s.LocalSpecial;
    t.UpdateUrl = s.UpdateUrl;
    t.MainExe = s.MainExe;
    t.MainRun = s.MainRun;
    t.FileList = std::make_unique<TUpdateFileList>();
    const bool parsed = ParseUpdateListInto(text, t, *XmlDoc);
    // A refused value discards the whole list, even one that parsed fully.
    if (const QString why = Release::ListValueRefusal(t); !why.isEmpty()) {
        m_refusal = why;
        qWarning("update list refused: %s", qPrintable(why));
        s.UpdateNeeded = false;
        return false;
    }
    // Values read before a failure of the parse still count (the list is the publisher's).
    s.UpdateUrl = t.UpdateUrl;
    s.MainRun = t.MainRun;
    s.RemoteVersion = t.RemoteVersion;
    s.RemoteBuild = t.RemoteBuild;
    s.RemoteSpecial = t.RemoteSpecial;
    s.BuildEnabled = t.BuildEnabled;
    s.SpecialEnabled = t.SpecialEnabled;
    s.Description = t.Description;
    s.NewMainExe = t.NewMainExe;
    s.AppName = t.AppName;
    s.AfterRun = t.AfterRun;
    s.AutoStart = t.AutoStart;
    s.AfterClose = t.AfterClose;
    s.FileCount = t.FileCount;
    // An update is needed only when the parse succeeded and the list asked for one.
    s.UpdateNeeded = parsed && t.UpdateNeeded;
    if (!s.FileList)
        s.FileList = std::make_unique<TUpdateFileList>();
    s.FileList->ClearFiles();
    // Entries are copied one by one into the emptied list; an entry for which AddFile gives no
    // slot is skipped.
    for (int i = 0; i < t.FileList->count(); ++i)
        if (TUpdateFile *f = s.FileList->AddFile())
            *f = *t.FileList->GetFile(i);
    return parsed;
}
