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
    bool FetchList();
    bool ParseUpdateList(const QByteArray &text);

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
};
