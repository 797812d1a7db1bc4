// zvtsim: a card terminal in software for trying card payment without one.
//   zvtsim [--port N] [--alle] [--pause MS] [--pin MS] [--passwort NNNNNN] [--karte NAME]
// Listens on 127.0.0.1 (with --alle on every address) at port N (20007).
#include "tools/zvtsim/ZvtSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zvtsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZVT-Terminal-Simulator für die Kasse"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP-Port (Vorgabe 20007)"),
                                  QStringLiteral("N"), QStringLiteral("20007"));
    const QCommandLineOption all(QStringLiteral("alle"), QStringLiteral("auf allen Netzwerkadressen annehmen"));
    const QCommandLineOption pause(QStringLiteral("pause"), QStringLiteral("Pause zwischen Meldungen in ms"),
                                   QStringLiteral("MS"), QStringLiteral("300"));
    const QCommandLineOption pin(QStringLiteral("pin"),
                                 QStringLiteral("Dauer der langsamen PIN-Eingabe (Beträge auf ,55) in ms"),
                                 QStringLiteral("MS"), QStringLiteral("20000"));
    const QCommandLineOption password(QStringLiteral("passwort"), QStringLiteral("Terminal-Passwort"),
                                      QStringLiteral("NNNNNN"), QStringLiteral("000000"));
    const QCommandLineOption card(QStringLiteral("karte"), QStringLiteral("Kartenname der Zahlungen"),
                                  QStringLiteral("NAME"), QStringLiteral("girocard"));
    parser.addOptions({port, all, pause, pin, password, card});
    parser.process(app);

    QTextStream out(stdout);
    bool ok = false;
    const uint p = parser.value(port).toUInt(&ok);
    if (!ok || p == 0 || p > 65535) {
        QTextStream(stderr) << "Ungültiger Port: " << parser.value(port) << Qt::endl;
        return 2;
    }
    vtr::zvtsim::ZvtSimulator::Options options;
    options.stepDelayMs = qMax(0, parser.value(pause).toInt());
    options.pinDelayMs = qMax(0, parser.value(pin).toInt());
    options.password = parser.value(password);
    options.cardName = parser.value(card);
    vtr::zvtsim::ZvtSimulator sim(options);
    QObject::connect(&sim, &vtr::zvtsim::ZvtSimulator::note, [&out](const QString &line) {
        out << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) << line << Qt::endl;
    });
    const QHostAddress address = parser.isSet(all) ? QHostAddress::Any : QHostAddress::LocalHost;
    if (parser.isSet(all))
        QTextStream(stderr) << "WARNUNG: Mit --alle nimmt der Simulator Verbindungen von jedem Rechner des "
                               "Netzwerks an und genehmigt dessen Kartenzahlungen, ohne dass eine Karte belastet "
                               "wird."
                            << Qt::endl;
    if (!sim.listen(address, static_cast<quint16>(p))) {
        if (sim.listenError() == QAbstractSocket::AddressInUseError)
            QTextStream(stderr) << "Port " << p << " ist bereits belegt (läuft schon ein Simulator?)." << Qt::endl;
        else
            QTextStream(stderr) << "Port " << p << " kann nicht geöffnet werden." << Qt::endl;
        return 1;
    }
    out << "ZVT-Simulator wartet auf Port " << p << ". Cent-Beträge: ,11 Abbruch nach bestätigter Genehmigung, "
        << ",13 abgelehnt, ,22 alter Beleg bei Wiederholung, ,33 Quittung 84 00, ,44 Quittung 84 9C, "
        << ",55 langsame PIN-Eingabe, ,66 keine Antwort, ,77 Abbruch nach Genehmigung, "
        << ",88 Abbruch mit Nachfrage, ,98 Quittung abgeschnitten, ,99 anderer Betrag genehmigt." << Qt::endl;
    return app.exec();
}
