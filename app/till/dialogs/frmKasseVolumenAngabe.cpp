/*
 * Asks how much of an article sold by measure is wanted and rescales its price to that quantity.
 * The constructor shows the base quantity and price from ArtikelRecord, Confirm parses the entry,
 * and ApplyVolumenAngabe does the arithmetic on the record. OK becomes 1 only after that
 * succeeded, so an error thrown on the way leaves the pad unaccepted.
 */
#include "app/till/dialogs/frmKasseVolumenAngabe.h"

#include "app/core/GlobalData.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// Whole units the money type holds and a double can still tell apart.
constexpr double kMoneyLimit = 922337203685477.0;
constexpr int kDivisionByZero = 11;

// Price for q when the given price buys the quantity base: 2.00 for 100 becomes 2.00 / 100 * 250 =
// 5.00 for 250.
vtr::Currency scaledPrice(vtr::Currency price, double base, double q)
{
    if (base == 0)
        throw vtr::AppError(kDivisionByZero, QStringLiteral("frmKasseVolumenAngabe"),
                            QStringLiteral("Division durch Null"));
    const double v = price.toDouble() / base * q;
    // The finite test is needed besides the limit, since a NaN would pass the comparison.
    if (!std::isfinite(v) || std::fabs(v) >= kMoneyLimit)
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmKasseVolumenAngabe"), QStringLiteral("Überlauf"));
    return vtr::Currency::fromDouble(v);
}

} // namespace

void ApplyVolumenAngabe(ArtikelRecordType &a, const SitzungRecordType &s, double q)
{
    // Picks the one price field to be rescaled; the others keep their value for the base quantity.
    // The purchase price wins over the price group, and any group other than 1 or 2 uses VKPreis.
    vtr::Currency *field = &a.VKPreis;
    if (s.EKPreis)
        field = &a.EKPreis;
    else if (s.PreisGruppe == 1)
        field = &a.VKPreis2;
    else if (s.PreisGruppe == 2)
        field = &a.VKPreis3;
    const vtr::Currency scaled = scaledPrice(*field, a.Menge, q); // throws before anything is written
    // The old price and quantity are saved before being overwritten. With 2.00 for 100 and q 250,
    // the record ends with PreisInfoPreis 2.00, PreisInfoMenge 100, price 5.00 and Menge 250. A
    // second call would start from 5.00 and 250 and lose the original base.
    a.PreisInfoPreis = *field;
    *field = scaled;
    a.PreisInfoMenge = a.Menge;
    a.Menge = q;
}

frmKasseVolumenAngabe::frmKasseVolumenAngabe(QWidget *parent)
    : KeyPad(parent, QStringLiteral("frmKasseVolumenAngabe"), QString(), QString(), true, false,
             QStringLiteral("cmdEnter"))
{
    cmdEnter = enterKey();
    txtInput = addEntryField(QStringLiteral("txtInput"), {.comma = true, .minus = false, .dotToComma = true});
    lblEinheit = new QLabel(this);
    lblEinheit->setObjectName(QStringLiteral("lblEinheit"));
    fieldGrid()->addWidget(lblEinheit, 0, 1);
    guarded([this] {
        const GlobalData &g = G();
        const ArtikelRecordType &a = g.ArtikelRecord;
        colourPad({txtInput});
        const QString title = QStringLiteral("Volumenangabe: ") + a.Name;
        setWindowTitle(title);
        wizPane->setHeaderTitle(title);
        // The header always names sale price 1, whatever the customer pays.
        wizPane->setHeaderDescription(vtr::text::vbFormat(QVariant(a.Menge)) + QLatin1Char(' ') + a.Einheit
                                      + QStringLiteral("  =  ") + vtr::text::vbFormat(a.VKPreis, g.VKPreisFormat)
                                      + QLatin1Char('\n')
                                      + QStringLiteral("Bitte geben Sie die gewünschte Menge ein."));
        txtInput->setText(vtr::text::vbFormat(QVariant(a.Menge)));
        lblEinheit->setText(a.Einheit);
        selectEntry();
        vtr::ui::doEvents();
    });
}

void frmKasseVolumenAngabe::Confirm()
{
    GlobalData &g = G();
    const QString text = txtInput->text().trimmed();
    // An empty field counts as cancelling, not as a quantity of 0.
    if (text.isEmpty()) {
        Cancel();
        return;
    }
    const std::optional<double> q = vtr::text::parseGermanNumber(text);
    if (!q) {
        g.ArtikelRecord.OK = 0;
        refuseEntry(QStringLiteral("Bitte geben Sie eine gültige Menge für diesen Artikel ein."));
        return;
    }
    ApplyVolumenAngabe(g.ArtikelRecord, g.SitzungRecord, *q);
    g.ArtikelRecord.OK = 1;
    accept();
}

void frmKasseVolumenAngabe::Cancel()
{
    G().ArtikelRecord.OK = 0;
    reject();
}
