/*
 * Turns label text into barcode geometry with zint. Automatic mode is resolved to a concrete
 * symbology first, so the result names the one used even when encoding fails. The zint symbol
 * lives only for one call: its rectangles and its text are copied into the returned shape before
 * it is freed, and a failure is reported through the shape's error text, not by an exception.
 */
#include "platform/labels/Barcode.h"

#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vtr::labels {

namespace {

// Needs at least one character, because the last one is read as the check digit. For 12345670 the
// weighted sum of the first seven digits is 21+6+15+4+9+2+3 = 60, and the outer modulo turns 10 -
// 0 into the check digit 0.
bool validEanCheck(const QString &digits)
{
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Weights 3 and 1 from the right, the check digit left out.
    int sum = 0;
    const int n = static_cast<int>(digits.size());
    for (int i = n - 2, w = 3; i >= 0; --i, w = 4 - w)
        sum += (digits[i].unicode() - '0') * w;
    return (10 - sum % 10) % 10 == digits[n - 1].unicode() - '0';
}

// Lets unique_ptr free the symbol through zint's own function on the early returns too.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

Symbology automaticSymbology(const QString &contents)
{
    // The length is tested first, so the check never sees an empty text.
    if ((contents.size() == 13 || contents.size() == 8) && validEanCheck(contents))
        return contents.size() == 13 ? Symbology::Ean13 : Symbology::Ean8;
    return Symbology::Code128;
}

QString symbologyName(Symbology s)
{
    switch (s) {
    case Symbology::Automatic:
        return QStringLiteral("Automatisch");
    case Symbology::Ean13:
        return QStringLiteral("EAN-13");
    case Symbology::Ean8:
        return QStringLiteral("EAN-8");
    case Symbology::Code128:
        return QStringLiteral("Code 128");
    case Symbology::Code39:
        return QStringLiteral("Code 39");
    }
    return {};
}

BarcodeShape encodeBarcode(const QString &contents, Symbology symbology, bool humanReadable)
{
    BarcodeShape shape;
    shape.symbology = symbology == Symbology::Automatic ? automaticSymbology(contents) : symbology;
    if (contents.isEmpty()) {
        shape.error = QStringLiteral("Kein Inhalt");
        return shape;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
    if (!sym) {
        shape.error = QStringLiteral("Kein Speicher");
        return shape;
    }
    switch (shape.symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
        // EANX_CHK takes the check digit with the data and refuses a wrong one.
        sym->symbology = BARCODE_EANX_CHK;
        // Without this test a forced EAN-8 with 13 digits would come out as an EAN-13.
        if (contents.size() != (shape.symbology == Symbology::Ean13 ? 13 : 8)) {
            shape.error = QStringLiteral("Falsche Länge für %1").arg(symbologyName(shape.symbology));
            return shape;
        }
        break;
    case Symbology::Code39:
        sym->symbology = BARCODE_CODE39;
        break;
    case Symbology::Code128:
    case Symbology::Automatic:
        sym->symbology = BARCODE_CODE128;
        break;
    }
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = humanReadable ? 1 : 0;
    sym->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray utf8 = contents.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        sym.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), static_cast<int>(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings; the symbol is usable then.
    if (rc >= ZINT_ERROR || !sym->vector) {
        shape.error = QString::fromUtf8(sym->errtxt);
        return shape;
    }
    shape.ok = true;
    shape.modules = sym->width;
    shape.width = sym->vector->width;
    for (const zint_vector_rect *r = sym->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7) // only foreground (black) bars
            continue;
        // The running maximum of the lower edges covers EAN guard bars that reach below the
        // others.
        shape.bars.emplace_back(r->x, r->y, r->width, r->height);
        shape.barsHeight = std::max<double>(shape.barsHeight, r->y + r->height);
    }
    if (humanReadable)
        shape.text = QString::fromUtf8(reinterpret_cast<const char *>(sym->text));
    return shape;
}

} // namespace vtr::labels
