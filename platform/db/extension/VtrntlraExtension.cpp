// A loadable extension for the standard SQLCipher shell and other SQLite
// tools: it registers on the tool's connection what every connection of the
// program has, the German text collation the tables' text columns name and
// the functions their checks, triggers and the saved queries use. Without
// it the shell cannot read a single table of a shop database.
//
//   sqlcipher run/VTRNTLRA.mdb
//   sqlite> PRAGMA key = '<the database password from the key store>';
//   sqlite> .load build/vtrntlra
#include "platform/db/Internal.h"

extern "C" {

// SQLite derives the entry point from the file name "vtrntlra.so".
__attribute__((visibility("default"))) int sqlite3_vtrntlra_init(sqlite3 *db, char **, const void *)
{
    vtr::db::detail::registerJetFunctions(db);
    return SQLITE_OK;
}

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3 *db, char **error, const void *api)
{
    return sqlite3_vtrntlra_init(db, error, api);
}
}
