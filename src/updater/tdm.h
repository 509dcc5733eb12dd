#pragma once
#include "httpclient.h"
#include <QDomDocument>
#include <QObject>
#include <memory>
#include <stdexcept>

// The data module: its creation reads update.ini, fetches and reads the update list and leaves the
// decision (UpdateNeeded) and the file entries in the updater state.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // False without a request when there is no address; raises FetchError when the answer is an error.
    // The list counts only with a valid publisher signature at the list's address + ".sig"; without one
    // nothing of it takes effect.
    bool FetchList();
    bool ParseUpdateList(const QByteArray &text);
    // Why the last fetched list was not used; empty when it was.
    QString refusal() const { return m_refusal; }

    HttpClient *httpXML;
    std::unique_ptr<QDomDocument> XmlDoc;

    struct FetchError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void httpXMLRequestDone(int error);
    // Synchronous GET into memory; the body, or a null array after a transport error or an error status.
    QByteArray fetch(const QString &url, qint64 maxBytes);

    QByteArray m_listBody;
    QString m_refusal;
};
