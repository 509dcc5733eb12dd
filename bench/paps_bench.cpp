// The fitness-test screen on 1,000 active members and 10 items: building the entry grid for a stored date,
// and "일괄저장" of 1,000 rows without records. Each figure is set against the same SQL sent by the
// mariadb command-line client in the same run, in interleaved pairs. The program talks to the server over
// the same Unix socket as the client, so the ratio measures the program, not the transport. Exits non-zero
// when a figure misses its goal. Needs the private database
// server (scripts/db start; export $(scripts/db env)).
#include "goal.h"
#include "db/query.h"
#include "pairs.h"
#include "messageservice.h"
#include "papsstatements.h"
#include "tbodyitem.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmgrowthpaps.h"
#include "zapplication.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace {

constexpr int Members = 1000;

QString socketPath()
{
    return qEnvironmentVariable("ZARQ2_DB_SOCKET");
}

// Runs a script through the client and returns what it printed, or nullopt on failure. The client reads
// the script from a file and prints into one, so it never waits for this program to feed it or to read
// from it.
std::optional<QByteArray> client(const QString &database, const QByteArray &script)
{
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("script.sql")));
    if (!in.open(QIODevice::WriteOnly) || in.write(script) != script.size())
        return std::nullopt;
    in.close();
    QProcess p;
    p.setStandardInputFile(in.fileName());
    p.setStandardOutputFile(dir.filePath(QStringLiteral("printed.txt")));
    p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-S"), socketPath(), QStringLiteral("-uroot"),
                                        QStringLiteral("--default-character-set=euckr"), database});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "paps_bench: mariadb failed: %s\n", p.readAllStandardError().constData());
        return std::nullopt;
    }
    QFile out(dir.filePath(QStringLiteral("printed.txt")));
    if (!out.open(QIODevice::ReadOnly))
        return std::nullopt;
    return out.readAll();
}

// The server's clock, printed by the client where the script says so: the time between two marks is the
// client's own work on the statements between them, without its start and its connection.
const QByteArray Mark = "select concat('mark ', unix_timestamp(now(6)));\n";

QList<double> marks(const QByteArray &printed)
{
    QList<double> out;
    for (const QByteArray &line : printed.split('\n'))
        if (line.startsWith("mark "))
            out << line.mid(5).trimmed().toDouble();
    return out;
}

// Runs a script that begins and ends with Mark through the client: the milliseconds between the marks,
// or -1 on failure.
double clientSpan(const QString &database, const QByteArray &script)
{
    const std::optional<QByteArray> printed = client(database, script);
    if (!printed)
        return -1;
    const QList<double> at = marks(*printed);
    if (at.size() != 2) {
        std::fprintf(stderr, "paps_bench: the client printed no time marks\n");
        return -1;
    }
    return qMax(0.001, (at[1] - at[0]) * 1000);
}

double median(std::vector<double> v)
{
    return spreadOf(QList<double>(v.begin(), v.end())).median;
}

QString uid(int i)
{
    return QStringLiteral("b%1").arg(i, 4, 10, QLatin1Char('0'));
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ZApplication app(argc, argv);
    RecordingMessageService messages;
    if (socketPath().isEmpty()) {
        std::fprintf(stderr, "paps_bench: ZARQ2_DB_SOCKET is not set; run `export $(scripts/db env)` first\n");
        return 1;
    }

    TestDb::Environment env({QStringLiteral("resources/paps/2010_PAPS.sql")});
    db::Connection &setup = env.gym().connection();
    const QString database = env.gym().name();
    setup.execute(QStringLiteral("insert into bodyItem (NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit) values "
                                 "(9, '심폐지구력', '건강체력', '오래달리기-걷기', '', '초'), "
                                 "(10, '근력·근지구력', '건강체력', '팔굽혀펴기', '', '회')"));
    const QStringList items = [&] {
        QStringList out;
        const DataSet d = setup.select(QStringLiteral("select MeasureItem from bodyItem order by NO"));
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, 0).toString();
        return out;
    }();

    // 1,000 active members; each has a record of the stored date with a value for every item.
    const QDate stored(2026, 11, 1);
    {
        QStringList m, rec;
        for (int i = 0; i < Members; ++i) {
            m << QStringLiteral("('%1', '회원%2', 2014, '03', '15', '%3', '입관', 'Class %4')")
                     .arg(uid(i))
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(i % 2 ? QStringLiteral("여") : QStringLiteral("남"))
                     .arg(i % 10);
            rec << QStringLiteral("('%1', '%2', %3, %4, 0, '')").arg(uid(i), stored.toString(Qt::ISODate)).arg(120 + i % 40).arg(25 + i % 30);
        }
        setup.execute("insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) values " + m.join(','));
        setup.execute("insert into DatebodyList (uid, setdate, stature, weight, bust, note) values " + rec.join(','));
        setup.execute(QStringLiteral("insert into bodyItemInfo (bodyList_NO, ExerciseAbility, Skill, MeasureItem, Strength, "
                                     "StrengthUnit, Measure_value) select d.NO, b.ExerciseAbility, b.Skill, b.MeasureItem, "
                                     "b.Strength, b.StrengthUnit, (d.NO * 7 + b.NO) % 50 from DatebodyList d join bodyItem b"));
    }

    // The program's connection: root over the client's socket, through an option file of its own.
    QTemporaryDir cnfDir;
    const QString cnf = cnfDir.filePath(QStringLiteral("bench.cnf"));
    {
        QFile f(cnf);
        f.open(QIODevice::WriteOnly);
        f.write("[gym]\nuser=root\nsocket=" + socketPath().toLocal8Bit() + "\n");
        f.close();
        QFile::setPermissions(cnf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    DM->ZCon.setOptionFile(cnf, QStringLiteral("gym"));
    DM->ZCon.setHostName(QStringLiteral("localhost"));
    DM->ZCon.setDatabase(database);
    DM->ZCon.connect();

    TfmGrowthPAPS screen;
    screen.resize(1200, 800);
    screen.show();
    QCoreApplication::processEvents();
    if (screen.MeasureDate() != stored || screen.qryDateBodyList.rowCount() != Members || screen.ItemNames().size() != 10) {
        std::fprintf(stderr, "paps_bench: the grid is not the one measured (%d rows, %lld items)\n",
                     screen.qryDateBodyList.rowCount(), static_cast<long long>(screen.ItemNames().size()));
        return 1;
    }

    // Program and client take turns (program, client, program, ...), so that a change of the shared
    // server's load falls on both; each figure is the median of the per-pair ratios, with their range.
    Goals goals("paps_bench");
    const auto report = [&goals](const char *what, const std::vector<double> &ours, const std::vector<double> &peer, double goal) {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size(); ++i)
            ratios.push_back(ours[i] / peer[i]);
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const double ratio = median(ratios);
        return goals.line(QStringLiteral("%1, %2 interleaved pairs: median %3 ms; mariadb client median %4 ms; ratio median %5 "
                                         "(range %6 .. %7)")
                              .arg(QString::fromUtf8(what)).arg(ours.size())
                              .arg(median(ours), 0, 'f', 1).arg(median(peer), 0, 'f', 1).arg(ratio, 0, 'f', 2)
                              .arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2),
                          QStringLiteral("<= %1").arg(goal, 0, 'f', 1), ratio <= goal);
    };

    // ---- entry grid: the item query and the grid statement, as the screen sends them.
    {
        const QByteArray gridSql = Mark + PapsStatements::storedItems(DM->ZCon, stored).expanded() + ";\n"
                                   + PapsStatements::entryGrid(DM->ZCon, stored, QDate::currentDate(), items, {}).expanded() + ";\n"
                                   + Mark;
        constexpr int Pairs = 21;
        std::vector<double> ours, peer;
        for (int run = 0; run < Pairs; ++run) {
            QElapsedTimer t;
            t.start();
            screen.btnSearchClick();
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            const double floor = clientSpan(database, gridSql);
            if (floor < 0)
                return 1;
            peer.push_back(floor);
        }
        if (screen.qryDateBodyList.rowCount() != Members)
            return 1;
        report(qPrintable(QStringLiteral("paps entry grid, %1 members x %2 items").arg(Members).arg(items.size())), ours,
                      peer, 1.3);
    }

    // ---- batch save: 1,000 rows without a record, each a new record, its key and its ten value rows;
    // the client sends the same statements.
    TBodyItemMap map;
    {
        const DataSet d = DM->ZCon.select(QStringLiteral("Select ExerciseAbility,Skill,MeasureItem,Strength,StrengthUnit from bodyItem"));
        for (int r = 0; r < d.rowCount(); ++r)
            map.add({d.value(r, 0).toString(), d.value(r, 1).toString(), d.value(r, 2).toString(), d.value(r, 3).toString(),
                     d.value(r, 4).toString()});
    }
    // Pairs taken in turn (program, client, program, ...): the figure is the median of the per-pair
    // ratios, with their range. Each member's record and value rows go in one transaction, on both sides,
    // and both end by reading the dates list again. The program's time is the whole click, from the
    // button to the message; the client's is the server's clock from its first statement to its last.
    constexpr int Pairs = 21;
    constexpr double SaveGoal = 1.1;
    std::vector<double> saves, floors;
    for (int run = 0; run < Pairs; ++run) {
        // The newest date, as when a day's results are entered: the dates list that the save reloads keeps
        // the screen on it.
        screen.SetMeasureDate(QDate(2027, 1, 1 + run));
        if (screen.qryDateBodyList.rowCount() != Members)
            return 1;
        messages.clear();
        QElapsedTimer t;
        t.start();
        screen.btnAllSaveClick();
        const double save = double(t.nsecsElapsed()) / 1e6;
        if (messages.entries.isEmpty() || messages.last().text != QStringLiteral("적용 되었습니다")) {
            std::fprintf(stderr, "paps_bench: the batch save did not finish\n");
            return 1;
        }

        const QDate day(2026, 12, 1 + run);
        QByteArray script = Mark;
        for (int i = 0; i < Members; ++i) {
            script += "START TRANSACTION;\n";
            script += PapsStatements::insertRecord(DM->ZCon, uid(i), 0, 0, day) + ";\n";
            QVector<PapsStatements::ValueRow> rows;
            for (const QString &name : items)
                rows.append({map.find(name), name, 0});
            script += PapsStatements::insertValuesOfLastRecord(DM->ZCon, rows) + ";\n";
            script += "COMMIT;\n";
        }
        script += PapsStatements::setDates(DM->ZCon).expanded() + ";\n";
        script += Mark;
        const double floor = clientSpan(database, script);
        if (floor < 0)
            return 1;
        saves.push_back(save);
        floors.push_back(floor);
        // Every value row belongs to its record, on both sides.
        db::Query check(DM->ZCon, QStringLiteral("select count(*) from DatebodyList d join bodyItemInfo i on i.bodyList_NO = d.NO "
                                                 "where d.setdate in (:d, :p)"));
        check.bindValue(QStringLiteral("d"), day).bindValue(QStringLiteral("p"), QDate(2027, 1, 1 + run));
        if (check.open().value(0, 0).toInt() != 2 * Members * items.size()) {
            std::fprintf(stderr, "paps_bench: value rows do not match their records\n");
            return 1;
        }
    }
    report(qPrintable(QStringLiteral("paps batch save, %1 rows x %2 items").arg(Members).arg(items.size())), saves,
                  floors, SaveGoal);
    return goals.exitCode();
}
