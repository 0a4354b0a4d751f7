// libpq, loaded the first time a PostgreSQL location is opened: a station whose records are
// an SQLite file never loads it, nor the thirty libraries it brings along, at each start.
#pragma once

#include <libpq-fe.h>

namespace velmar::records {

// The functions of libpq that the record store calls.
struct LibPq {
    decltype(&PQconnectdb) connectdb;
    decltype(&PQstatus) status;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQfinish) finish;
    decltype(&PQexec) exec;
    decltype(&PQexecParams) execParams;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQclear) clear;
    decltype(&PQntuples) ntuples;
    decltype(&PQnfields) nfields;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetvalue) getvalue;
};

// Loads libpq once; throws RecordStoreError naming the library and why when it cannot.
const LibPq& libPq();

}  // namespace velmar::records
