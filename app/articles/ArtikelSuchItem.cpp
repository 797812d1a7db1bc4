/*
 * Answers the view's requests for cell contents on demand: number and name are looked up in the
 * search's listing at each call, while the figure texts come in ready-made through setFigures. The
 * text cache formats an amount when it is first asked for and hands out the stored string
 * afterwards.
 */
#include "app/articles/ArtikelSuchItem.h"

#include "app/core/GlobalData.h"
#include "platform/text/VbFormat.h"

#include <bit>

ArtikelSuchItem::ArtikelSuchItem(const QIcon &icon, const std::vector<ArtikelSuchZeile> &zeilen, std::size_t zeile)
    : m_icon(icon), m_zeilen(&zeilen), m_zeile(zeile)
{
}

// The texts are kept in members and bypass setData, so the view has to be told explicitly that the
// row changed.
void ArtikelSuchItem::setFigures(const QString &ek, const QString &vk, const QString &bestand)
{
    m_ek = ek;
    m_vk = vk;
    m_bestand = bestand;
    emitDataChanged();
}

QVariant ArtikelSuchItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0)
        return m_icon;
    if (role == Qt::TextAlignmentRole && column >= 2)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case 0: return artikel().Nummer;
        case 1: return artikel().Name;
        case 2: return m_ek;
        case 3: return m_vk;
        case 4: return m_bestand;
        default: break;
        }
    }
    if (role == KeyRole && column == 0)
        return QStringLiteral("ID_") + artikel().Nummer;
    return QTreeWidgetItem::data(column, role);
}

const ArtikelRecordType &ArtikelSuchItem::artikel() const
{
    // Goes through the vector and an index instead of a pointer to the element, so the listing may
    // reallocate while it grows; the vector object itself must stay where it is.
    return (*m_zeilen)[m_zeile].Artikel;
}

QString ArtikelSuchTexte::preis(vtr::Currency price)
{
    // The key is the amount alone, without the format, so a text made under an earlier
    // VKPreisFormat is returned until clear() is called.
    auto it = m_preise.constFind(price.raw());
    if (it == m_preise.cend())
        it = m_preise.insert(price.raw(), vtr::text::vbFormat(price, G().VKPreisFormat));
    return *it;
}

QString ArtikelSuchTexte::bestand(const QVariant &stock)
{
    if (stock.isNull() || stock.metaType().id() != QMetaType::Double)
        return vtr::text::vbFormat(stock);
    // By the figure's bits: -0 and 0 keep texts of their own.
    const quint64 figure = std::bit_cast<quint64>(stock.toDouble());
    auto it = m_bestaende.constFind(figure);
    if (it == m_bestaende.cend())
        it = m_bestaende.insert(figure, vtr::text::vbFormat(stock));
    return *it;
}

void ArtikelSuchTexte::clear()
{
    m_preise.clear();
    m_bestaende.clear();
}
