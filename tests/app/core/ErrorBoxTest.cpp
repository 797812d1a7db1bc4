#include "app/core/ErrorBox.h"

#include "platform/base/AppError.h"
#include "platform/db/Types.h"
#include "platform/ui/Events.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The till's box: an AppError shows its own number and source, any other
// exception error 0 of the given source; always the stop icon, OK and the
// title of unexpected errors.
TEST(ShowTillErrorMessage, AppErrorKeepsItsNumberAnythingElseIsErrorZeroOfTheSource)
{
    struct Case {
        const std::exception &error;
        const char *module;
        const char *lastLine;
    };
    const vtr::AppError app(vtr::err::TypeMismatch, QStringLiteral("KassenLade"), QStringLiteral("Typen unverträglich"));
    const std::runtime_error other("Gerät antwortet nicht");
    const Case cases[] = {
        {app, "im Modul KassenLade ein", "\r\n\r\n13 - Typen unverträglich"},
        {other, "im Modul frmKasse ein", "\r\n\r\n0 - Gerät antwortet nicht"},
    };
    for (const Case &c : cases) {
        vtr::ui::ScriptedUiGuard ui;
        ShowTillErrorMessage(nullptr, c.error, QStringLiteral("frmKasse"));
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        const vtr::ui::ScriptedUi::Message &m = ui.ui().messages[0];
        EXPECT_EQ(m.title, "Unerwarteter Fehler...");
        EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
        EXPECT_EQ(m.buttons, vtr::ui::Buttons::OK);
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.module))) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QString::fromUtf8(c.lastLine))) << m.text.toStdString();
    }
}

// The engine's disk and network errors as staff read them: a server's
// never speak of a database folder, and a lost connection tells whether
// anything may have been saved.
TEST(DatabaseErrorText, DiskAndNetworkErrorsOfTheFileAndTheServer)
{
    struct Case {
        const char *description;
        const char *starts;
    };
    const Case cases[] = {
        {"The connection to the database server was lost; nothing of the operation was saved.",
         "Die Verbindung zum Datenbankserver wurde unterbrochen; der Vorgang wurde nicht gespeichert."},
        {"The connection to the database server was lost while a change was sent; whether it was saved is not known.",
         "Die Verbindung zum Datenbankserver wurde unterbrochen, während eine Änderung gesendet wurde"},
        {"Cannot reach the database server for 'postgresql://kasse@server/laden' again: timeout expired",
         "Die Datenbank auf dem Datenbankserver konnte nicht gelesen"},
        {"Disk or network error on the database server: could not write", "Die Datenbank auf dem Datenbankserver"},
        {"Disk or network error: disk I/O error", "Die Datenbank konnte nicht gelesen oder geschrieben werden"},
        // A refused encryption says what failed, not that a disk or network did.
        {"The encrypted connection to the database server could not be made (certificate-name): server certificate "
         "for \"kasse-server\" does not match host name \"10.0.0.5\"",
         "Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: Das Zertifikat des Datenbankservers "
         "nennt einen anderen Namen als die Adresse in der konfig.ini."},
        {"The encrypted connection to the database server could not be made (root-certificate): root certificate "
         "file \"/etc/ca.crt\" does not exist",
         "Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: Das Stammzertifikat, das "
         "TLSZertifikat in der konfig.ini nennt, fehlt"},
        {"The encrypted connection to the database server could not be made (no-tls): server does not support SSL, "
         "but SSL was required",
         "Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: Der Datenbankserver bietet keine "
         "Verschlüsselung an"},
        {"The encrypted connection to the database server could not be made (tls): SSL SYSCALL error: EOF detected",
         "Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: Fehler der Verschlüsselung (SSL "
         "SYSCALL error: EOF detected)."},
    };
    for (const Case &c : cases) {
        const QString text = DatabaseErrorText(vtr::db::dberr::DiskError, QStringLiteral("vtr_db"), QString::fromUtf8(c.description));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Datenbankordner")), !QByteArray(c.description).contains("server"))
            << text.toStdString();
    }
}

// A field the database fills itself, named in German.
TEST(DatabaseErrorText, AFieldThatCannotBeUpdated)
{
    EXPECT_EQ(DatabaseErrorText(vtr::db::dberr::FieldNotUpdatable, QStringLiteral("vtr_db"),
                                QStringLiteral("Field 'Maschine' cannot be updated.")),
              QStringLiteral("Das Feld 'Maschine' kann nicht geändert werden: Seinen Wert vergibt oder berechnet die "
                             "Datenbank."));
}

// While a lost server connection is restored: the hourglass at once, the
// notice after two seconds, and afterwards both gone, the pointer as before.
TEST(ShowReconnectNotice, HourglassAtOnceTheNoticeAfterTwoSeconds)
{
    for (const vtr::ui::Pointer before : {vtr::ui::Pointer::Normal, vtr::ui::Pointer::Hourglass}) {
        vtr::ui::setPointer(before);
        ShowReconnectNotice(0);
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Hourglass);
        ShowReconnectNotice(1900);
        EXPECT_EQ(vtr::ui::waitNotice(), "");
        ShowReconnectNotice(2000);
        EXPECT_EQ(vtr::ui::waitNotice(), "Verbindung zum Datenbankserver wird wiederhergestellt…");
        ShowReconnectNotice(-1);
        EXPECT_EQ(vtr::ui::waitNotice(), "");
        EXPECT_EQ(vtr::ui::pointer(), before);
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

} // namespace
