/*
 * Changes stored positions of the open order and brings the list into line with them. A key first
 * checks its switch and, for prices, the user's right, then reads the selected position and opens
 * a modal pad. The pad answers through a record in GlobalData whose OK is set to 0 beforehand.
 * Afterwards the position is read again by its id, the new value is written to the database, and
 * for a price the line and the sum follow. The credit note has no stored position yet: it fills
 * ArtikelRecord and goes through InsertBestellung.
 */
#include "app/till/window/PositionEdit.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/sale/BookingPrice.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseFreierPreis.h"
#include "app/till/dialogs/frmKasseGutschrift.h"
#include "app/till/dialogs/frmKasseLangText.h"
#include "app/till/dialogs/frmKasseRabatt.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QTreeWidget>
#include <cmath>
#include <optional>
#include <vector>

using namespace vtr::ui;

using vtr::ParseVolumePrice;

namespace {

const QString KeineRechte = QStringLiteral("Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.");
const QString NichtRabattierbar = QStringLiteral("Dieser Artikel kann nicht rabattiert werden.");


void reportUnexpected(QWidget *owner, const std::exception &e)
{
    ShowErrorMessage(owner, e, QStringLiteral("frmKasse"));
}

// Back at the position `id` after a pad was open: its stored row again, or
// none when it is gone meanwhile.
std::optional<OpenOrderRow> backToPosition(int id)
{
    return ReadPosition(*G().Datenbank, G().SitzungRecord.Maschine, id);
}

// The list line of the position `id`.
QTreeWidgetItem *lineOf(const frmKasse &kasse, int id)
{
    // Builds the key the list line carries in column 0: id 42 is looked up as "ID42". A position
    // without a line gives nullptr.
    const QString key = QStringLiteral("ID") + QString::number(id);
    for (int i = 0; i < kasse.lvwBestellung->topLevelItemCount(); ++i)
        if (kasse.lvwBestellung->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return kasse.lvwBestellung->topLevelItem(i);
    return nullptr;
}

} // namespace

int pieceDecimals(const GlobalData &g)
{
    // Shared by the discount and the free price, so that both round the piece price of a
    // volume-priced position alike.
    return vtr::VolumePieceDecimals(g.DecimalStellen, vtr::AmountDecimals(g.DecimalStellen, g.RoundDecimal));
}

ChargedPrice DiscountedPosition(vtr::Currency vkPreis, double menge, const QString &preisInfo, double prozent)
{
    const GlobalData &g = G();
    // The price per unit is discounted and rounded first, and the piece price is worked out from
    // that rounded value: 2.00 per unit less 10 % gives 1.80, and the quantity is charged at 1.80.
    // Discounting the piece price directly could give an amount that does not match the price per
    // unit kept with it. A quantity of 0 takes the plain branch.
    if (const std::optional<vtr::VolumePrice> v = ParseVolumePrice(preisInfo); v && menge != 0) {
        const vtr::Currency perUnit = vtr::DiscountedPrice(v->Preis, prozent, g.DecimalStellen);
        return {0, vtr::VolumePiecePrice(menge, perUnit, v->Basis, pieceDecimals(g)), perUnit};
    }
    return {0, vtr::DiscountedPrice(vkPreis, prozent, g.DecimalStellen), vtr::Currency()};
}

void FillPositionOhneArtikel(ArtikelRecordType &a, const QString &nummer, const QString &name,
                             const QString &warenGruppe, qint32 menge, vtr::Currency preis, vtr::Currency steuerSatz)
{
    // Clears the whole record, OK included, so nothing of the article held before gets into the
    // position. `nummer`, `name` and `warenGruppe` are references and must not point into `a`, or
    // they would be emptied here; the prices come by value and survive.
    a = ArtikelRecordType{};
    a.Nummer = nummer;
    a.Name = name;
    a.WarenGruppe = warenGruppe;
    a.Buchungs_Menge = menge;
    a.Menge = 1.0;
    a.Einheit = QStringLiteral("Stück");
    // All three sales prices are the same, so the position costs the same whichever of them is
    // used.
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = preis;
    a.EKPreis = vtr::Currency();
    a.SteuerSatz = steuerSatz;
    a.Aktiv = true;
}

void FillGutschriftArtikel(ArtikelRecordType &a, vtr::Currency amount)
{
    // A typed 5.00 becomes one piece at -5.00 with tax rate 0. `amount` may come from `a` itself,
    // as in BookGutschrift, because it was copied before the record is cleared.
    FillPositionOhneArtikel(a, QStringLiteral("400-Gutschrift"), QStringLiteral("Gutschrift"),
                            QStringLiteral("Gutschrift"), 1, -amount, vtr::Currency());
}

void PositionEdit::showChargedPrice(const OpenOrderRow &position, vtr::Currency charged)
{
    // Without a line there is nothing to show; the price is already stored at this point.
    QTreeWidgetItem *line = lineOf(m_kasse, position.ID);
    if (!line)
        return;
    const GlobalData &g = G();
    const double count = position.Buchungs_Menge;
    line->setText(4, vtr::text::vbFormat(charged, g.VKPreisFormat));
    // The line total as the list shows it after a reload.
    line->setText(5, BookingLineTotalText(charged, qint32(std::lround(count)), g.VKPreisFormat,
                                          g.RoundDecimal));
}

void PositionEdit::SetRabatt()
{
    GlobalData &g = G();
    // A switched-off function or an empty list ends silently; the refusals further down tell the
    // user why.
    if (!g.Rabatt || m_kasse.lvwBestellung->topLevelItemCount() == 0)
        return;
    try {
        if (!g.SitzungRecord.R_Rabatt) {
            ShowNotice(&m_kasse, KeineRechte);
            return;
        }
        // A customer's own discount is not combined with one from this key, neither for one
        // position nor for all.
        if (g.SitzungRecord.Rabatt > 0) {
            ShowNotice(&m_kasse,
                 QStringLiteral("Diese Aktion ist nicht möglich, da der ausgewählte Kunde bereits rabattiert wurde."));
            return;
        }
        const bool alle = msgBox(QStringLiteral("Möchten Sie alle Artikel rabattieren?"), Buttons::YesNo,
                                 Icon::Question, QStringLiteral("Rabatt auf alles..."), 1, &m_kasse)
                          == Answer::Yes;
        int id = 0;
        if (!alle) {
            const std::optional<OpenOrderRow> selected = m_kasse.SelectedPosition();
            if (!selected)
                return;
            const OpenOrderRow &position = *selected;
            id = position.ID;
            // Checked for a single position; for all positions, ReadDiscountablePositions makes
            // the choice.
            if (!position.IsRabatt) {
                ShowNotice(&m_kasse, NichtRabattierbar);
                return;
            }
        }
        m_kasse.moveMousePointerAway();
        // The pad reports through this record, so an OK left from an earlier use would turn a
        // cancelled pad into a discount.
        g.RabattRecord.OK = 0;
        {
            frmKasseRabatt pad(&m_kasse);
            runModal(pad);
        }
        if (g.RabattRecord.OK == 0)
            return;
        const vtr::Currency prozent = g.RabattRecord.Prozent;
        if (alle) {
            // Each position's price is rounded on its own (a volume-priced
            // one through its price per unit), all of them in one write.
            vtr::db::Database db = *g.Datenbank;
            std::vector<ChargedPrice> prices;
            for (const OpenOrderRow &row : ReadDiscountablePositions(db, g.SitzungRecord.Maschine)) {
                ChargedPrice price = DiscountedPosition(row.VKPreis, row.Menge, row.PreisInfo, prozent.toDouble());
                price.ID = row.ID;
                prices.push_back(price);
            }
            SetChargedPrices(db, prices);
            // Many lines may have changed, so the list is rebuilt from the stored rows; the
            // single-position branch below rewrites just its own line.
            m_kasse.ForgetOrder();
            m_kasse.LoadBestellungen();
            return;
        }
        const std::optional<OpenOrderRow> position = backToPosition(id);
        if (!position)
            return;
        // The percentage comes off the list price, not off the price charged so far, so a second
        // discount replaces the first: 50.00 at 20 % and then at 10 % is charged 45.00, not 36.00.
        ChargedPrice price =
            DiscountedPosition(position->VKPreis, position->Menge, position->PreisInfo, prozent.toDouble());
        price.ID = id;
        const vtr::Currency charged = price.VKPreis_Rabatt;
        SetChargedPrices(*g.Datenbank, {price});
        showChargedPrice(*position, charged);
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
        const std::optional<OpenOrderRow> selected = m_kasse.SelectedPosition();
        if (!selected)
            return;
        const OpenOrderRow &position = *selected;
        // The flag that bars a discount bars a free price too, since either would change what the
        // position costs.
        if (!position.IsRabatt) {
            ShowNotice(&m_kasse, NichtRabattierbar);
            return;
        }
        const int id = position.ID;
        // A volume-priced position takes its new price per unit (the pad
        // shows the listed one), so that it prints as its quantity times the
        // price per unit it was charged at.
        const double menge = position.Menge;
        // With a quantity of 0 no piece price can be derived from a price per unit, so such a
        // position is treated as one with a plain price.
        std::optional<vtr::VolumePrice> volume = ParseVolumePrice(position.PreisInfo);
        if (menge == 0)
            volume.reset();
        g.FreierPreisRecord.OK = 0;
        g.FreierPreisRecord.Preis = volume ? volume->Preis : position.VKPreis;
        {
            frmKasseFreierPreis pad(&m_kasse);
            runModal(pad);
        }
        m_kasse.moveMousePointerAway();
        if (g.FreierPreisRecord.OK == 0)
            return;
        // The answer is used up here and does not linger for a later reader of the record.
        g.FreierPreisRecord.OK = 0;
        // Rounded before anything is derived from it, so the piece price, the price text and the
        // stored price per unit rest on the same number.
        const vtr::Currency typed = vtr::RoundPrinted(g.FreierPreisRecord.Preis, g.DecimalStellen);
        const vtr::Currency preis =
            volume ? vtr::VolumePiecePrice(menge, typed, volume->Basis, pieceDecimals(g)) : typed;
        const std::optional<OpenOrderRow> back = backToPosition(id);
        if (!back)
            return;
        // Checked before the write, with the count from the row just read again; an error raised
        // here leaves the stored position unchanged.
        CheckLineTotalFits(preis, back->Buchungs_Menge);
        // Stays empty for a position with a plain price; otherwise text and number of the new
        // price per unit are written together with the piece price.
        std::optional<VolumePriceText> perUnit;
        if (volume)
            perUnit = VolumePriceText{BookingPreisInfoText(volume->Basis, volume->Einheit, typed, g.VKPreisFormat),
                                      typed};
        SetPositionPrice(*g.Datenbank, id, preis, perUnit);
        showChargedPrice(*back, preis);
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
        const std::optional<OpenOrderRow> selected = m_kasse.SelectedPosition();
        if (!selected)
            return;
        const int id = selected->ID;
        g.LangTextRecord.OK = 0;
        g.LangTextRecord.Text = selected->LangText;
        {
            frmKasseLangText dialog(&m_kasse);
            runModal(dialog);
        }
        // The position is looked up after an OK only. Just its existence matters, as the new text
        // replaces the old one whole.
        if (g.LangTextRecord.OK == 0 || !backToPosition(id))
            return;
        SetPositionLangText(*g.Datenbank, id, g.LangTextRecord.Text);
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
        // Credit notes hang on the same user right as discounts and free prices.
        if (!g.SitzungRecord.R_Rabatt) {
            ShowNotice(&m_kasse, QStringLiteral("Sie haben nicht die nötigen Rechte um Gutschriften auszustellen."));
            return;
        }
        g.ArtikelRecord.OK = 0;
        // ArtikelRecord also serves ordinary bookings; the price is cleared so that the pad does
        // not start from the last article's.
        g.ArtikelRecord.VKPreis = vtr::Currency();
        {
            frmKasseGutschrift pad(&m_kasse);
            runModal(pad);
        }
        if (g.ArtikelRecord.OK == 0)
            return;
        FillGutschriftArtikel(g.ArtikelRecord, g.ArtikelRecord.VKPreis);
        // InsertBestellung takes no argument, so the record has to be complete before this call.
        m_kasse.InsertBestellung();
    } catch (const std::exception &e) {
        reportUnexpected(&m_kasse, e);
    }
}
