#pragma once
#include "platform/base/Currency.h"

#include <QString>
#include <QtGlobal>

class QWidget;
struct GlobalData;
struct ArtikelRecordType;
namespace vtr::db {
class Database;
class Recordset;
}

// The count of a position from the quantity field: its text without the
// blanks around it; empty gives 1, otherwise the number rounded to a whole
// one, a half to the even neighbour (2,5 gives 2, 3,5 gives 4). A text that
// is no number is AppError 13, one beyond 32 bits AppError 6.
qint32 BuchungsMengeOf(const QString &quantityText);

// The price a press code carries in positions 9-10 (whole units) and 11-12
// (hundredths), and the one an in-store price code carries in positions
// 8-10 and 11-12. `code` is the trimmed 13-character input; a price
// position that is not a digit is AppError 13.
vtr::Currency PressCodePrice(const QString &code);
vtr::Currency PriceCodePrice(const QString &code);
// Whether the trimmed input has the form of a press code: 13 characters
// beginning with "414" or "419".
bool IsPressCode(const QString &code);

// What the article checks need of the till: the two input fields, the
// owner of the pads and the mouse pointer that is moved away after each.
class ArticleEntryTill {
public:
    virtual ~ArticleEntryTill() = default;
    virtual QString inputText() const = 0;
    virtual void setInputText(const QString &text) = 0;
    virtual QString quantityText() const = 0;
    virtual void setQuantityText(const QString &text) = 0;
    // Books the article `a` as a position of the open order and empties
    // both fields.
    virtual void InsertBestellung(const ArtikelRecordType &a) = 0;
    // The linked articles of a booked position, one level deep.
    virtual bool VerbundAktiv() const = 0;
    virtual void BookVerbundArtikel(const QString &ArtikelNummer, double Anzahl) = 0;
    virtual QWidget *owner() const = 0;
    // After each pad: the pointer to the lower right corner of the screen.
    virtual void moveMousePointerAway() = 0;
    // Lets pending window events run.
    virtual void doEvents() = 0;

    void emptyBoth()
    {
        setQuantityText(QString());
        setInputText(QString());
    }
};

enum class PrepareResult { Book, Cancelled };

// Turns the found article row `row` (an updatable recordset on Artikel at
// that row) into ArtikelRecord for one position:
// - with AutoPresseUpdate on and a press code as `trimmedInput`, the row's
//   VKPreis becomes the code's price (stored at once, and kept also when the
//   article is refused or a pad is cancelled);
// - the record is filled from the row, with the quantity field's count and
//   the promotional price of AktionsPreise when its first row is valid
//   today (Von and Bis included);
// - an inactive article is refused with a notice before any pad;
// - the price, volume and serial-number pads open in that order where the
//   article asks for them; a cancelled pad ends it.
// On Cancelled both fields of the till are empty. Errors are thrown; a
// pending edit of the row is cancelled first.
// The promotion read PrepareArtikel makes for the article `nummer`, made
// known ahead inside a read group (Database::readAhead).
void ReadAheadPromotion(vtr::db::Database &db, const QString &nummer);

PrepareResult PrepareArtikel(vtr::db::Database &db, GlobalData &g, vtr::db::Recordset &row,
                             const QString &trimmedInput, ArticleEntryTill &till);
