/*
 * Loads the PostgreSQL client library at run time and hands out a table of its functions. The
 * first call to libPq() fills the table, and a missing library or function throws
 * RecordStoreError.
 */
#include "records/LibPq.h"

#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include <dlfcn.h>

namespace velmar::records {

namespace {
// The library of Debian's libpq5, whose interface the declarations above are.
constexpr char kLibraryName[] = "libpq.so.5";

template <typename Function>
void find(void* library, Function& function, const char* name)
{
    // The cast takes its type from the field and checks nothing, so name and field must belong
    // together.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        throw RecordStoreError(msg::kRecordsNoLibPq.str() + name);
}

LibPq load()
{
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw RecordStoreError(msg::kRecordsNoLibPq.str() + ::dlerror());
    LibPq pq{};
    find(library, pq.connectdb, "PQconnectdb");
    find(library, pq.status, "PQstatus");
    find(library, pq.errorMessage, "PQerrorMessage");
    find(library, pq.finish, "PQfinish");
    find(library, pq.exec, "PQexec");
    find(library, pq.execParams, "PQexecParams");
    find(library, pq.resultStatus, "PQresultStatus");
    find(library, pq.clear, "PQclear");
    find(library, pq.ntuples, "PQntuples");
    find(library, pq.nfields, "PQnfields");
    find(library, pq.getisnull, "PQgetisnull");
    find(library, pq.getvalue, "PQgetvalue");
    return pq;
}
}  // namespace

const LibPq& libPq()
{
    // Kept loaded to the end: connections may outlive any one caller.
    static const LibPq pq = load();
    // The table is filled once, even with several threads calling; if load() throws, the next call
    // tries again.
    return pq;
}

}  // namespace velmar::records
