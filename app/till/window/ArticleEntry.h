#pragma once
#include "app/till/window/ArticleEntryTill.h"

#include <QString>

struct ArtikelRecordType;
struct GlobalData;
namespace vtr::db { class Database; }

// Makes `a` an article booked without a row of the article file: one piece,
// no stock, no serial number, no long or extra texts, no discount. Number,
// name, group, prices, rate and count are the caller's.
void SetPieceWithoutStock(ArtikelRecordType &a);

// The acoustic signal for an input that denotes nothing. With a sound card:
// seven times the information sound, pending events, a pause of 150 ms;
// without one: three speaker tones (200 Hz 300 ms, 500 Hz 500 ms, 200 Hz
// 300 ms). The steps are virtual so that tests hear them without waiting.
class NotFoundSignal {
public:
    virtual ~NotFoundSignal() = default;
    void sound(bool soundCard, ArticleEntryTill &till);

    virtual void informationSound();
    virtual void speakerTone(int hertz, int milliseconds);
    virtual void pause(int milliseconds);
};

// The Enter key of the till: reads the input line and the quantity field
// and books what the input denotes, trying in this order
// 1. a free amount (a number with a decimal comma) as "400-Diverses";
// 2. an article number of Artikel (checks and pads before booking);
// 3. a press code (13 characters from "414"/"419") at the price it carries;
// 4. an in-store price code of a "@@" template article;
// 5. a supplier order number of ArtikelLieferanten, once per press;
// 6. nothing: the signal, or the offer to create the article.
// A booking goes through the till's InsertBestellung, followed by the
// position's linked articles unless they are being booked. Every other
// ending empties both fields, except an empty input (nothing happens) and a
// run-time failure: its pending article change is cancelled, the common
// error box shows it and both fields keep their text.
//
// The input is taken without the blanks around it throughout: the number
// looked up, the template compared, the order number searched and the
// number of a new article are one and the same text.
class ArticleEntry {
public:
    ArticleEntry(vtr::db::Database &db, GlobalData &g, ArticleEntryTill &till, NotFoundSignal *signal = nullptr);

    void Enter();

private:
    enum class Step { Lookup, Codes, OrderSearch, NotFound, Book, End };

    Step freeAmount(const QString &trimmed, double amount);
    Step lookupByNumber(const QString &trimmed);
    Step codes(const QString &trimmed);
    Step orderSearch(const QString &trimmed);
    Step notFound(const QString &trimmed);
    void book();

    QString konfig() const;

    vtr::db::Database &m_db;
    GlobalData &m_g;
    ArticleEntryTill &m_till;
    NotFoundSignal *m_signal;
    bool m_orderSearchDone = false;
    vtr::db::Recordset *m_pending = nullptr; // the article row being changed
};
