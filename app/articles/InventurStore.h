#pragma once
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
}

// The stock-taking list and its bookings (the stock-taking window).

// A stock-kept article as the list shows it. The prices, the tax rate and
// the figures as the row holds them: a Null stays Null, so the list leaves
// its cell empty.
struct InventurZeile {
    QString Nummer, Name;
    QVariant VKPreis, EKPreis, SteuerSatz, SollBestand, IstBestand;
};

// The stock-kept articles (LagerAktiv) of goods group `warenGruppe`, of
// every group when it is empty, by name.
std::vector<InventurZeile> InventurListe(vtr::db::Database &db, const QString &warenGruppe);

// How a counted quantity is booked.
enum class InventurBuchung {
    Setzen, // "Verbuchen": the count becomes the figure (SetStock)
    Dazu,   // "Dazu Buchen": the count is added (MoveStock, every article)
};

// Books `menge` to article `nummer` in one transaction and gives the figure
// the row holds afterwards: the stored result of the addition (so sales
// booked meanwhile stay counted), or the count set. None, and nothing
// written, when the article is gone.
std::optional<QVariant> BucheInventur(vtr::db::Database &db, const QString &nummer, double menge,
                                      InventurBuchung buchung);
