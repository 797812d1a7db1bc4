/*
 * Gives closing tests a till whose print jobs stay in memory, plus SQL helpers for the rows that a
 * closing reads and stamps. A test inserts receipts, voids or closings, runs the code under test,
 * then checks the tables, the message boxes and the jobs in the recorder. The print sink and the
 * fields of G() are shared with the code under test, so SetUp sets them and TearDown takes the
 * sink and the drawer opener out again. A test that installs FailingSink gives up the recorder and
 * must not read it afterwards.
 */
#pragma once
// The till's fixture (a fresh shop database in a temporary folder) with the
// shipped print layouts, a recording print sink and receipts of this and of
// another till.
#include "app/closing/AbschlussDruck.h"
#include "tests/support/ScriptedUi.h"
#include "app/closing/ReportBericht.h"
#include "app/closing/ReportVorlage.h"
#include "platform/base/AppError.h"
#include "app/layouts/Vorlagen.h"
#include "platform/print/PrintSink.h"
#include "tests/app/till/TillFixture.h"


// A print sink whose printer is never there.
class FailingSink : public vtr::print::PrintSink {
public:
    void print(const vtr::print::Document &, const QString &, const vtr::print::ProgressFn &) override
    {
        throw vtr::AppError(vtr::print::ErrPrinter, QStringLiteral("Drucker"), QStringLiteral("kein Drucker"));
    }
};

class ClosingFixture : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // The base SetUp can skip the test, and that only returns from its own function, so this
        // check keeps the rest from running.
        if (IsSkipped())
            return;
        InstallVorlagen(folder);
        G().SitzungRecord.Maschine = maschine;
        // The two names differ so that a job shows whether the receipt or the report printer was
        // chosen.
        G().BonDrucker = QStringLiteral("Bon");
        G().KassenabschlussDrucker = QStringLiteral("Bericht");
        auto sink = std::make_unique<vtr::print::RecordingSink>();
        // The raw pointer is taken before the move and stays usable only while this sink is
        // installed.
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
    }

    void TearDown() override
    {
        vtr::print::setPrintSink(nullptr);
        // A derived fixture's opener may capture this, so it must go before the object does.
        setKassenLadeOeffner({});
        TillFixture::TearDown();
    }

    // A receipt with one line; gives its number.
    qint32 addRechnung(const QString &till, const QString &zahlArt, const QString &artikel, double brutto,
                       double menge = 1, bool abgeschlossen = false, qint32 abschlussId = 0, double steuer = 19)
    {
        db().execute(QStringLiteral("INSERT INTO Rechnung (Maschine, PersonalNummer, KundenNummer, ZahlArt, "
                                    "Betrag_Gesamt, Abschluss, AbschlussID) VALUES (?, 1, 0, ?, ?, ?, ?)"),
                     {till, zahlArt, brutto * menge, abgeschlossen, abschlussId});
        // Takes the highest number as the row just inserted, which holds while numbers rise and
        // nothing else inserts.
        const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        // The line keeps the unit price and the receipt total holds price times quantity. The net
        // price is unrounded: 10 gross at 19 % gives 10 / 1.19, about 8.4034.
        db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, ArtikelNummer, Buchungs_Menge, "
                                    "Menge, VKPreis_Brutto, VKPreis_Netto, SteuerSatz) VALUES (?, ?, ?, ?, 1, ?, ?, ?)"),
                     {id, till, artikel, menge, brutto, brutto / (steuer / 100 + 1), steuer});
        return id;
    }

    void addStorno(const QString &till, bool abgeschlossen = false, qint32 abschlussId = 0)
    {
        db().execute(QStringLiteral("INSERT INTO Stornos (Maschine, Abschluss, AbschlussID) VALUES (?, ?, ?)"),
                     {till, abgeschlossen, abschlussId});
    }

    // A closing row as the till closing leaves it.
    qint32 addAbschluss(const QString &till, bool abgerechnet = false, double wechselGeld = 150,
                        const QString &datum = QString())
    {
        db().execute(QStringLiteral("INSERT INTO KassenAbschluss (Maschine, PersonalNummer, PersonalName, WechselGeld, "
                                    "Abschluss) VALUES (?, 1, 'Erika Muster', ?, ?)"),
                     {till, wechselGeld, abgerechnet});
        const qint32 id = db().scalar(QStringLiteral("SELECT MAX(AbschlussID) FROM KassenAbschluss")).toInt();
        if (!datum.isEmpty())
            db().execute(QStringLiteral("UPDATE KassenAbschluss SET Datum = ? WHERE AbschlussID = ?"), {datum, id});
        return id;
    }

    // Also reads single flags and numbers, not just counts; NULL comes back as 0.
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

    // Needs at least one message, as back() on an empty list is undefined.
    const vtr::ui::ScriptedUi::Message &lastMessage() { return ui.ui().messages.back(); }

    vtr::print::RecordingSink *recorder = nullptr;
    const QString andere = QStringLiteral("ANDERE-KASSE");
};
