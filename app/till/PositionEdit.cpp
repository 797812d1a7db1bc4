#include "app/till/PositionEdit.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/BookingPrice.h"
#include "app/till/frmKasse.h"
#include "app/till/frmKasseFreierPreis.h"
#include "app/till/frmKasseGutschrift.h"
#include "app/till/frmKasseLangText.h"
#include "app/till/frmKasseRabatt.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QTreeWidget>
#include <cmath>

using namespace vtr::ui;

namespace {

const QString KeineRechte = QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.");
const QString NichtRabattierbar = QStringLiteral("Dieser Artikel kann nicht rabattiert werden.");


void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

// The selected position: the highlighted line's stored row, re-found by
// its id and made the current row of the till's open-order recordset.
bool hasSelectedRow(frmKasse &kasse)
{
    return kasse.SelectedPosition();
}

// Back at the position `id` after a pad was open: its stored row again, or
// false when it is gone meanwhile.
bool backToPosition(frmKasse &kasse, int id)
{
    vtr::db::Recordset &rs = kasse.rsBestellung;
    rs.requery();
    return rs.findFirst(QStringLiteral("ID = ?"), {id});
}

// The list line of the position `id`.
QTreeWidgetItem *lineOf(const frmKasse &kasse, int id)
{
    const QString key = QStringLiteral("ID") + QString::number(id);
    for (int i = 0; i < kasse.lvwBestellung->topLevelItemCount(); ++i)
        if (kasse.lvwBestellung->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return kasse.lvwBestellung->topLevelItem(i);
    return nullptr;
}

} // namespace

vtr::Currency DiscountedPrice(vtr::Currency vkPreis, vtr::Currency prozent)
{
    const double list = vkPreis.toDouble();
    return vtr::Currency::fromDouble(list - list / 100.0 * prozent.toDouble());
}

void FillPositionOhneArtikel(ArtikelRecordType &a, const QString &nummer, const QString &name,
                             const QString &warenGruppe, qint32 menge, vtr::Currency preis, vtr::Currency steuerSatz)
{
    a = ArtikelRecordType{};
    a.Nummer = nummer;
    a.Name = name;
    a.WarenGruppe = warenGruppe;
    a.Buchungs_Menge = menge;
    a.Menge = 1.0;
    a.Einheit = QStringLiteral("Stück");
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = preis;
    a.EKPreis = vtr::Currency();
    a.SteuerSatz = steuerSatz;
    a.Aktiv = true;
}

void FillGutschriftArtikel(ArtikelRecordType &a, vtr::Currency amount)
{
    FillPositionOhneArtikel(a, QStringLiteral("400-Gutschrift"), QStringLiteral("Gutschrift"),
                            QStringLiteral("Gutschrift"), 1, -amount, vtr::Currency());
}

void PositionEdit::showChargedPrice(vtr::Currency charged)
{
    const vtr::db::Recordset &rs = m_kasse.rsBestellung;
    QTreeWidgetItem *line = lineOf(m_kasse, rs.value(QStringLiteral("ID")).toInt());
    if (!line)
        return;
    const GlobalData &g = G();
    const double count = rs.value(QStringLiteral("Buchungs_Menge")).toDouble();
    line->setText(4, vtr::text::vbFormat(charged, g.VKPreisFormat));
    // The line total as the list shows it after a reload.
    line->setText(5, BookingLineTotalText(charged, qint32(std::lround(count)),
                                          vtr::Currency::fromDouble(rs.value(QStringLiteral("SteuerSatz")).toDouble()),
                                          g.DecimalStellen, g.VKPreisFormat));
}

void PositionEdit::SetRabatt()
{
    GlobalData &g = G();
    if (!g.Rabatt || m_kasse.lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        if (!g.SitzungRecord.R_Rabatt) {
            ShowNotice(&m_kasse, KeineRechte);
            return;
        }
        if (g.SitzungRecord.Rabatt > 0) {
            ShowNotice(&m_kasse,
                 QStringLiteral("Diese Aktion ist nicht möglich, da der ausgewählte Kunde bereits rabattiert wurde."));
            return;
        }
        const bool alle = msgBox(QStringLiteral("Möchten Sie alle Artikel rabattieren?"), Buttons::YesNo,
                                 Icon::Question, QStringLiteral("Rabatt auf alles..."), 1, &m_kasse)
                          == Answer::Yes;
        vtr::db::Recordset &rs = m_kasse.rsBestellung;
        int id = 0;
        if (!alle) {
            if (!hasSelectedRow(m_kasse))
                return;
            id = rs.value(QStringLiteral("ID")).toInt();
            if (!rs.value(QStringLiteral("IsRabatt")).toBool()) {
                ShowNotice(&m_kasse, NichtRabattierbar);
                return;
            }
        }
        m_kasse.moveMousePointerAway();
        g.RabattRecord.OK = 0;
        {
            frmKasseRabatt pad(&m_kasse);
            runModal(pad);
        }
        if (g.RabattRecord.OK == 0)
            return;
        const vtr::Currency prozent = g.RabattRecord.Prozent;
        if (alle) {
            g.Datenbank->execute(QStringLiteral("UPDATE Bestellung SET VKPreis_Rabatt = VKPreis - VKPreis / 100 * ? "
                                                "WHERE Maschine = ? AND IsRabatt = True"),
                                 {prozent.toDouble(), g.SitzungRecord.Maschine});
            rs.requery();
            m_kasse.LoadBestellungen();
            return;
        }
        if (!backToPosition(m_kasse, id))
            return;
        const vtr::Currency charged = DiscountedPrice(rs.currency(QStringLiteral("VKPreis")), prozent);
        rs.edit();
        try {
            rs.setValue(QStringLiteral("VKPreis_Rabatt"), charged);
            rs.update();
        } catch (...) {
            rs.cancelUpdate();
            throw;
        }
        showChargedPrice(charged);
        m_kasse.UpdateSumme();
    } catch (const std::exception &e) {
        reportUnexpected(&m_kasse, e);
    }
}

void PositionEdit::SetFreierPreis()
{
    GlobalData &g = G();
    if (!g.FreierArtikelPreis || m_kasse.lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        if (!g.SitzungRecord.R_Rabatt) {
            ShowNotice(&m_kasse, KeineRechte);
            return;
        }
        vtr::db::Recordset &rs = m_kasse.rsBestellung;
        if (!hasSelectedRow(m_kasse))
            return;
        if (!rs.value(QStringLiteral("IsRabatt")).toBool()) {
            ShowNotice(&m_kasse, NichtRabattierbar);
            return;
        }
        const int id = rs.value(QStringLiteral("ID")).toInt();
        g.FreierPreisRecord.OK = 0;
        g.FreierPreisRecord.Preis = rs.currency(QStringLiteral("VKPreis"));
        {
            frmKasseFreierPreis pad(&m_kasse);
            runModal(pad);
        }
        m_kasse.moveMousePointerAway();
        if (g.FreierPreisRecord.OK == 0)
            return;
        g.FreierPreisRecord.OK = 0;
        const vtr::Currency preis = g.FreierPreisRecord.Preis;
        if (!backToPosition(m_kasse, id))
            return;
        CheckLineTotalFits(preis, rs.value(QStringLiteral("Buchungs_Menge")).toDouble());
        rs.edit();
        try {
            rs.setValue(QStringLiteral("VKPreis"), preis);
            rs.setValue(QStringLiteral("VKPreis_Rabatt"), preis);
            rs.update();
        } catch (...) {
            rs.cancelUpdate();
            throw;
        }
        showChargedPrice(preis);
        m_kasse.UpdateSumme();
    } catch (const std::exception &e) {
        reportUnexpected(&m_kasse, e);
    }
}

void PositionEdit::EditLangText()
{
    GlobalData &g = G();
    if (!g.LangText || m_kasse.lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        vtr::db::Recordset &rs = m_kasse.rsBestellung;
        if (!hasSelectedRow(m_kasse))
            return;
        const int id = rs.value(QStringLiteral("ID")).toInt();
        g.LangTextRecord.OK = 0;
        g.LangTextRecord.Text = rs.text(QStringLiteral("LangText"));
        {
            frmKasseLangText dialog(&m_kasse);
            runModal(dialog);
        }
        if (g.LangTextRecord.OK == 0 || !backToPosition(m_kasse, id))
            return;
        rs.edit();
        try {
            rs.setValue(QStringLiteral("LangText"), g.LangTextRecord.Text);
            rs.update();
        } catch (...) {
            rs.cancelUpdate();
            throw;
        }
    } catch (const std::exception &e) {
        reportUnexpected(&m_kasse, e);
    }
}

void PositionEdit::BookGutschrift()
{
    GlobalData &g = G();
    if (!g.Gutschrift)
        return;
    try {
        if (!g.SitzungRecord.R_Rabatt) {
            ShowNotice(&m_kasse, QStringLiteral("Sie haben nicht die nötigen Rechte um Gutschriften auszustellen."));
            return;
        }
        g.ArtikelRecord.OK = 0;
        g.ArtikelRecord.VKPreis = vtr::Currency();
        {
            frmKasseGutschrift pad(&m_kasse);
            runModal(pad);
        }
        if (g.ArtikelRecord.OK == 0)
            return;
        FillGutschriftArtikel(g.ArtikelRecord, g.ArtikelRecord.VKPreis);
        m_kasse.InsertBestellung();
    } catch (const std::exception &e) {
        reportUnexpected(&m_kasse, e);
    }
}
