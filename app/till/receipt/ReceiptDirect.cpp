/*
 * Turns a stored sale into one ESC/POS byte string per copy and writes it to a serial printer.
 * BonDirectStream collects control sequences and encoded text in a Stream: firm header, receipt
 * data, line table, payment rows, tax rows, closing text and cut. Its amounts come from the shared
 * receipt functions, with the lines read once per copy and used for both the table and the tax
 * rows. Print_BON_Direct looks up the head first, then builds and sends each copy in turn, and
 * catches whatever either step throws.
 */
#include "app/till/receipt/ReceiptDirect.h"

#include "app/core/ErrorBox.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "platform/serial/DeviceFile.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"

using vtr::Currency;
using vtr::text::vbFormat;

namespace {

const QByteArray CrLf("\r\n");
const QByteArray Lf("\n");

// Left-aligned in a field of `width` blanks. A longer value is kept whole
// (an amount from 1.000,00 on, a long quantity): the line grows rather than
// showing a wrong number.
QString feld(const QString &text, int width)
{
    // The false argument turns truncation off, so a column that must not grow has to be cut by the
    // caller, as the article name is.
    return text.leftJustified(width, QLatin1Char(' '), false);
}

QString betrag(Currency v) { return vbFormat(v, QStringLiteral("##,##0.00")); }
QString satz(double v) { return vbFormat(QVariant(v), QStringLiteral("0.0")); }

class Stream {
public:
    void bytes(std::initializer_list<unsigned char> b, const QByteArray &end)
    {
        for (unsigned char c : b)
            m_out.append(static_cast<char>(c));
        // The terminator is a separate argument because some sequences and lines end in CR LF,
        // some in LF and the last two in nothing.
        m_out.append(end);
    }
    void line(const QString &text, const QByteArray &end = CrLf)
    {
        m_out.append(vtr::text::encode(text));
        m_out.append(end);
    }
    // Moves the buffer out, so this is the last call on a Stream.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

QByteArray BonDirectStream(vtr::db::Database &db, const ReceiptHead &head, const ReceiptSettings &s)
{
    const FirmaRecordType &firma = s.FirmaRecord;
    Stream out;
    // ESC @ resets the printer, so settings left by an earlier job do not carry over. ESC a 1 then
    // centres the header and ESC ! 1 selects the second character font.
    out.bytes({0x1B, 0x40}, CrLf);
    out.bytes({0x1B, 0x61, 0x01}, CrLf);
    out.bytes({0x1B, 0x21, 0x01}, CrLf);
    out.line(firma.Kopf1);
    for (const QString *k : {&firma.Kopf2, &firma.Kopf3, &firma.Kopf4})
        if (!k->trimmed().isEmpty())
            out.line(*k);
    if (!firma.Kopf5.trimmed().isEmpty())
        out.line(firma.Kopf5, Lf);
    // Back to left alignment, which the space-padded columns below depend on.
    out.bytes({0x1B, 0x61, 0x00}, CrLf);
    out.line(QStringLiteral("Beleg-Nr:  ") + QString::number(head.RechnungID));
    out.line(QStringLiteral("Datum:     ") + head.Datum.toString(QStringLiteral("dd.MM.yyyy")));
    // Two line feeds end the row and leave one blank line before the table.
    out.line(QStringLiteral("Steuernr.: ") + firma.USt, Lf + Lf);

    // The column widths 4 + 24 + 5 + 7 make 40 characters. The rows below keep that sum as 33 + 7
    // or 18 + 15 + 7, so changing one width means changing the others.
    const QString striche = QString(4, QLatin1Char('-')) + QString(24, QLatin1Char('-')) + QString(5, QLatin1Char('-'))
        + QString(7, QLatin1Char('-'));
    out.line(feld(QStringLiteral("Anz"), 4) + feld(QStringLiteral("Artikelname"), 24) + feld(QStringLiteral("Ust"), 5)
             + feld(QStringLiteral("Gesamt"), 7));
    out.line(striche);
    // The amounts are printed with two decimals: a line is its count times
    // its price charged rounded to them, the tax rows split the sums of the
    // lines by rate. A volume-priced line adds its quantity and the price
    // per unit it was charged at on a line of its own.
    constexpr int decimals = 2;
    const std::vector<ReceiptLine> lines = ReadReceiptLines(db, head.RechnungID);
    for (const ReceiptLine &l : lines) {
        // Cutting the name to 23 characters in a field of 24 keeps at least one blank before the
        // tax rate. Two pieces at 1.50 print 3.00 in the last column.
        out.line(feld(vbFormat(QVariant(l.Buchungs_Menge)), 4) + feld(l.ArtikelName.left(23), 24)
                 + feld(satz(l.SteuerSatz), 5) + feld(betrag(ReceiptLineAmount(l, decimals)), 7));
        const QString volumen = ReceiptVolumeText(l, s, decimals, QString(), QStringLiteral(" x "));
        // Four blanks put the quantity under the article name, and 36 more characters fill the
        // 40-character line.
        if (!volumen.isEmpty())
            out.line(QString(4, QLatin1Char(' ')) + volumen.left(36));
    }
    out.line(striche);
    out.line(feld(QStringLiteral("Summe"), 33) + feld(betrag(head.Betrag_Gesamt), 7));
    out.line(feld((head.ZahlArt + head.KartenTyp).left(33), 33) + feld(betrag(head.Betrag_Gegeben), 7));
    // The extra line feed sets a blank line between the change row and the tax block.
    if (s.ShowWechselgeldDialog && head.ZahlArt != QLatin1String(ZahlArtRueckgabe)) // a payout has no change
        out.line(feld(QStringLiteral("Rueckgeld"), 33) + feld(betrag(head.Betrag_Zurueck), 7) + QLatin1Char('\n'));
    out.line(feld(QStringLiteral("Enthaltene Ust"), 33) + feld(QString(), 7));
    Currency netto;
    for (const vtr::RateRow &g : ReceiptRateSums(lines, decimals).rows()) {
        // A zero rate is hidden unless PrintSteuerNull is set, but its net still counts below.
        // With 11.90 gross at 19 % and 5.00 at 0 %, the net row shows 10.00 + 5.00 = 15.00.
        if (g.SteuerSatz != 0 || s.PrintSteuerNull)
            out.line(feld(satz(g.SteuerSatz), 18) + feld(betrag(g.Steuer), 15) + feld(betrag(g.Netto), 7));
        netto += g.Netto;
    }
    out.line(feld(QStringLiteral("Netto"), 33) + feld(betrag(netto), 7));
    out.bytes({0x1B, 0x61, 0x01}, CrLf);
    out.line(QStringLiteral("Vielen Dank fuer Ihren Einkauf"));
    // ESC d 13 feeds the closing text out by thirteen lines, then GS V 66 0 feeds to the cutter
    // and cuts.
    out.bytes({0x1B, 0x64, 0x0D}, {});
    out.bytes({0x1D, 0x56, 0x42, 0x00}, {});
    return out.take();
}

void Print_BON_Direct(vtr::db::Database &db, qint32 RechnungID, const vtr::serial::DeviceMap &devices,
                      const ReceiptSettings &settings, QWidget *owner)
{
    try {
        const std::optional<ReceiptHead> head = FindReceiptHead(db, RechnungID, owner);
        if (!head)
            return;
        const QString geraet = QStringLiteral("Com") + QString::number(settings.PrintDirectIOPort) + QStringLiteral(":");
        const int kopien = ReceiptCopies(settings.Kopies);
        for (int i = 0; i < kopien; ++i) {
            // The whole copy is built before the port is opened, so a database error cannot leave
            // a half-written receipt on the printer.
            const QByteArray bytes = BonDirectStream(db, *head, settings);
            vtr::serial::DeviceFile device(devices);
            device.open(geraet);
            device.write(bytes);
            device.close();
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(owner, e, QStringLiteral("Print_BON_Direct"));
    }
}
