#include "app/articles/ArtikelSuchItem.h"

ArtikelSuchItem::ArtikelSuchItem(const QIcon &icon, const std::vector<ArtikelSuchZeile> &zeilen, std::size_t zeile)
    : m_icon(icon), m_zeilen(&zeilen), m_zeile(zeile)
{
}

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
    return (*m_zeilen)[m_zeile].Artikel;
}
