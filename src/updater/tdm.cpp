#include "tdm.h"
#include "global.h"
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

bool TDM::FetchList()
{
    UpdaterState &s = G();
    if (s.UpdateUrl.isEmpty())
        return false;
    httpXML->setSink(nullptr);
    httpXML->setTotalTimeout(s.ListTimeoutMs);
    httpXML->setMaxBody(s.ListMaxBytes);

    // Synchronous for the caller; window messages keep being processed meanwhile.
    QEventLoop loop;
    auto conn = connect(httpXML, &HttpClient::requestDone, this, [this, &loop](int error) {
        httpXMLRequestDone(error);
        loop.quit();
    });
    if (!httpXML->get(s.UpdateUrl)) {
        disconnect(conn);
        throw FetchError("busy");
    }
    loop.exec();
    disconnect(conn);

    const int status = httpXML->statusCode();
    if (status >= 400 && status != 401 && status != 407)
        throw FetchError("HTTP status " + std::to_string(status));
    return true;
}

void TDM::httpXMLRequestDone(int error)
{
    if ((error & 0xFFFF) != 0) {
        httpXML->takeBody();
        return;
    }
    const QByteArray text = httpXML->takeBody();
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
    return ParseUpdateListInto(text, G(), *XmlDoc);
}
