// Whom the connection to a database server talks to: with the default
// TLS=require the login is bound to the TLS channel, so a device in the
// middle that answers TLS with a certificate of its own does not get in,
// and a server whose logins cannot be bound (md5) is refused with what to
// change; verify-full checks the certificate instead.
#include "app/core/ErrorBox.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/ScratchServer.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// `url` through 127.0.0.1:`port` (0: as it is), with TLS `mode` (empty:
// none named, the layer's own default); verify-full checks against
// `certificate`.
QString through(const QString &url, quint16 port, const QString &mode, const QString &certificate)
{
    QUrl u(url);
    if (port != 0)
        u.setPort(port);
    QUrlQuery q;
    if (!mode.isEmpty())
        q.addQueryItem(QStringLiteral("sslmode"), mode);
    if (mode == u"verify-full")
        q.addQueryItem(QStringLiteral("sslrootcert"), certificate);
    u.setQuery(q);
    return u.toString();
}

// What staff read when the opening fails; empty when it opens.
QString openingMessage(const QString &url, const QString &password)
{
    try {
        vtr::db::Database::open(url, vtr::db::OpenOptions{false, false, password}).close();
        return {};
    } catch (const vtr::AppError &e) {
        const QString german = DatabaseErrorText(e.number(), e.source(), e.description());
        return german.isEmpty() ? QStringLiteral("%1 %2").arg(e.number()).arg(e.description()) : german;
    }
}

} // namespace

TEST(ServerTls, ARelayWithItsOwnCertificateNeverLogsInAndMd5IsRefusedWithWhatToChange)
{
    vtr::test::ScratchServerDatabase scram;
    if (scram.location().isEmpty())
        GTEST_SKIP() << vtr::test::NoTestServer;
    vtr::test::PrivateServer md5(QStringLiteral("md5"));
    ASSERT_FALSE(md5.url().isEmpty()) << md5.error().toStdString();
    const QString scramCertificate = QUrlQuery(QUrl(scram.location())).queryItemValue(QStringLiteral("sslrootcert"));
    vtr::test::TlsRelay toScram(QStringLiteral("127.0.0.1"), quint16(QUrl(scram.location()).port()));
    vtr::test::TlsRelay toMd5(QStringLiteral("127.0.0.1"), md5.port());
    ASSERT_NE(toScram.port(), 0);
    ASSERT_NE(toMd5.port(), 0);

    const QString refused = QStringLiteral("Die verschlüsselte Verbindung zum Datenbankserver kam nicht zustande: ");
    const QString notBound = refused + QStringLiteral("Der Datenbankserver meldet diesen PC ohne Kanalbindung an");
    const QString notTheServer = refused + QStringLiteral("Die Gegenstelle ist nicht der Datenbankserver");
    const QString otherCertificate = refused + QStringLiteral("Das Zertifikat des Datenbankservers ist nicht von dem "
                                                              "Stammzertifikat unterschrieben");
    const struct {
        const char *what;
        QString url, password;
        QString starts; // empty: it opens
    } cases[] = {
        {"SCRAM server, require", through(scram.location(), 0, "require", {}), scram.password(), {}},
        {"SCRAM server through the relay, require", through(scram.location(), toScram.port(), "require", {}),
         scram.password(), notTheServer},
        {"SCRAM server through the relay, verify-full",
         through(scram.location(), toScram.port(), "verify-full", scramCertificate), scram.password(), otherCertificate},
        {"md5 server, require", through(md5.url(), 0, "require", {}), md5.password(), notBound},
        {"md5 server, verify-full", through(md5.url(), 0, "verify-full", md5.certificate()), md5.password(), {}},
        {"md5 server through the relay, require", through(md5.url(), toMd5.port(), "require", {}), md5.password(),
         notBound},
        {"md5 server through the relay, no mode named", through(md5.url(), toMd5.port(), {}, {}), md5.password(),
         notBound},
        {"SCRAM server through the relay, no mode named", through(scram.location(), toScram.port(), {}, {}),
         scram.password(), notTheServer},
        {"md5 server through the relay, verify-full", through(md5.url(), toMd5.port(), "verify-full", md5.certificate()),
         md5.password(), otherCertificate},
    };
    for (const auto &c : cases) {
        const QString message = openingMessage(c.url, c.password);
        if (c.starts.isEmpty())
            EXPECT_EQ(message, QString()) << c.what;
        else
            EXPECT_TRUE(message.startsWith(c.starts)) << c.what << ": " << message.toStdString();
    }
    // The relay did reach the servers (so the logins were refused there,
    // not for want of a way through).
    EXPECT_GE(toScram.relayed(), 1);
    EXPECT_GE(toMd5.relayed(), 1);
    // The refusal of an md5 server says how to switch.
    const QString md5Message = openingMessage(through(md5.url(), 0, "require", {}), md5.password());
    EXPECT_TRUE(md5Message.contains(QLatin1String("scram-sha-256 um"))) << md5Message.toStdString();
    EXPECT_TRUE(md5Message.contains(QLatin1String("TLS=verify-full"))) << md5Message.toStdString();
}
