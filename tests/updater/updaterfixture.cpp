/*
 * Builds what the updater tests run on: a temporary installation folder, the update.ini and update
 * list texts, and signatures made with a test key. MessageRecorder captures message texts through
 * the UpdMessage recorder hook while it exists. loadUpdate resets the global updater state to the
 * folder and then runs the data module. signEntries reads the list and release held in that state
 * and the bodies already on the server, so both must be in place before it is called.
 */
#include "updaterfixture.h"
#include "global.h"
#include "release.h"
#include "testhttpserver.h"
#include "testsigning.h"
#include "valuetext.h"
#include <QUrl>
#include "tdm.h"
#include "updmessage.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

MessageRecorder::MessageRecorder()
{
    // The hook captures this, so the destructor clears it before the object and its list are gone.
    UpdMessage::setRecorder([this](const QString &t) { texts << t; });
}

MessageRecorder::~MessageRecorder()
{
    UpdMessage::setRecorder({});
}

InstallDir::InstallDir() = default;

bool InstallDir::write(const QString &rel, const QByteArray &data) const
{
    const QString p = file(rel);
    // Creates any missing parent folders, so a path such as "sub/a.dll" can be written in one
    // call.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // False when the file cannot be opened or fewer bytes are written than given; Truncate
    // replaces earlier content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray InstallDir::read(const QString &rel) const
{
    QFile f(file(rel));
    // A missing or unreadable file gives an empty array, just as an empty file does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool InstallDir::exists(const QString &rel) const
{
    return QFileInfo::exists(file(rel));
}

QByteArray updateIni(const QString &listUrl, const QString &mainExe, bool mainRun, const QString &version)
{
    // Lines end in CRLF; mainRun becomes the text True or False.
    return QStringLiteral("; installed by the test\r\n"
                          "[CurrentVersion]\r\nversion=%1\r\nbuild=0\r\nSpecial=0\r\n\r\n"
                          "[updater]\r\nupdateurl=%2\r\n\r\n"
                          "[main]\r\nMainExe=%3\r\nupdatecheck=True\r\nMainRun=%4\r\n")
        .arg(version, listUrl, mainExe, mainRun ? QStringLiteral("True") : QStringLiteral("False"))
        .toUtf8();
}

QByteArray updateList(const QString &version, const QString &files, const QString &extra, const QString &description)
{
    // The description goes into CDATA unescaped, and the extra elements come before the file list.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<update>\n"
                          "  <version>%1</version>\n"
                          "  <description><![CDATA[%2]]></description>\n"
                          "  <updateurl>http://127.0.0.1/next.xml</updateurl>\n"
                          "  <applicationname>태권도장</applicationname>\n"
                          "%3"
                          "  <updatefiles>\n%4  </updatefiles>\n"
                          "</update>\n")
        .arg(version, description, extra, files)
        .toUtf8();
}

QString fileEntry(const QString &name, const QString &url, const QString &destPath, bool terminate)
{
    // Values are HTML-escaped so quotes and ampersands stay inside the attributes; DestPath is
    // written only when given, Terminate only when true.
    QString e = QStringLiteral("    <file name=\"%1\" URL=\"%2\"").arg(name.toHtmlEscaped(), url.toHtmlEscaped());
    if (!destPath.isEmpty())
        e += QStringLiteral(" DestPath=\"%1\"").arg(destPath.toHtmlEscaped());
    if (terminate)
        e += QStringLiteral(" Terminate=\"true\"");
    return e + QStringLiteral("/>\n");
}

void loadUpdate(const InstallDir &inst)
{
    ResetUpdaterState();
    G().AppPath = inst.path();
    G().FileList = std::make_unique<TUpdateFileList>();
    // Constructing TDM runs the data module on the prepared state; the object goes away when the
    // function returns.
    TDM dm;
}

QByteArray listSignature(const TestKey &key, const QByteArray &list)
{
    return key.sign(Release::ListMessage(list));
}

QByteArray fileSignature(const TestKey &key, const QString &target, const QString &version, int build, int special,
                         const QByteArray &content)
{
    return key.sign(Release::FileMessage(target, ValueText::toVersion(version), build, special, Sha256::of(content)));
}

void serveList(TestHttpServer &server, const TestKey &key, const QString &path, const QByteArray &list)
{
    server.set(path, list);
    // For "/list.xml" the signature is served at "/list.xml.sig".
    server.set(path + QStringLiteral(".sig"), listSignature(key, list));
}

void signEntries(TestHttpServer &server, const TestKey &key)
{
    const UpdaterState &s = G();
    // A null FileList signs nothing.
    for (int i = 0; s.FileList && i < s.FileList->count(); ++i) {
        const TUpdateFile *f = s.FileList->GetFile(i);
        // Only the URL's path is the server key, so host and port are dropped.
        const QString path = QUrl(f->URL).path();
        // Signs for the remote release in the state, not the installed one, hashing whatever the
        // server holds at that path now.
        const QByteArray msg = Release::FileMessage(Release::TargetPath(*f), s.RemoteVersion, s.RemoteBuild,
                                                    s.RemoteSpecial, Sha256::of(server.bodyAt(path)));
        server.set(path + QStringLiteral(".sig"), key.sign(msg));
    }
}
