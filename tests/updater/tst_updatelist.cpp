/*
 * Tests the parsing of an update list and the reading and rewriting of update.ini. Most cases are
 * data-driven rows. Each check starts from ResetUpdaterState, sets the installed numbers it needs,
 * and runs ParseUpdateListInto, ReadUpdateIni or UpdatedIniText. It then reads the results back
 * from the shared state G(): whether an update is due, the remote values, and the file entries in
 * the file list. Small helpers build lists inside an update root so each row states only the
 * elements it varies.
 */
#include "cp949.h"
#include "global.h"
#include "inifile.h"
#include "tupdatefilelist.h"
#include "updateini.h"
#include "updatelist.h"
#include "updaterfixture.h"
#include <QtTest>

// Reads a list into a fresh state with the given installed version numbers.
static bool parse(const QByteArray &xml, double localVersion = 1.0, int localSpecial = 0, int localBuild = 0)
{
    // Resetting first keeps values left by an earlier row out of this one. The local numbers are
    // set afterwards because the due decision compares the list's version, special and build with
    // them.
    ResetUpdaterState();
    G().LocalVersion = localVersion;
    G().LocalSpecial = localSpecial;
    G().LocalBuild = localBuild;
    // A fresh, empty file list, so the counts checked afterwards hold only the entries of this
    // list.
    G().FileList = std::make_unique<TUpdateFileList>();
    QDomDocument doc;
    // The document lives only for this call; what remains is the returned result and whatever the
    // parser wrote into G() before it returned.
    return ParseUpdateListInto(xml, G(), doc);
}

// Wraps a body in an XML declaration and an update root, encoded as UTF-8. The declaration with
// its line break is exactly 22 bytes, which the document-type row relies on when it cuts it off.
static QByteArray list(const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<update>") + body + QStringLiteral("</update>")).toUtf8();
}

// Three of the elements a list cannot do without. The description is a CDATA section because plain
// text there is refused. The version is left to each row so its value can vary.
static const QString Required = QStringLiteral(
    "<description><![CDATA[d]]></description><updateurl>http://h/l.xml</updateurl>"
    "<applicationname>A</applicationname>");
// A single entry, so a due list shows a file count of 1 and a list that is not due shows 0.
static const QString OneFile = QStringLiteral("<updatefiles><file name=\"a.txt\" URL=\"http://h/a\"/></updatefiles>");

class TestUpdateList : public QObject
{
    Q_OBJECT

private slots:
    // The rows trace the due decision. A higher remote version is due whatever the special and
    // build numbers. An equal version is due only when an enabled special or build is greater than
    // the local one. A lower version never is.
    void decision_data()
    {
        QTest::addColumn<double>("localVersion");
        QTest::addColumn<int>("localSpecial");
        QTest::addColumn<int>("localBuild");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<bool>("due");
        // 1.5 equals 1.5, special is enabled and 3 > 2, so the update is due.
        QTest::newRow("equal, special enabled and greater") << 1.5 << 2 << 0
            << "<version>1.5</version><special enable=\"true\">3</special>" << true;
        // The same 3 > 2 counts for nothing while enable is false.
        QTest::newRow("equal, special greater but not enabled") << 1.5 << 2 << 0
            << "<version>1.5</version><special enable=\"false\">3</special>" << false;
        // Enabled but equal, 2 against 2, is not due.
        QTest::newRow("equal, special enabled but equal") << 1.5 << 2 << 0
            << "<version>1.5</version><special enable=\"true\">2</special>" << false;
        // The enable attribute is read without regard to case, so TRUE counts like true. Special 3
        // > 2 makes it due even though build 7 equals 7.
        QTest::newRow("equal, both enabled, special greater") << 1.5 << 2 << 7
            << "<version>1.5</version><special enable=\"TRUE\">3</special><build enable=\"true\">7</build>" << true;
        // enable="1" also counts as true. Build 8 > 7 makes it due while special is equal.
        QTest::newRow("equal, both enabled, build greater") << 1.5 << 2 << 7
            << "<version>1.5</version><special enable=\"true\">2</special><build enable=\"1\">8</build>" << true;
        QTest::newRow("equal, both enabled, neither greater") << 1.5 << 2 << 7
            << "<version>1.5</version><special enable=\"true\">2</special><build enable=\"true\">7</build>" << false;
        // An empty enable attribute does not enable the build, so 8 > 7 is ignored.
        QTest::newRow("equal, build enabled by empty attribute") << 1.5 << 0 << 7
            << "<version>1.5</version><build enable=\"\">8</build>" << false;
        // 1.4 < 1.5 decides the case; the enabled special and build of 9 make no difference.
        QTest::newRow("lower version, greater numbers") << 1.5 << 0 << 0
            << "<version>1.4</version><special enable=\"true\">9</special><build enable=\"true\">9</build>" << false;
        // 1.6 > 1.5 is due even though the local special and build of 9 exceed the list's absent
        // ones.
        QTest::newRow("higher version") << 1.5 << 9 << 9 << "<version>1.6</version>" << true;
        // The comma is taken as a decimal point, so 1,6 compares as 1.6.
        QTest::newRow("comma decimal point") << 1.5 << 0 << 0 << "<version>1,6</version>" << true;
        // A version that is no number is never due, not even when the installed version is 0.
        QTest::newRow("version no number") << 1.5 << 0 << 0 << "<version>new</version>" << false;
        QTest::newRow("no number against 0") << 0.0 << 0 << 0 << "<version>new</version>" << false;
        // A leading $ marks hexadecimal: $1F is 31, which is above the local 30.
        QTest::newRow("hex special") << 1.5 << 30 << 0
            << "<version>1.5</version><special enable=\"true\">$1F</special>" << true;
    }
    // Files are read only from a due list, so FileCount and the list's count are 1 when due and 0
    // otherwise.
    void decision()
    {
        QFETCH(double, localVersion);
        QFETCH(int, localSpecial);
        QFETCH(int, localBuild);
        QFETCH(QString, numbers);
        QFETCH(bool, due);
        QVERIFY(parse(list(numbers + Required + OneFile), localVersion, localSpecial, localBuild));
        QCOMPARE(G().UpdateNeeded, due);
        // FileCount and the file list's own count are checked separately; both must agree with the
        // due decision.
        QCOMPARE(G().FileCount, due ? 1 : 0);
        QCOMPARE(G().FileList->count(), due ? 1 : 0);
    }

    // The stored remote version itself is 1.6 when the list writes 1,6, not just the due decision.
    void commaVersionReadsAsPoint()
    {
        QVERIFY(parse(list("<version>1,6</version>" + Required + OneFile), 1.5));
        QCOMPARE(G().RemoteVersion, 1.6);
    }

    // Each row pairs a list with the parser's result. rejected() also checks that no row, not even
    // one that parses, leaves an update due or any files.
    void rejected_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("parsed");
        const QString v = QStringLiteral("<version>2</version>");
        // The description must hold a CDATA section; plain text alone, or an empty element, is
        // refused.
        QTest::newRow("description as plain text") << list(v + "<description>plain</description>"
            "<updateurl>u</updateurl><applicationname>A</applicationname>" + OneFile) << false;
        QTest::newRow("description without child") << list(v + "<description/>"
            "<updateurl>u</updateurl><applicationname>A</applicationname>" + OneFile) << false;
        // version, updateurl and applicationname are each required; leaving out any one fails the
        // whole list.
        QTest::newRow("no version") << list(Required + OneFile) << false;
        QTest::newRow("no updateurl") << list(v + "<description><![CDATA[d]]></description>"
            "<applicationname>A</applicationname>" + OneFile) << false;
        QTest::newRow("no applicationname") << list(v + "<description><![CDATA[d]]></description>"
            "<updateurl>u</updateurl>" + OneFile) << false;
        // A due list without an updatefiles element fails. An updatefiles element holding only
        // whitespace parses, but as rejected() checks it leaves no update due and no files.
        QTest::newRow("update due, no updatefiles") << list(v + Required) << false;
        QTest::newRow("update due, empty updatefiles") << list(v + Required + "<updatefiles>\n  </updatefiles>")
                                                       << true;
        // Input that is not XML, such as an error page returned in place of the list, fails.
        QTest::newRow("not XML") << QByteArray("HTTP error page") << false;
        // A second root element fails. A lone root named version yields no version, because the
        // root itself is not searched for values.
        QTest::newRow("two roots") << QByteArray("<a><version>2</version></a><b/>") << false;
        QTest::newRow("root is no candidate") << QByteArray("<version>5</version>") << false;
        // Empty input fails.
        QTest::newRow("empty") << QByteArray() << false;
        // A document type declaration is refused whether it carries an internal entity, an
        // external one or none at all. The entity rows would otherwise describe a complete list.
        const QByteArray entity = "<!DOCTYPE update [<!ENTITY app \"A\">]>\n<update><version>2</version>"
                                  "<description><![CDATA[d]]></description><updateurl>http://h/l.xml</updateurl>"
                                  "<applicationname>&app;</applicationname>" + OneFile.toUtf8() + "</update>";
        QTest::newRow("document type with an entity") << entity << false;
        QTest::newRow("document type with an outside entity")
            << QByteArray(entity).replace("<!ENTITY app \"A\">", "<!ENTITY app SYSTEM \"file:///etc/hostname\">") << false;
        // mid(22) drops the 22 bytes of the XML declaration and its line break, so the document
        // type can stand first, in front of the update root.
        QTest::newRow("document type alone") << (QByteArray("<!DOCTYPE update>\n") + list(QStringLiteral("<version>2</version>") + Required + OneFile).mid(22)) << false;
        // 5000 opening and 5000 closing tags nest the elements 5001 levels deep counting u. Such a
        // list is refused rather than read.
        QTest::newRow("deeply nested") << (QByteArray("<u>") + QByteArray(5000, 'x').replace("x", "<a>")
                                           + QByteArray("</a>").repeated(5000) + "</u>") << false;
    }
    void rejected()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, parsed);
        // The result must match the row even for inputs that are not XML at all.
        QCOMPARE(parse(xml), parsed);
        // Every row, including the one that parses, leaves no update due and no files counted.
        QVERIFY(!G().UpdateNeeded);
        QCOMPARE(G().FileCount, 0);
    }

    // The list has no applicationname and no updatefiles, so the parse fails. Values read before
    // that point still stay in G().
    void valuesBeforeFailureStay()
    {
        // mainrun comes before applicationname: the failed list still switches the main program off.
        ResetUpdaterState();
        // MainRun starts on, so seeing it off afterwards proves the list's mainrun value was
        // applied before the failure.
        G().MainRun = true;
        G().LocalVersion = 1;
        QDomDocument doc;
        QVERIFY(!ParseUpdateListInto(list("<version>2</version><description><![CDATA[d]]></description>"
                                          "<updateurl>http://new/l.xml</updateurl><mainrun>false</mainrun>"),
                                     G(), doc));
        // UpdateUrl and RemoteVersion were likewise taken from the failed list, while UpdateNeeded
        // stays false.
        QVERIFY(!G().MainRun);
        QCOMPARE(G().UpdateUrl, QStringLiteral("http://new/l.xml"));
        QCOMPARE(G().RemoteVersion, 2.0);
        QVERIFY(!G().UpdateNeeded);
    }

    // Each row names one state field and the text it must hold after a successful parse;
    // matching() turns the fields into text.
    void matching_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Element and attribute names match without regard to case. A root not named update is
        // accepted, and the file element here is f, not file.
        QTest::newRow("names without regard to case")
            << QByteArray("<U><VERSION>3</VERSION><DESCRIPTION><![CDATA[d]]></DESCRIPTION><UpdateURL>x</UpdateURL>"
                          "<ApplicationName>Gym</ApplicationName><UPDATEFILES><f NAME=\"n\"/></UPDATEFILES></U>")
            << "AppName" << "Gym";
        // Values are found by a depth-first walk in document order, so the nested version 2 comes
        // before the later top-level version 3.
        QTest::newRow("first match depth first")
            << list("<a><b><version>2</version></b></a><version>3</version>" + Required + OneFile)
            << "RemoteVersion" << "2";
        // In document order the earlier top-level version 4 wins over a later nested 2.
        QTest::newRow("first match in document order")
            << list("<version>4</version><a><version>2</version></a>" + Required + OneFile)
            << "RemoteVersion" << "4";
        // A root named version is not taken itself; the search finds the version element below it,
        // 2.5.
        QTest::newRow("root named like a value")
            << QByteArray("<version><x><version>2.5</version></x>" + Required.toUtf8() + OneFile.toUtf8() + "</version>")
            << "RemoteVersion" << "2.5";
        // A line feed inside the description is stored as CR LF.
        QTest::newRow("LF becomes CR LF")
            << list("<version>2</version><description><![CDATA[a\nb]]></description><updateurl>u</updateurl>"
                    "<applicationname>A</applicationname>" + OneFile)
            << "Description" << "a\r\nb";
        // XML reading turns CR LF into LF before the description is taken.
        QTest::newRow("CR LF in the list")
            << list("<version>2</version><description><![CDATA[a\r\nb]]></description><updateurl>u</updateurl>"
                    "<applicationname>A</applicationname>" + OneFile)
            << "Description" << "a\r\nb";
        // Plain text before the CDATA section is skipped, and the description is the CDATA
        // section's text.
        QTest::newRow("description: text before the first node is skipped")
            << list("<version>2</version><description>plain<![CDATA[node]]></description><updateurl>u</updateurl>"
                    "<applicationname>A</applicationname>" + OneFile)
            << "Description" << "node";
        // $FF is hexadecimal, read as 255.
        QTest::newRow("build in hexadecimal")
            << list("<version>2</version><build enable=\"true\">$FF</build>" + Required + OneFile)
            << "RemoteBuild" << "255";
        // 12b is not an integer and reads as 0.
        QTest::newRow("build not an integer")
            << list("<version>2</version><build enable=\"true\">12b</build>" + Required + OneFile)
            << "RemoteBuild" << "0";
        // The list's updateurl replaces the address in the state.
        QTest::newRow("updateurl replaced") << list("<version>2</version>" + Required + OneFile)
                                            << "UpdateUrl" << "http://h/l.xml";
        QTest::newRow("mainexe") << list("<version>2</version><mainexe>ZARQ3</mainexe>" + Required + OneFile)
                                 << "NewMainExe" << "ZARQ3";
        // mainrun is read without regard to case, so False switches MainRun off.
        QTest::newRow("mainrun false") << list("<version>2</version><mainrun>False</mainrun>" + Required + OneFile)
                                       << "MainRun" << "false";
        // A text that is no Boolean also switches MainRun off, although matching() starts it on. A
        // missing mainrun leaves the value from update.ini.
        QTest::newRow("mainrun not Boolean") << list("<version>2</version><mainrun>sure</mainrun>" + Required + OneFile)
                                             << "MainRun" << "false";
        QTest::newRow("mainrun missing keeps update.ini") << list("<version>2</version>" + Required + OneFile)
                                                          << "MainRun" << "true";
        QTest::newRow("autostart") << list("<version>2</version><autostart>TRUE</autostart>" + Required + OneFile)
                                   << "AutoStart" << "true";
        // afterclose accepts 1 as true, like autostart accepts TRUE.
        QTest::newRow("afterclose numeric") << list("<version>2</version><afterclose>1</afterclose>" + Required + OneFile)
                                            << "AfterClose" << "true";
        QTest::newRow("afterrun") << list("<version>2</version><afterrun>setup.sh</afterrun>" + Required + OneFile)
                                  << "AfterRun" << "setup.sh";
        // A list with no encoding declaration whose bytes are code page 949 is still read
        // correctly. A list that declares euc-kr is read the same way.
        QTest::newRow("undeclared code page 949")
            << (QByteArray("<u><version>2</version><description><![CDATA[d]]></description><updateurl>u</updateurl>"
                           "<applicationname>") + Cp949::encode(QStringLiteral("태권도장 똠")) +
                "</applicationname>" + OneFile.toUtf8() + "</u>")
            << "AppName" << "태권도장 똠";
        QTest::newRow("declared euc-kr")
            << (QByteArray("<?xml version=\"1.0\" encoding=\"euc-kr\"?><u><version>2</version><description>"
                           "<![CDATA[d]]></description><updateurl>u</updateurl><applicationname>")
                + Cp949::encode(QStringLiteral("도장")) + "</applicationname>" + OneFile.toUtf8() + "</u>")
            << "AppName" << "도장";
    }
    // LocalVersion 1 makes every row's version, 2 or more, due. MainRun starts on so the rows can
    // show whether the list changed it.
    void matching()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Each row starts from the reset state, so no earlier row's values leak into the field
        // compared.
        ResetUpdaterState();
        G().LocalVersion = 1;
        G().MainRun = true;
        QDomDocument doc;
        // Every matching row must parse; only the chosen field is then compared.
        QVERIFY(ParseUpdateListInto(xml, G(), doc));
        const UpdaterState &s = G();
        // Every field is turned into text so one QCOMPARE serves all rows. FloatText gives 2 for
        // 2.0 and 2.5 for 2.5, and Booleans become true or false.
        const QMap<QString, QString> fields{
            {"AppName", s.AppName},
            {"RemoteVersion", FloatText(s.RemoteVersion)},
            {"RemoteBuild", QString::number(s.RemoteBuild)},
            {"Description", s.Description},
            {"UpdateUrl", s.UpdateUrl},
            {"NewMainExe", s.NewMainExe},
            {"MainRun", s.MainRun ? "true" : "false"},
            {"AutoStart", s.AutoStart ? "true" : "false"},
            {"AfterClose", s.AfterClose ? "true" : "false"},
            {"AfterRun", s.AfterRun},
        };
        QCOMPARE(fields.value(field), value);
    }

    // Every child node of updatefiles is an entry whatever its element name. Only direct children
    // count, and attribute names match without regard to case.
    void fileEntries()
    {
        const QString files = QStringLiteral(
            "<updatefiles>\n"
            "  <file URL=\"http://h/0\"/>\n"
            "  <!-- a comment is an entry -->\n"
            "  <anything NAME=\"b.exe\" url=\"http://h/b\" destpath=\"data\" TERMINATE=\"TRUE\"/>\n"
            "  <file name=\"\" URL=\"\" DestPath=\"\" Terminate=\"\"/>\n"
            "  <file name=\"c\" Terminate=\"1\"><inner name=\"not an entry\"/></file>\n"
            "  <file name=\"d\" Terminate=\"maybe\"/>\n"
            "</updatefiles>");
        // Version 2 against the default local 1.0 is due, so the entries are read.
        QVERIFY(parse(list("<version>2</version>" + Required + files)));
        QVERIFY(G().UpdateNeeded);
        // Six entries: the five elements and the comment. The element nested inside c is not one
        // of them.
        QCOMPARE(G().FileCount, 6);
        // An entry with no name, or an empty one, gets Unkown followed by its index (0, 1, 3). A
        // missing or empty DestPath becomes a single backslash. Terminate is true for TRUE and 1,
        // and false for empty, missing or maybe.
        struct E { const char *name, *url, *dest; bool term; };
        const E expected[] = {
            {"Unkown0", "http://h/0", "\\", false}, {"Unkown1", "", "\\", false}, {"b.exe", "http://h/b", "data", true},
            {"Unkown3", "", "\\", false},           {"c", "", "\\", true},        {"d", "", "\\", false},
        };
        for (int i = 0; i < 6; ++i) {
            const TUpdateFile *f = G().FileList->GetFile(i);
            // Each of the six indexes must give an entry before its fields are read.
            QVERIFY(f);
            QCOMPARE(f->Name, QString::fromUtf8(expected[i].name));
            QCOMPARE(f->URL, QString::fromUtf8(expected[i].url));
            QCOMPARE(f->DestPath, QString::fromUtf8(expected[i].dest));
            QCOMPARE(f->Terminate, expected[i].term);
        }
    }

    // ClearFiles reports whether it removed anything: false on an empty list, true after two
    // additions.
    void fileList()
    {
        TUpdateFileList l;
        QVERIFY(!l.ClearFiles());
        TUpdateFile *a = l.AddFile();
        // AddFile appends a blank entry and returns it, and GetFile later hands back the same
        // pointers by index.
        QVERIFY(a && a->Name.isEmpty() && a->URL.isEmpty() && a->DestPath.isEmpty() && !a->Terminate);
        TUpdateFile *b = l.AddFile();
        QCOMPARE(l.GetFile(0), a);
        QCOMPARE(l.GetFile(1), b);
        // An index past the end or below zero gives nullptr instead of failing.
        QCOMPARE(l.GetFile(2), nullptr);
        QCOMPARE(l.GetFile(-1), nullptr);
        // After clearing, the count is 0 and index 0 is out of range again.
        QVERIFY(l.ClearFiles());
        QCOMPARE(l.count(), 0);
        QCOMPARE(l.GetFile(0), nullptr);
    }

    // The rows trace ReadUpdateIni. proceed is its result: it needs the file, an updateurl and an
    // updatecheck that is not a false Boolean. The other columns are what it stored.
    void readIni_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<bool>("mainRun");
        QTest::addColumn<double>("version");
        QTest::addColumn<int>("special");
        const QByteArray url = "[updater]\nupdateurl=http://h/l.xml\n";
        // With only the update address present, the check proceeds, MainRun is false and version
        // and special stay 0.
        QTest::newRow("defaults") << QByteArray(url) << true << false << 0.0 << 0;
        // Boolean texts are read in any letter case.
        QTest::newRow("Boolean texts in any case")
            << url + "[main]\nupdatecheck=TRUE\nMainRun=tRUE\n" << true << true << 0.0 << 0;
        // A false updatecheck stops the check even when MainRun is set.
        QTest::newRow("check off") << url + "[main]\nupdatecheck=False\nMainRun=True\n" << false << true << 0.0 << 0;
        // updatecheck=0 also counts as false.
        QTest::newRow("check off by number") << url + "[main]\nupdatecheck=0\n" << false << false << 0.0 << 0;
        // off and yes are not Boolean texts, so updatecheck and MainRun keep their defaults: the
        // check proceeds and MainRun stays false.
        QTest::newRow("no Boolean keeps defaults") << url + "[main]\nupdatecheck=off\nMainRun=yes\n"
                                                   << true << false << 0.0 << 0;
        // Without an updateurl the check does not proceed even though updatecheck is true.
        QTest::newRow("no address") << QByteArray("[main]\nupdatecheck=true\n") << false << false << 0.0 << 0;
        // Section and key names match without regard to case: currentversion and VERSION are
        // found.
        QTest::newRow("versions, keys without regard to case")
            << url + "[currentversion]\nVERSION=1.5\nspecial=3\n" << true << false << 1.5 << 3;
        // A version that is no number leaves 0.
        QTest::newRow("version not a number") << url + "[CurrentVersion]\nversion=one\n" << true << false << 0.0 << 0;
        // The empty row writes no file at all, so ReadUpdateIni finds no update.ini and stops.
        QTest::newRow("missing file") << QByteArray() << false << false << 0.0 << 0;
    }
    void readIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, proceed);
        QFETCH(bool, mainRun);
        QFETCH(double, version);
        QFETCH(int, special);
        InstallDir inst;
        // The file is written only for non-empty rows, so the empty row tests a missing file.
        if (!ini.isEmpty())
            QVERIFY(inst.write(QStringLiteral("update.ini"), ini));
        ResetUpdaterState();
        G().AppPath = inst.path();
        // AppPath points the reading at the temporary installation.
        QCOMPARE(ReadUpdateIni(), proceed);
        QCOMPARE(G().MainRun, mainRun);
        QCOMPARE(G().LocalVersion, version);
        QCOMPARE(G().LocalSpecial, special);
    }

    // The rows trace how the remote version is written: without trailing zeros, so 2.0 becomes 2
    // and 1.10 becomes 1.1. MainExe changes only when the list named a new main program.
    void writeIni_data()
    {
        QTest::addColumn<double>("version");
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<QString>("newMainExe");
        QTest::addColumn<QString>("mainExe");
        QTest::newRow("2.0 is written 2") << 2.0 << "2" << "" << "ZARQ2";
        QTest::newRow("1.10 is written 1.1") << 1.10 << "1.1" << "" << "ZARQ2";
        QTest::newRow("new main program") << 3.25 << "3.25" << "ZARQ3" << "ZARQ3";
    }
    void writeIni()
    {
        QFETCH(double, version);
        QFETCH(QString, versionText);
        QFETCH(QString, newMainExe);
        QFETCH(QString, mainExe);
        InstallDir inst;
        // An update.ini with CR LF lines, a comment and keys in mixed case, to show what the
        // rewrite keeps.
        QVERIFY(inst.write(QStringLiteral("update.ini"),
                           "; kept\r\n[CurrentVersion]\r\nversion=1.0\r\nSpecial=4\r\nbuild=9\r\n\r\n"
                           "[updater]\r\nupdateurl=http://old/l.xml\r\nhomepage=http://maker\r\n\r\n"
                           "[main]\r\nMainExe=ZARQ2\r\nupdatecheck=tRue\r\nMainRun=False\r\n"));
        ResetUpdaterState();
        G().AppPath = inst.path();
        // The remote special and build are left at their reset values, which the rewrite stores as
        // 0 in place of the file's 4 and 9.
        G().RemoteVersion = version;
        G().NewMainExe = newMainExe;
        G().MainRun = true;
        G().UpdateUrl = QStringLiteral("http://new/l.xml");
        // UpdatedIniText turns the old text into the new; the test writes the result back itself
        // and reads it with IniFile.
        QVERIFY(inst.write(QStringLiteral("update.ini"), UpdatedIniText(inst.read(QStringLiteral("update.ini")))));
        const IniFile ini(inst.file(QStringLiteral("update.ini")));
        QCOMPARE(ini.readString("CurrentVersion", "version"), versionText);
        QCOMPARE(ini.readString("CurrentVersion", "special"), QStringLiteral("0"));
        QCOMPARE(ini.readString("CurrentVersion", "build"), QStringLiteral("0"));
        QCOMPARE(ini.readString("main", "MainExe"), mainExe);
        // MainRun is written as True in that spelling, while updatecheck keeps its tRue exactly as
        // found.
        QCOMPARE(ini.readString("main", "MainRun"), QStringLiteral("True"));
        QCOMPARE(ini.readString("main", "updatecheck"), QStringLiteral("tRue"));
        // Only updateurl in the updater section changes; homepage stays.
        QCOMPARE(ini.readString("updater", "updateurl"), QStringLiteral("http://new/l.xml"));
        QCOMPARE(ini.readString("updater", "homepage"), QStringLiteral("http://maker"));
        // The leading comment line and its CR LF survive the rewrite.
        QVERIFY(inst.read(QStringLiteral("update.ini")).startsWith("; kept\r\n"));

        // The next check of the same list finds nothing to do.
        G().LocalVersion = 0;
        // LocalVersion is cleared first, so equality afterwards shows the value came from the
        // rewritten file.
        QVERIFY(ReadUpdateIni());
        QCOMPARE(G().LocalVersion, version);
    }
};

QTEST_MAIN(TestUpdateList)
#include "tst_updatelist.moc"
