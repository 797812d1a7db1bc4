/*
 * Runs single Enter presses of the article entry against a test database and keeps what comes out
 * of them. A test fills the tables with article() and supplierOrder(), presses Enter through
 * enter(), and then looks at the booked records, the linked articles, the remaining field texts
 * and the sounds. The fakes hold plain values instead of widgets, so no till window is needed.
 * Settings come from two places, the global data and the SERVICE section of konfig.ini, and SetUp
 * gives both a known start.
 */
#pragma once
// The article entry without the till window: a shop database, a till that
// records what it books, and a signal that is counted instead of heard.
#include "TillFixture.h"

#include "app/till/window/ArticleEntry.h"
#include "platform/db/JetSql.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <vector>

namespace entrytest {

inline vtr::Currency money(double v)
{
    return vtr::Currency::fromDouble(v);
}

class RecordingTill : public ArticleEntryTill {
public:
    QString input, quantity;
    std::vector<ArtikelRecordType> booked;
    std::vector<std::pair<QString, double>> linked;
    bool verbund = false;
    int mouseMoves = 0;

    QString inputText() const override { return input; }
    void setInputText(const QString &text) override { input = text; }
    QString quantityText() const override { return quantity; }
    void setQuantityText(const QString &text) override { quantity = text; }
    // The record is copied before the fields are emptied, so a test can still check it after the
    // caller's record has changed. Empty fields after enter() are thus a sign that something was
    // booked.
    void InsertBestellung(const ArtikelRecordType &a) override
    {
        booked.push_back(a);
        emptyBoth();
    }
    bool VerbundAktiv() const override { return verbund; }
    // Kept apart from the booked records: only number and amount are noted, and the text fields
    // are left alone.
    void BookVerbundArtikel(const QString &nummer, double anzahl) override { linked.emplace_back(nummer, anzahl); }
    QWidget *owner() const override { return nullptr; }
    void moveMousePointerAway() override { ++mouseMoves; }
    // Does nothing, so no waiting window events run in the middle of an entry.
    void doEvents() override {}
};

// Notes the sounds in the order they are asked for, so a test can compare the whole sequence.
// speakerTone(440, 200) adds "440Hz/200ms", and a pause adds its length without waiting.
class CountingSignal : public NotFoundSignal {
public:
    QStringList heard;
    void informationSound() override { heard << QStringLiteral("info"); }
    void speakerTone(int hertz, int ms) override { heard << QStringLiteral("%1Hz/%2ms").arg(hertz).arg(ms); }
    void pause(int ms) override { heard << QStringLiteral("pause %1").arg(ms); }
};

class EntryFixture : public TillFixture {
protected:
    void SetUp() override
    {
        // Must come first: the service setting below is written to konfig.ini in the folder of the
        // base fixture.
        TillFixture::SetUp();
        GlobalData &g = G();
        g.VollerSteuerSatz = 19;
        g.HalberSteuerSatz = 7;
        g.DisabledAskForNewArtikel = true; // the start-up default
        g.SitzungRecord.R_Artikel = true;
        setService(QStringLiteral("ShowManualArtikelDialog"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        // Takes back a clock that a test may have set, so a fixed time does not carry over into
        // the next test.
        vtr::db::setClock({});
        TillFixture::TearDown();
    }

    // An article; `columns` overrides the plain defaults below.
    void article(const QString &nummer, const std::map<QString, QVariant> &columns = {})
    {
        std::map<QString, QVariant> c{{"Nummer", nummer},       {"WarenGruppe", "Allgemein"},
                                      {"Name", "Artikel " + nummer}, {"EKPreis", 1.0},
                                      {"VKPreis", 2.5},          {"VKPreis2", 0.0},
                                      {"VKPreis3", 0.0},         {"SteuerSatz", 19.0},
                                      {"Menge", 1.0},            {"Einheit", "Stk"},
                                      {"Rabatt", true},          {"Aktiv", true},
                                      {"PreisAngabe", false},    {"VolumenAngabe", false},
                                      {"SNAngabe", false},       {"LagerAktiv", false},
                                      {"SollBestand", 0.0},      {"IstBestand", 0.0}};
        // Replaces a default or adds a further column. The keys go into the SQL text as they are
        // and must be real column names, while the values are bound.
        for (const auto &[k, v] : columns)
            c[k] = v;
        QStringList names, marks;
        QVariantList values;
        // Names, marks and values are collected in one pass over the map, which keeps the third
        // mark matched to the third column and value.
        for (const auto &[k, v] : c) {
            names << k;
            marks << QStringLiteral("?");
            values << v;
        }
        db().execute(QStringLiteral("INSERT INTO Artikel (%1) VALUES (%2)")
                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
    }

    // Without a supplier name no supplier is created and the order number is stored with
    // LieferantID 0.
    void supplierOrder(const QString &bestellNummer, const QString &artikelNummer, const QString &lieferant = {})
    {
        int id = 0;
        if (!lieferant.isEmpty()) {
            db().execute(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES (?)"), {lieferant});
            // The row just inserted has the highest number, so the maximum is its id.
            id = db().scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten")).toInt();
        }
        db().execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer) "
                                    "VALUES (?, ?, ?)"),
                     {artikelNummer, id, bestellNummer});
    }

    QString service(const QString &key)
    {
        return CSystem().ReadProfileString(QStringLiteral("SERVICE"), key, folder + QStringLiteral("konfig.ini"));
    }
    void setService(const QString &key, const QString &value)
    {
        CSystem().WriteProfileString(QStringLiteral("SERVICE"), key, value, folder + QStringLiteral("konfig.ini"));
    }

    // One Enter press on `input` with `quantity` in the quantity field.
    void enter(const QString &input, const QString &quantity = {})
    {
        // Both fields are overwritten, so leaving out the quantity empties it. The entry object is
        // new for each press; only the till, the global data and the database carry anything over
        // to the next.
        till.input = input;
        till.quantity = quantity;
        ArticleEntry(db(), G(), till, &signal).Enter();
    }

    double storedPrice(const QString &nummer)
    {
        return db().scalar(QStringLiteral("SELECT VKPreis FROM Artikel WHERE Nummer = ?"), {nummer}).toDouble();
    }

    // Sends real key presses instead of setting the text, so input checks and the signals for user
    // edits take part.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // These collect over all presses within a test. Each test gets a new fixture object and so
    // starts with empty lists.
    RecordingTill till;
    CountingSignal signal;
    vtr::ui::ModalScriptGuard dialogs;
};

} // namespace entrytest
