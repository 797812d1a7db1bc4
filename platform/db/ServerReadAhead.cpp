// Reads made known ahead (Database::readAhead) on the server: sent together
// in one round trip, their answers kept for their openings.
#include "platform/db/ServerConnection.h"

namespace vtr::db::detail {

void ServerCursor::noteReadAhead()
{
    if (!m_readOnly || session != m_c->session)
        return;
    ServerConnection::AheadRead read;
    read.name = m_name;
    read.session = session;
    QList<const char *> values;
    paramTexts(m_params, read.texts, values);
    for (const char *v : std::as_const(values))
        read.nulls << (v == nullptr);
    for (const ServerConnection::AheadRead &a : std::as_const(m_c->ahead))
        if (!a.sent && a.name == read.name && a.nulls == read.nulls && a.texts == read.texts)
            return; // made known already
    m_c->ahead.append(std::move(read));
}

PGresult *ServerConnection::takeReadAhead(const QByteArray &name, const QList<QByteArray> &texts,
                                          const QList<const char *> &values, bool &checkLayout)
{
    const auto find = [&]() -> qsizetype {
        for (qsizetype i = 0; i < ahead.size(); ++i) {
            const AheadRead &a = ahead.at(i);
            if (a.name != name || a.session != session || a.nulls.size() != values.size())
                continue;
            bool same = true;
            for (qsizetype v = 0; same && v < values.size(); ++v)
                same = a.nulls.at(v) == (values.at(v) == nullptr) && (a.nulls.at(v) || a.texts.at(v) == texts.at(v));
            if (same)
                return i;
        }
        return -1;
    };
    qsizetype at = find();
    if (at < 0)
        return nullptr;
    if (!ahead.at(at).sent) {
        sendReadAhead(checkLayout);
        at = find();
        if (at < 0)
            return nullptr;
    }
    PGresult *result = ahead.at(at).result;
    ahead.removeAt(at);
    return result;
}

// One round trip: the schema version read and every read made known and
// not yet sent, under one sync (one implicit transaction, a single state
// for all of them); with `write`, that statement first under a sync of its
// own (its own implicit transaction, as when it runs alone), the reads
// after it. A read that fails, and those after it in the trip, keep no
// answer; a layout change seen by a version read, or a session lost, drops
// every answer: each read then runs on its own.
PGresult *ServerConnection::sendReadAhead(bool &checkLayout, const AheadWrite *write)
{
    static const char schemaRead[] = "SELECT last_value FROM \"__vtr_schema\"";
    const int generation = schemaGeneration;
    if (PQenterPipelineMode(pg) != 1) {
        dropReadAhead();
        return nullptr;
    }
    const auto readVersion = [this](int &version) {
        while (PGresult *r = PQgetResult(pg)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
                version = int(QByteArray(PQgetvalue(r, 0, 0)).toLongLong() & 0x3fffffff);
            PQclear(r);
        }
    };
    const bool writeCheck = write && checkLayout;
    if (write) {
        if (writeCheck)
            PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryPrepared(pg, write->name.constData(), int(write->values.size()), write->values.constData(), nullptr,
                            nullptr, 0);
        PQpipelineSync(pg);
    }
    // Always with the version: every answer kept was read in the trip that
    // checked the layout, so that its opening needs no check of its own.
    PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
    QList<qsizetype> sent;
    QList<const char *> values;
    for (qsizetype i = 0; i < ahead.size(); ++i) {
        AheadRead &a = ahead[i];
        if (a.sent || a.session != session)
            continue;
        values.resize(a.texts.size());
        for (qsizetype v = 0; v < a.texts.size(); ++v)
            values[v] = a.nulls.at(v) ? nullptr : a.texts.at(v).constData();
        PQsendQueryPrepared(pg, a.name.constData(), int(values.size()), values.constData(), nullptr, nullptr, 0);
        a.sent = true;
        sent << i;
    }
    PQpipelineSync(pg);
    PGresult *written = nullptr;
    int writeVersion = -1, version = -1;
    if (write && PQstatus(pg) == CONNECTION_OK) {
        if (writeCheck)
            readVersion(writeVersion);
        while (PGresult *r = PQgetResult(pg)) {
            if (!written)
                written = r;
            else
                PQclear(r);
        }
        readToSync(pg); // the write's sync point
    }
    if (PQstatus(pg) == CONNECTION_OK)
        readVersion(version);
    bool failed = false;
    for (const qsizetype i : std::as_const(sent)) {
        if (PQstatus(pg) != CONNECTION_OK)
            break;
        while (PGresult *r = PQgetResult(pg)) {
            if (!failed && !ahead.at(i).result && PQresultStatus(r) == PGRES_TUPLES_OK) {
                ahead[i].result = r;
                continue;
            }
            failed = failed || PQresultStatus(r) != PGRES_TUPLES_OK;
            PQclear(r);
        }
    }
    endPipeline(pg);
    if (writeCheck)
        noteSchemaVersion(writeVersion); // the write stays lent until it is done
    checkLayout = false;
    noteSchemaVersion(version);
    if (PQstatus(pg) != CONNECTION_OK || schemaGeneration != generation) {
        dropReadAhead();
    } else {
        for (qsizetype i = ahead.size() - 1; i >= 0; --i)
            if (ahead.at(i).sent && !ahead.at(i).result)
                ahead.removeAt(i);
    }
    // A write sent always answers: lost on its way, it is never sent again.
    if (write && !written)
        written = PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
    return written;
}

} // namespace vtr::db::detail
