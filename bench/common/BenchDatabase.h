#pragma once
// The shop database a benchmark runs on: a folder (the shop file
// "VTRNTLRA.mdb" in it, with the benchmarks' own password) or a server
// address "postgresql://user@host[:port]/dbname" of an empty database the
// administrator made (e.g. with `createdb`). The server login's password
// comes from the environment (VTR_PG_PASSWORD), never from the command line.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace vtr::bench {

struct BenchDatabase {
    QString location; // what Database::open takes
    QString password;
    bool server = false;
    // What names this database on a command line (the folder or the
    // address; never the password).
    QString given;
};

// A folder or a server address as given on the command line. Throws
// AppError 5 for a server address without a password in the environment.
BenchDatabase benchDatabaseAt(const QString &folderOrAddress);

// Makes a new shop database there (layout and delivered rows). Throws
// AppError 3204 when the file exists or the server database holds tables
// already: a run starts from a new shop.
void createBenchShop(const BenchDatabase &db);

// A server's figures include durable commits only while the server runs
// with fsync on. Reads `SHOW fsync` on the server at `location` (a server
// address, the password from the environment as above) and gives a loud
// line to print beside the figures when it is off (or cannot be read);
// empty when it is on or `location` is no server.
QString serverDurabilityNote(const QString &location);

// A bare libpq connection to the server database at `location` (a server
// address, the password from the environment as above), with the same TLS
// as the layer's: the floor of the server figures. Statements are prepared
// by name and run with text parameters.
class BareServer {
public:
    explicit BareServer(const QString &location); // AppError 3043 when it is not reached
    ~BareServer();
    BareServer(const BareServer &) = delete;
    BareServer &operator=(const BareServer &) = delete;

    void prepare(const char *name, const char *sql);
    // Runs the prepared statement `name`; every value of its rows is read,
    // the first row's into `first` (by column name) when given. The rows
    // returned, -1 when it failed (the server's message on standard error).
    int run(const char *name, const QList<QByteArray> &params, QHash<QByteArray, QByteArray> *first = nullptr);

private:
    void *m_pg = nullptr;
};

} // namespace vtr::bench
