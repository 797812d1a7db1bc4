#pragma once
// A row of an article search's result list (the till's and the back
// office's): its number and name are those of its row in the search's
// listing (ArtikelAbfragen.h), the texts of its figures are given once and
// shared with every row showing the same amount, and its icon and the right
// alignment of the figures are the same for every row. So a row stores next
// to nothing of its own, which keeps filling and clearing the list of a whole
// large article file short. The listing must outlive its rows, and a row's
// place in it stays; a listed row written again (WriteArtikelRow with the
// listed copy) shows its new number and name at once.
#include "app/articles/ArtikelAbfragen.h"
#include "platform/base/Currency.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <cstddef>
#include <vector>

class ArtikelSuchItem : public QTreeWidgetItem {
public:
    // The key role: "ID_" and the article's number.
    static constexpr int KeyRole = Qt::UserRole;

    ArtikelSuchItem(const QIcon &icon, const std::vector<ArtikelSuchZeile> &zeilen, std::size_t zeile);
    // The texts of the columns after the name (purchase price, sale price
    // and, where the list has the column, stock); the list shows them anew.
    void setFigures(const QString &ek, const QString &vk, const QString &bestand = {});
    QVariant data(int column, int role) const override;

private:
    const ArtikelRecordType &artikel() const;

    QIcon m_icon;
    const std::vector<ArtikelSuchZeile> *m_zeilen;
    std::size_t m_zeile;
    QString m_ek, m_vk, m_bestand;
};

// The figure texts of one listing, each amount formatted once and then
// shared by every row that shows it.
class ArtikelSuchTexte {
public:
    // A price in the listing's price format (G().VKPreisFormat).
    QString preis(vtr::Currency price);
    // A stock figure as the list shows it (a Null or a figure of another
    // type is formatted each time).
    QString bestand(const QVariant &stock);
    void clear();

private:
    QHash<qint64, QString> m_preise;
    QHash<quint64, QString> m_bestaende;
};
