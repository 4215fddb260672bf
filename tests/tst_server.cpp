#include "app_fixture.h"

#include "data/orders.h"
#include "data/schema.h"
#include "data/server.h"
#include "data/server_rows.h"
#include "data/server_session.h"
#include "data/settings.h"
#include "entry/order_export.h"
#include "entry/order_transfer.h"
#include "platform/app_config.h"
#include "refdata/taxpayer_import.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/socket.h>
#endif

using namespace Qt::StringLiterals;
using namespace trelok;

namespace {

#define REQUIRE_SERVER()                                                                           \
    do {                                                                                           \
        if (testServer().url.isEmpty())                                                            \
            QSKIP(qPrintable(u"no PostgreSQL test server: "_s +                                    \
                             (testServer().reason.isEmpty() ? u"TRELOK_TEST_PG_DIR is not set"_s   \
                                                            : testServer().reason)));              \
    } while (false)

QVariantList orderValues(const QString &number, const QString &text)
{
    QVariantList values{number};
    for (int i = 1; i < 28; ++i)
        values << u"%1 %2"_s.arg(text).arg(i);
    return values;
}

// Every row of a table as one text per row, sorted: two databases with the
// same rows give the same list, whatever order they return them in.
QStringList tableRows(Store &store, const QString &table)
{
    const QByteArray statement = u"SELECT * FROM %1"_s.arg(table).toLatin1();
    QStringList rows;
    auto read = store.each(statement.constData(), {}, [&rows](const QSqlQuery &q) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
        rows << row.join(QChar(0x1f));
    });
    if (!read)
        qFatal("%s", qPrintable(read.error()));
    rows.sort();
    return rows;
}

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run program(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TRELOK_PROGRAM), arguments);
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestSharedServer : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("parts"); // host|port|user|database, or the error
        QTest::newRow("host and port")
            << u"postgresql://clerk@dbhost:5432/trelok"_s << u"dbhost|5432|clerk|trelok"_s;
        QTest::newRow("socket folder") << u"postgresql://clerk@/trelok?host=/run/postgresql"_s
                                       << u"/run/postgresql|-1|clerk|trelok"_s;
        QTest::newRow("libpq defaults") << u"postgres:///trelok"_s << u"|-1||trelok"_s;
        // A refused address is shown without the password it held.
        QTest::newRow("password refused")
            << u"postgresql://clerk:secret@dbhost/trelok"_s
            << u"Neispravna adresa na bazata na podatoci \"postgresql://clerk:***@dbhost/"
               "trelok\": lozinkata ne se pisuva vo adresata (koristete ~/.pgpass ili "
               "PGPASSWORD)"_s;
        QTest::newRow("password as a parameter")
            << u"postgresql://clerk@dbhost/trelok?sslmode=x&password=secret"_s
            << u"Neispravna adresa na bazata na podatoci \"postgresql://clerk@dbhost/"
               "trelok?sslmode=x&password=***\": nepoznat parametar sslmode"_s;
        QTest::newRow("port not a number, password")
            << u"postgresql://clerk:secret@dbhost:54x/trelok"_s
            << u"Neispravna adresa na bazata na podatoci \"postgresql://clerk:***@dbhost:54x/"
               "trelok\": adresata ne moze da se procita (proverete ja portata i znacite)"_s;
        QTest::newRow("port parameter not a number")
            << u"postgresql://clerk@/trelok?host=/s&port=5432x"_s
            << u"Neispravna adresa na bazata na podatoci \"postgresql://clerk@/trelok?host=/s&"
               "port=5432x\": portata mora da bide broj od 1 do 65535"_s;
        QTest::newRow("no database")
            << u"postgresql://clerk@dbhost"_s
            << u"Neispravna adresa na bazata na podatoci \"postgresql://clerk@dbhost\": "
               "nedostasuva imeto na bazata"_s;
        QTest::newRow("other scheme")
            << u"mysql://clerk@dbhost/trelok"_s
            << u"Neispravna adresa na bazata na podatoci \"mysql://clerk@dbhost/trelok\": se "
               "ocekuva postgresql://korisnik@server:porta/baza"_s;
    }
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, parts);
        auto address = parseServerAddress(url);
        if (!address) {
            QCOMPARE(address.error(), parts);
            return;
        }
        QCOMPARE(u"%1|%2|%3|%4"_s.arg(address->host)
                     .arg(address->port)
                     .arg(address->user, address->database),
                 parts);
    }

    void choiceOfTheDatabase_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("conf"); // the database= line, empty: no file
        QTest::addColumn<QString>("chosen");
        const QString a = u"postgresql://a@/x?host=/s"_s, b = u"postgresql://b@h/y"_s,
                      c = u"postgresql://c@h:5433/z"_s;
        QTest::newRow("option first") << a << b << c << a;
        QTest::newRow("then the environment") << QString() << b << c << b;
        QTest::newRow("then trelok.conf") << QString() << QString() << c << c;
        QTest::newRow("else the file") << QString() << QString() << QString() << QString();
    }
    void choiceOfTheDatabase()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, conf);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        if (!conf.isEmpty()) {
            QFile file(dir.filePath(u"trelok.conf"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("archive=/srv/pdf\ndatabase=" + conf.toUtf8() + "\n");
        }
        const QByteArray saved = qgetenv("TRELOK_DB");
        qputenv("TRELOK_DB", environment.toUtf8());
        const QString got = chosenDatabase(option, dir.path());
        qputenv("TRELOK_DB", saved);
        QCOMPARE(got, chosen);
    }

    // trelok.conf is the user's: writing database= keeps every other line,
    // and a database= line the program does not read is reported.
    void confKeepsTheUsersLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("problem");
        QTest::newRow("comments and unknown keys")
            << QByteArray("# mine\n; also mine\nzoom=2\n\n[pecati]\nx = 1\n")
            << QByteArray("# mine\n; also mine\nzoom=2\n\ndatabase=U\n[pecati]\nx = 1\n")
            << QString();
        QTest::newRow("replaced where it was read")
            << QByteArray("archive=/a\r\ndatabase=old\r\n# end")
            << QByteArray("archive=/a\r\ndatabase=U\r\n# end")
            << QString();
        QTest::newRow("in another section")
            << QByteArray("[server]\ndatabase=old\n")
            << QByteArray("database=U\n[server]\ndatabase=old\n")
            << u"trelok.conf, red 3: database= ne se koristi (vo sekcijata [server])"_s;
    }
    void confKeepsTheUsersLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QFile file(configFilePath(dir.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        QCOMPARE(storeConfiguredDatabase(dir.path(), u"U"_s), QString());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        QCOMPARE(configuredDatabase(dir.path()), u"U"_s);
        QVERIFY(ownersOnly(file.fileName()));
        const QString unused = unusedDatabaseLine(dir.path());
        QCOMPARE(unused.isEmpty(), problem.isEmpty());
        QVERIFY2(unused.contains(problem), qPrintable(unused));
        QCOMPARE(databaseChoiceProblem(u"postgresql://x/y"_s, dir.path()), QString());
    }

    void unreachableServerEndsWithItsOwnText()
    {
        QTemporaryDir dir;
        const QString url = u"postgresql://clerk@/trelok?host=%1/none"_s.arg(dir.path());
        const QString out = dir.filePath(u"orders.csv"_s);
        const Run run = program({u"--dir"_s, dir.path(), u"--db"_s, url, u"--export"_s, out});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.err.split(u'\n').filter(QRegularExpression(u"^trelok:"_s));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"trelok: Ne moze da se vospostavi vrska so serverot na "
                                     "bazata na podatoci: "_s),
                 qPrintable(lines[0]));
        // libpq's own words about the missing socket.
        QVERIFY2(lines[0].contains(dir.path() + u"/none"_s), qPrintable(lines[0]));
        QVERIFY(!QFile::exists(out));
    }

    void printerAndOffsetsStayOnTheWorkstation()
    {
        REQUIRE_SERVER();
        TestDb db(Engine::Server);
        const QString sharedRight =
            db.store.first(sql::cnf::configRow).value()->text(u"up_smet3"_s);
        QVERIFY(storeApplicationPrinter(db.store, u"Kancelarija 2"_s).ok());
        QVERIFY(storeOffsets(db.store, u"12"_s, u"-7"_s).ok());
        Store file;
        QVERIFY(file.open(databasePath(db.dir.path())).ok());
        QCOMPARE(tableRows(file, u"tbl_prnt"_s), QStringList{u"Kancelarija 2"_s});
        QCOMPARE(file.first(sql::cnf::configRow).value()->text(u"up_smet3"_s), u"12"_s);
        QCOMPARE(file.first(sql::cnf::configRow).value()->text(u"bu_smet1"_s), u"-7"_s);
        // The server's rows are the installation's, untouched.
        QCOMPARE(tableRows(db.store, u"tbl_prnt"_s), QStringList{u""_s});
        auto shared = db.store.first(sql::cnf::configRow);
        QCOMPARE(shared.value()->text(u"up_smet3"_s), sharedRight);
        QCOMPARE(readOffsets(db.store).value()->right, 12.0);
        QCOMPARE(readApplicationPrinter(db.store).value(), u"Kancelarija 2"_s);
        // The company's data are shared: changed on the server only.
        QVERIFY(db.store
                    .exec(sql::cnf::updateFixed,
                          {u"Firma"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s})
                    .ok());
        QCOMPARE(file.first(sql::cnf::configRow).value()->text(u"nalog1"_s), u"NAZIV NA FIRMATA"_s);
    }

    // An installation from before: offsets 12/-7 for the chosen printer A.
    // B was never calibrated; each printer's offsets come back with it, and
    // with a server they stay in the workstation's file.
    void eachPrinterKeepsItsOffsets_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void eachPrinterKeepsItsOffsets()
    {
        QFETCH(bool, server);
        if (server)
            REQUIRE_SERVER();
        TestDb db(server ? Engine::Server : Engine::File);
        QVERIFY(db.store.local().exec(sql::prnt::setPrinter, {u"A"_s}).ok());
        QVERIFY(storeOffsets(db.store, u"12"_s, u"-7"_s).ok());
        const auto offsets = [&db] {
            const Row row = *db.store.local().first(sql::cnf::configRow).value();
            return QStringList{row.text(u"up_smet3"_s), row.text(u"bu_smet1"_s)};
        };
        QVERIFY(storeApplicationPrinter(db.store, u"B"_s).ok());
        QCOMPARE(offsets(), (QStringList{u"0"_s, u"0"_s}));
        QVERIFY(storeOffsets(db.store, u"5.5"_s, u"3"_s).ok());
        for (const auto &[printer, expected] :
             {std::pair(u"A"_s, QStringList{u"12"_s, u"-7"_s}), {u"A"_s, {u"12"_s, u"-7"_s}},
              {u"B"_s, {u"5.5"_s, u"3"_s}}, {u"B"_s, {u"5.5"_s, u"3"_s}}}) {
            QVERIFY(storeApplicationPrinter(db.store, printer).ok());
            QCOMPARE(offsets(), expected);
        }
        QCOMPARE(readOffsets(db.store).value()->right, 5.5);
        const QString keptForA = QStringList{u"A"_s, u"12"_s, u"-7"_s}.join(QChar(0x1f));
        QCOMPARE(tableRows(db.store.local(), u"tbl_ofset"_s), QStringList{keptForA});
        if (server)
            QVERIFY(!db.store.first("SELECT 1 FROM tbl_ofset").ok());
    }

    void twoFirstStartsInstallOnce()
    {
        REQUIRE_SERVER();
        ServerDatabase server;
        QTemporaryDir a;
        QTemporaryDir b;
        QProcess first;
        QProcess second;
        first.start(QStringLiteral(TRELOK_PROGRAM), {u"--dir"_s, a.path(), u"--db"_s, server.url,
                                                     u"--export"_s, a.filePath(u"x.csv"_s)});
        second.start(QStringLiteral(TRELOK_PROGRAM), {u"--dir"_s, b.path(), u"--db"_s, server.url,
                                                      u"--export"_s, b.filePath(u"x.csv"_s)});
        QVERIFY(first.waitForFinished(60000));
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        Store store;
        QVERIFY(store.openServer(server.url, databasePath(a.path())).ok());
        QCOMPARE(tableRows(store, u"tbl_vid"_s).size(), 5);
        QCOMPARE(tableRows(store, u"tbl_cnf"_s).size(), 1);
    }

    void aDatabaseWithOtherTablesIsNotTouched()
    {
        REQUIRE_SERVER();
        ServerDatabase server;
        TestDb local(Engine::File);
        {
            const QString name = u"test-other"_s;
            {
                auto address = parseServerAddress(server.url);
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
                db.setHostName(address->host);
                db.setUserName(address->user);
                db.setDatabaseName(address->database);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(u"CREATE TABLE tbl_vid (vid TEXT, opis TEXT)"_s));
            }
            QSqlDatabase::removeDatabase(name);
        }
        Store store;
        auto opened = openApplicationDatabase(store, local.dir.path(), server.url);
        QVERIFY(!opened.ok());
        QVERIFY2(opened.error().contains(u"tbl_trel"_s, Qt::CaseInsensitive),
                 qPrintable(opened.error()));
        // Only the one table there was: nothing installed beside it.
        int count = -1;
        {
            auto address = parseServerAddress(server.url);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"probe"_s);
            db.setHostName(address->host);
            db.setUserName(address->user);
            db.setDatabaseName(address->database);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QString::fromLatin1(sql::server::tableCount)) && q.next());
            count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(u"probe"_s);
        QCOMPARE(count, 1);
    }

    // The next action reads through the driver (the orders as texts) or
    // row by row on the session (their count).
    void serverRestartedWhileOpen_data()
    {
        QTest::addColumn<bool>("rowByRow");
        QTest::newRow("texts") << false;
        QTest::newRow("rows one at a time") << true;
    }
    void serverRestartedWhileOpen()
    {
        REQUIRE_SERVER();
        QFETCH(bool, rowByRow);
        // A server of its own: the shared one serves other tests meanwhile.
        QTemporaryDir state;
        const auto serverScript = [&state](const QString &command) {
            QProcess process;
            process.start(u"python3"_s,
                          {qEnvironmentVariable("TRELOK_TEST_DATA") + u"/pg_server.py"_s, command,
                           state.filePath(u"s"_s)});
            return process.waitForFinished(120000) && process.exitCode() == 0;
        };
        QVERIFY(serverScript(u"start"_s));
        const auto stopServer = qScopeGuard([&] { serverScript(u"stop"_s); });
        QFile urlFile(state.filePath(u"s/url"_s));
        if (!urlFile.open(QIODevice::ReadOnly))
            QSKIP("no second test server could be started");
        QTemporaryDir dir;
        QVERIFY(installIfMissing(dir.path()).ok());
        Store store;
        QVERIFY(openApplicationDatabase(store, dir.path(),
                                        QString::fromUtf8(urlFile.readAll()).trimmed())
                    .ok());
        QVERIFY(store.exec(sql::trel::insert, orderValues(u"1/2026"_s, u"prije"_s)).ok());
        QVERIFY(store.exec(sql::broj::insert, {u"2026"_s, u"TRELOK"_s, u"1/2026"_s}).ok());
        QVERIFY(serverScript(u"restart"_s));

        // The next action: the lost connection, said as such, and the
        // application goes on.
        RecordingPrompter prompter;
        ListedPrinters printers;
        FixedClock clock{QDate(2026, 12, 8)};
        AppContext context{store, prompter, printers, clock, dir.path(), {}, {}};
        QList<int> ended;
        context.endApplication = [&ended](int code) { ended.append(code); };
        const auto read = [&store, rowByRow]() -> DbResult<int> {
            if (rowByRow)
                return orderCount(store);
            auto orders = listOrders(store);
            if (!orders)
                return DbResult<int>::failure(orders);
            return int(orders.value().size());
        };
        auto lost = read();
        QVERIFY(!lost.ok());
        QVERIFY(lost.busy());
        context.fail(lost.error(), lost.busy());
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown[0].startsWith(
                     u"Vrskata so serverot na bazata na podatoci e prekinata: "_s),
                 qPrintable(prompter.shown[0]));
        QVERIFY2(prompter.shown[0].endsWith(u" Obidete se povtorno."_s),
                 qPrintable(prompter.shown[0]));
        QVERIFY(ended.isEmpty());

        // The action after it connects again; nothing stored before is lost.
        auto again = read();
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(again.value(), 1);
        auto stored =
            storeNewOrder(store, u"2026"_s, u"TRELOK"_s, orderValues(u""_s, u"posle"_s).mid(1));
        QVERIFY2(stored.ok(), qPrintable(stored.error()));
        QCOMPARE(stored.value(), u"2/2026"_s);
    }

    // A session ended inside a save, or a connection closed under it: the
    // whole save fails as a lost connection, nothing of it is stored, no
    // statement of it ran on another session, and the next save works.
    void aSessionEndedInsideASaveStoresNothing_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the insert") << u"insert"_s;
        QTest::newRow("before the commit") << u"commit"_s;
        QTest::newRow("connection closed") << u"closed"_s;
    }
    void aSessionEndedInsideASaveStoresNothing()
    {
        REQUIRE_SERVER();
        QFETCH(QString, when);
        TestDb db(Engine::Server);
        db.exec(sql::broj::insert, {u"2026"_s, u"TRELOK"_s, u"4/2026"_s});
        const auto cut = [&] {
            if (when == u"closed"_s)
                return QSqlDatabase::database(db.store.connectionName(), false).close();
            ServerDatabase::admin([&](QSqlQuery &q) {
                return q.exec(u"SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                              "WHERE datname = '%1' AND application_name = 'trelok'"_s.arg(
                                  db.server->name));
            });
        };
        auto saved = db.store.writeTransaction([&]() -> DbStatus {
            if (when != u"commit"_s)
                cut();
            if (auto inserted = db.store.exec(sql::trel::insert, orderValues(u"5/2026"_s, u"a"_s));
                !inserted)
                return inserted;
            if (auto counted = db.store.exec(sql::broj::update, {u"5/2026"_s, u"2026"_s,
                                                                 u"TRELOK"_s});
                !counted)
                return counted;
            cut();
            return succeeded();
        });
        QVERIFY(!saved.ok());
        QVERIFY(saved.busy());
        QVERIFY2(saved.error().startsWith(
                     u"Vrskata so serverot na bazata na podatoci e prekinata: "_s),
                 qPrintable(saved.error()));
        QCOMPARE(tableRows(db.store, u"tbl_trel"_s), QStringList());
        QCOMPARE(tableRows(db.store, u"tbl_broj"_s),
                 QStringList{u"2026\x1fTRELOK\x1f"_s + u"4/2026"_s});
        auto next = storeNewOrder(db.store, u"2026"_s, u"TRELOK"_s,
                                  orderValues(u""_s, u"b"_s).mid(1));
        QVERIFY2(next.ok(), qPrintable(next.error()));
        QCOMPARE(next.value(), u"5/2026"_s);
    }

    // A save that fails for a reason of its own (not the connection) is
    // rolled back on the session that began it, which is kept.
    void aFailedSaveKeepsTheSession()
    {
        REQUIRE_SERVER();
        TestDb db(Engine::Server);
        const auto session = [&db] {
            auto pid = db.store.texts("SELECT pg_backend_pid()");
            return pid.ok() ? pid.value().value(0).value(0) : QString();
        };
        const QString before = session();
        auto saved = db.store.writeTransaction([&]() -> DbStatus {
            if (auto inserted = db.store.exec(sql::trel::insert, orderValues(u"5/2026"_s, u"a"_s));
                !inserted)
                return inserted;
            return db.store.exec("SELECT no_such_column FROM tbl_Trel");
        });
        QVERIFY(!saved.ok());
        QVERIFY(!saved.busy());
        QVERIFY2(saved.error().contains(u"no_such_column"_s), qPrintable(saved.error()));
        QVERIFY(!before.isEmpty());
        QCOMPARE(session(), before);
        QCOMPARE(tableRows(db.store, u"tbl_trel"_s), QStringList());
    }

    // The answer to a save's COMMIT never reaches the program (its socket
    // stops reading just before), while the server decides: the program asks
    // the server on a new session and reports what it says.
    void aCommitWhoseAnswerWasLostIsAskedOfTheServer_data()
    {
        QTest::addColumn<QString>("nalog1");
        QTest::addColumn<bool>("stored");
        QTest::newRow("committed") << u"a"_s << true;
        QTest::newRow("refused at the commit") << u"late"_s << false;
    }
    void aCommitWhoseAnswerWasLostIsAskedOfTheServer()
    {
#ifndef Q_OS_UNIX
        QSKIP("a socket that stops reading alone");
#else
        REQUIRE_SERVER();
        QFETCH(QString, nalog1);
        QFETCH(bool, stored);
        TestDb db(Engine::Server);
        db.execDirect("CREATE FUNCTION late() RETURNS trigger LANGUAGE plpgsql AS $$ "
                      "BEGIN IF NEW.nalog1 = 'late' THEN RAISE EXCEPTION 'late'; "
                      "END IF; RETURN NULL; END $$");
        db.execDirect("CREATE CONSTRAINT TRIGGER late AFTER INSERT ON tbl_Trel "
                      "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION late()");
        void *libpq = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(libpq);
        const auto socketOf = reinterpret_cast<int (*)(const PGconn *)>(dlsym(libpq, "PQsocket"));
        QVERIFY(socketOf);
        auto values = orderValues(u"5/2026"_s, u"a"_s);
        values[1] = nalog1;
        auto saved = db.store.writeTransaction([&]() -> DbStatus {
            if (auto inserted = db.store.exec(sql::trel::insert, values); !inserted)
                return inserted;
            const PGconn *conn =
                sessionHandle(QSqlDatabase::database(db.store.connectionName(), false));
            return shutdown(socketOf(conn), SHUT_RD) == 0 ? succeeded()
                                                         : DbStatus::failure(u"shutdown"_s);
        });
        QCOMPARE(saved.ok(), stored);
        if (!stored)
            QVERIFY2(saved.busy() &&
                         saved.error().startsWith(
                             u"Vrskata so serverot na bazata na podatoci e prekinata: "_s) &&
                         !saved.error().contains(u"Ne e poznato dali e zapisano"_s),
                     qPrintable(saved.error()));
        QCOMPARE(tableRows(db.store, u"tbl_trel"_s).size(), stored ? 1 : 0);
#endif
    }

    void placeholdersNumbered_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<QByteArray>("numbered");
        QTest::newRow("in turn") << QByteArray("SELECT a FROM t WHERE b = ? AND c > ? LIMIT ?")
                                 << QByteArray("SELECT a FROM t WHERE b = $1 AND c > $2 LIMIT $3");
        QTest::newRow("quoted")
            << QByteArray("SELECT '?', \"a?\" FROM t WHERE b = ? AND c = 'x''?' OR d = ?")
            << QByteArray("SELECT '?', \"a?\" FROM t WHERE b = $1 AND c = 'x''?' OR d = $2");
        QTest::newRow("none") << QByteArray("SELECT 1") << QByteArray("SELECT 1");
    }
    void placeholdersNumbered()
    {
        QFETCH(QByteArray, statement);
        QFETCH(QByteArray, numbered);
        QCOMPARE(ServerRows::numbered(statement.constData()), numbered);
    }

    // After a thousand rows or more stored at once by an import, the server
    // has the table's figures for planning its reads; fewer leave that to it.
    void manyRowsStoredRefreshTheServersFigures_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("analyzed");
        QTest::newRow("999 taxpayers") << false << 999 << false;
        QTest::newRow("1000 taxpayers") << false << 1000 << true;
        QTest::newRow("1000 orders") << true << 1000 << true;
    }
    void manyRowsStoredRefreshTheServersFigures()
    {
        REQUIRE_SERVER();
        QFETCH(bool, orders);
        QFETCH(int, rows);
        QFETCH(bool, analyzed);
        TestDb db(Engine::Server);
        db.exec(sql::obvr::insert, {u"4030999123456"_s, u"Firma"_s, u""_s, u""_s});
        const QString csv = db.dir.filePath(u"rows.csv"_s);
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(orders
                           ? "VID,NALOG1,DAN_BR,CEL1,MKD_CEL,MKD_DEC,UP_SMET2,NACIN,DATUM,POVIK\n"
                           : "dec_cod,dec_nam,dec_ad3,dec_tlx\n");
            for (int i = 0; i < rows; ++i)
                file.write(
                    orders
                        ? u"108,Firma %1,4030999123456,4030999123456,100,00,004,2,08.12.2026,"
                          "108-2026-1010-%1\n"_s.arg(i)
                              .toUtf8()
                        : u"%1,Firma %2,Ulica,Skopje\n"_s.arg(4030000000000LL + i).arg(i).toUtf8());
        }
        QString said;
        QTextStream out(&said), err(&said);
        FixedClock clock{QDate(2026, 12, 8)};
        QVERIFY2((orders ? importOrders(db.store, clock, csv, {}, out, err)
                         : importTaxpayers(db.store, csv, out, err)) == 0,
                 qPrintable(said.left(400)));
        auto last = db.store.texts(
            "SELECT last_analyze IS NOT NULL FROM pg_stat_user_tables WHERE relname = ?",
            {orders ? u"tbl_trel"_s : u"tbl_obvr"_s});
        QVERIFY(last.ok());
        QCOMPARE(last.value().value(0).value(0), analyzed ? u"true"_s : u"false"_s);
    }

    void copyToTheServer()
    {
        REQUIRE_SERVER();
        // More rows than one statement inserts (200), and not a multiple of
        // it: whole statements and the last, shorter one. The copy of
        // 100,000 taxpayers is timed in bench_server.
        constexpr int orders = 450;
        constexpr int taxpayers = 650;
        TestDb source(Engine::File);
        source.exec("PRAGMA synchronous=OFF");
        QList<QVariantList> rows;
        for (int i = 1; i <= orders; ++i)
            rows << orderValues(u"%1/2026"_s.arg(i), u"Ime 'so' \"navodnici\" \\ %1"_s.arg(i));
        QList<QVariantList> register_;
        for (int i = 0; i < taxpayers; ++i)
            register_ << QVariantList{u"%1"_s.arg(4030000000000LL + i), u"Firma {ar} %1"_s.arg(i),
                                      u"Ulica %1"_s.arg(i % 977), i % 3 ? u"Skopje"_s : u""_s};
        QVERIFY(source.store
                    .transaction([&]() -> DbStatus {
                        if (auto a = source.store.execEach(sql::trel::insert, rows); !a)
                            return a;
                        if (auto b = source.store.execEach(sql::obvr::insert, register_); !b)
                            return b;
                        return source.store.exec(
                            sql::broj::insert, {u"2026"_s, u"TRELOK"_s, u"%1/2026"_s.arg(orders)});
                    })
                    .ok());
        QVERIFY(
            source.store.exec("UPDATE tbl_obvr SET dec_fax = NULL WHERE dec_cod LIKE '%7'").ok());
        ServerDatabase server;
        const Run run = program({u"--dir"_s, source.dir.path(), u"--copy-to"_s, server.url});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out, u"Kopirani se %1 redovi na serverot; trelok.conf go koristi %2\n"_s
                              .arg(orders + taxpayers + 1 + 1 + 1 + 5 +
                                   tableRows(source.store, u"tbl_opst"_s).size() +
                                   tableRows(source.store, u"tbl_cuo"_s).size() +
                                   tableRows(source.store, u"tbl_koor"_s).size())
                              .arg(server.url));
        QCOMPARE(configuredDatabase(source.dir.path()), server.url);

        Store copy;
        QVERIFY(copy.openServer(server.url, databasePath(source.dir.path())).ok());
        auto analyzed = copy.texts("SELECT count(*) FROM pg_stat_user_tables WHERE last_analyze IS NOT NULL");
        QCOMPARE(analyzed.value().value(0).value(0), QString::number(tableNames().size()));
        for (const QString &table : tableNames())
            QVERIFY2(tableRows(copy, table) == tableRows(source.store, table), qPrintable(table));
        auto next =
            storeNewOrder(copy, u"2026"_s, u"TRELOK"_s, orderValues(u""_s, u"slednata"_s).mid(1));
        QVERIFY2(next.ok(), qPrintable(next.error()));
        QCOMPARE(next.value(), u"%1/2026"_s.arg(orders + 1));

        // The directory now works on the server through trelok.conf: the
        // command line's uses read and write there.
        const QString exported = source.dir.filePath(u"server.csv"_s);
        QCOMPARE(program({u"--dir"_s, source.dir.path(), u"--export"_s, exported}).status, 0);
        QCOMPARE(tableRows(copy, u"tbl_Trel"_s).size(), orders + 1);
        QString ignored;
        QTextStream err(&ignored);
        const QString fromFile = source.dir.filePath(u"file.csv"_s);
        QCOMPARE(exportOrders(copy, fromFile, err), 0);
        QCOMPARE(digest(exported), digest(fromFile));
        const QString pdf = source.dir.filePath(u"next.pdf"_s);
        const Run printed = program({u"--dir"_s, source.dir.path(), u"--print"_s,
                                     u"%1/2026"_s.arg(orders + 1), u"--pdf"_s, pdf});
        QVERIFY2(printed.status == 0, qPrintable(printed.err));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString csv = source.dir.filePath(u"register.csv"_s);
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "dec_cod,dec_nam,dec_ad3,dec_tlx\n4030000000007,Nova Firma,Ulica 1,Bitola\n");
        }
        QCOMPARE(program({u"--dir"_s, source.dir.path(), u"--import-taxpayers"_s, csv}).status, 0);
        auto changed = copy.first(sql::obvr::byCode, {u"4030000000007"_s});
        QCOMPARE(changed.value()->text(u"dec_nam"_s), u"Nova Firma"_s);
        auto untouched = source.store.first(sql::obvr::byCode, {u"4030000000007"_s});
        QCOMPARE(untouched.value()->text(u"dec_nam"_s), u"Firma {ar} 7"_s);

        // A database that is not empty is refused and left as it was.
        const Run again = program({u"--dir"_s, source.dir.path(), u"--copy-to"_s, server.url});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(u"trelok: Podatocite ne se kopirani na serverot: Bazata na "
                                    "serverot ne e prazna (ima 9 tabeli); nisto ne e kopirano"_s),
                 qPrintable(again.err));
        QCOMPARE(tableRows(copy, u"tbl_Trel"_s).size(), orders + 1);
    }
};

QTEST_MAIN(TestSharedServer)
#include "tst_server.moc"
