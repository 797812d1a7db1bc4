// The move tool: copies a whole shop database from one place to another
// ("dbmove QUELLE ZIEL"); see DatabaseMove.h.
#include "tools/dbmove/DatabaseMove.h"

#include "app/core/KeyStore.h"
#include "app/core/Startup.h"
#include "app/core/TerminalPassword.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    vtr::core::KeepSecretsOutOfCoreDumps(); // the database keys stay out of core files
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vtr::dbmove::MoveCommand(arguments, ProgramFolder(), out, err, AskPasswordOnTerminal);
}
