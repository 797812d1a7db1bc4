/*
 * Turns the text of the till's input line into a booking when Enter is pressed. Enter runs a chain
 * of steps, each naming the next: a text with a comma may be a free amount, other input is looked
 * up as an article number, then as a 13-character code, then as a supplier order number, and is at
 * last reported or offered for creation. The steps pass the article on in the shared
 * ArtikelRecord, which book copies and hands to the till. A supplier order number that was
 * resolved, or a newly created article, sends the chain back to the lookup.
 */
#include "app/till/window/ArticleEntry.h"

#include "app/till/sale/BookingPrice.h"

#include "app/articles/ArtikelStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/dialogs/ArticleEntryDialogs.h"
#include "app/till/sale/OpenOrder.h"
#include "app/kit/KeyPad.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QThread>

namespace {

const QString Service = QStringLiteral("SERVICE");
// The read-ahead in lookupByNumber and the read in orderSearch share this text, so that both ask
// the same query.
const QString OrderSearchSql = QStringLiteral("SELECT ArtikelNummer FROM ArtikelLieferanten WHERE BestellNummer = ?");

// A pending change of an article row is dropped when the press fails.
class PendingRow {
public:
    PendingRow(vtr::db::Recordset *&slot, vtr::db::Recordset &row) : m_slot(slot) { m_slot = &row; }
    ~PendingRow() { m_slot = nullptr; }

private:
    vtr::db::Recordset *&m_slot;
};

} // namespace

void SetPieceWithoutStock(ArtikelRecordType &a)
{
    // The shared record may still hold an earlier article, whose values would carry over without
    // this reset. Number, name, group, prices and tax rate are left to the caller.
    a.LangText.clear();
    a.Einheit = QStringLiteral("Stück");
    a.Menge = 1;
    a.Rabatt = false;
    a.Aktiv = true;
    a.PreisAngabe = a.VolumenAngabe = a.SNAngabe = false;
    a.LagerAktiv = false;
    a.SollBestand = a.IstBestand = 0;
    a.SNNummer.clear();
    a.Zusatz1.clear();
    a.Zusatz2.clear();
}

// ---------------------------------------------------------------------------
// Signal

void NotFoundSignal::sound(bool soundCard, ArticleEntryTill &till)
{
    if (soundCard) {
        // The seven pauses add up to 1050 ms; doEvents lets the till handle its events between
        // them.
        for (int i = 0; i < 7; ++i) {
            informationSound();
            till.doEvents();
            pause(150);
        }
        return;
    }
    // These three pause for 1100 ms together, and no events are handled meanwhile.
    speakerTone(200, 300);
    speakerTone(500, 500);
    speakerTone(200, 300);
}

void NotFoundSignal::informationSound()
{
    QApplication::beep();
}

// The window system gives one bell, without pitch; the tone's length is
// kept so that the three stay apart.
void NotFoundSignal::speakerTone(int, int milliseconds)
{
    QApplication::beep();
    pause(milliseconds);
}

void NotFoundSignal::pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// ---------------------------------------------------------------------------
// The Enter key

ArticleEntry::ArticleEntry(vtr::db::Database &db, GlobalData &g, ArticleEntryTill &till, NotFoundSignal *signal)
    : m_db(db), m_g(g), m_till(till), m_signal(signal)
{
}

QString ArticleEntry::konfig() const
{
    // The file name is appended directly, so AppPfad must end with a separator.
    return m_g.AppPfad + QStringLiteral("konfig.ini");
}

void ArticleEntry::Enter()
{
    const QString trimmed = m_till.inputText().trimmed();
    if (trimmed.isEmpty())
        return;
    try {
        // These two outlive a press in the shared record, so they are cleared before a step can
        // set them anew.
        m_g.ArtikelRecord.PreisInfoMenge = 0;
        m_g.ArtikelRecord.PreisInfoPreis = vtr::Currency();
        // The supplier order search runs at most once per press. Without this flag the chain could
        // circle when the number it delivers is no article and again matches an order number.
        m_orderSearchDone = false;

        Step step = Step::Lookup;
        // Only a comma marks an amount: "12,50" goes to freeAmount, "1250" to the lookup. A text
        // with a comma that does not parse as a number is looked up too.
        if (trimmed.contains(QLatin1Char(','))) {
            if (const std::optional<double> amount = vtr::text::parseGermanNumber(trimmed))
                step = freeAmount(trimmed, *amount);
        }
        // The press's reads (the article, its price, the order and its
        // stock after the booking) share one read of the database where
        // that saves work; the booking's write and every question end it.
        vtr::db::ReadGroup reads(m_db);
        while (step != Step::End) {
            // The number the chain works on: the input line, which the
            // supplier order search may have changed.
            const QString current = m_till.inputText().trimmed();
            switch (step) {
            case Step::Lookup: step = lookupByNumber(current); break;
            case Step::Codes: step = codes(current); break;
            case Step::OrderSearch: step = orderSearch(current); break;
            case Step::NotFound:
                reads.end(); // the signal's pauses hold no read
                step = notFound(current);
                break;
            case Step::Book: book(); step = Step::End; break;
            case Step::End: break;
            }
        }
    } catch (const std::exception &e) {
        if (m_pending && m_pending->isOpen() && m_pending->editMode() != vtr::db::EditMode::None)
            m_pending->cancelUpdate();
        ShowTillErrorMessage(m_till.owner(), e, QStringLiteral("frmKasse"));
    }
}

ArticleEntry::Step ArticleEntry::freeAmount(const QString &trimmed, double amount)
{
    // Stands before the free article's record is touched, so a refused amount leaves that record
    // as it was.
    if (!m_g.MinusBuchung && amount < 0) {
        ShowNotice(m_till.owner(), QStringLiteral("Sie können keine Minusbuchungen vornehmen. Bitte wenden Sie sich "
                                                  "an Ihren Administrator."));
        m_till.emptyBoth();
        return Step::End;
    }
    const CSystem sys = m_g.SystemObjekt ? *m_g.SystemObjekt : CSystem();
    FreierArtikelRecordType &f = m_g.FreierArtikelRecord;
    f.Name = QStringLiteral("Diverser Artikel");
    const std::optional<double> last =
        vtr::text::parseGermanNumber(sys.ReadProfileString(Service, QStringLiteral("LastSteuerSatz"), konfig()));
    // The rate of the last confirmed free article is proposed again; an entry that cannot be read
    // as a number gives the full rate.
    f.SteuerSatz = last ? *last : m_g.VollerSteuerSatz;
    f.WarenGruppe = QStringLiteral("Diverses");
    // Must be cleared before the dialog runs, so that an OK left from an earlier press cannot pass
    // the test below.
    f.OK = 0;

    const QString show = sys.ReadProfileString(Service, QStringLiteral("ShowManualArtikelDialog"), konfig());
    // A missing entry counts as on and is written out as "1". With another value, such as "0", the
    // dialog is skipped and the article is booked under the default name and group at the proposed
    // rate.
    if (show.isEmpty())
        sys.WriteProfileString(Service, QStringLiteral("ShowManualArtikelDialog"), QStringLiteral("1"), konfig());
    if (show.isEmpty() || show == QLatin1String("1")) {
        RunFreierArtikelDialog(m_till.owner());
    } else {
        f.Name = QStringLiteral("Diverser Artikel");
        f.WarenGruppe = QStringLiteral("Diverses");
        f.OK = 1;
    }
    if (f.OK == 0) {
        m_till.emptyBoth();
        return Step::End;
    }
    // Stored only after confirmation, so a cancelled dialog does not change the next proposal.
    sys.WriteProfileString(Service, QStringLiteral("LastSteuerSatz"), vtr::text::vbFormat(QVariant(f.SteuerSatz)),
                           konfig());

    // The price is taken from the text by PadAmountOf; the parsed amount served only to recognise
    // the entry and to check its sign.
    const vtr::Currency price = PadAmountOf(trimmed);
    ArtikelRecordType &a = m_g.ArtikelRecord;
    a.Nummer = QStringLiteral("400-Diverses");
    a.Name = f.Name;
    a.WarenGruppe = f.WarenGruppe;
    SetPieceWithoutStock(a);
    // All four prices are set alike, so whichever of them a later step picks is the amount
    // entered.
    a.EKPreis = a.VKPreis = a.VKPreis2 = a.VKPreis3 = price;
    a.SteuerSatz = vtr::Currency::fromDouble(f.SteuerSatz);
    a.Buchungs_Menge = BuchungsMengeOf(m_till.quantityText());
    return Step::Book;
}

ArticleEntry::Step ArticleEntry::lookupByNumber(const QString &trimmed)
{
    // Read afresh at each press: other tills and the back office change
    // articles meanwhile. On a server the article, its promotion and the
    // supplier order search that follows a number that is no article go in
    // one round trip.
    const QString articleSql = QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?");
    m_db.readAhead(articleSql, vtr::db::RecordsetType::Dynaset, {trimmed});
    ReadAheadPromotion(m_db, trimmed);
    // Read ahead only if orderSearch would really run: on the second lookup of a press the flag is
    // set and the query would be wasted.
    if (m_g.EnabledOrderSearch && !m_orderSearchDone)
        m_db.readAhead(OrderSearchSql, vtr::db::RecordsetType::Snapshot, {trimmed});
    vtr::db::Recordset row = m_db.openRecordset(articleSql, vtr::db::RecordsetType::Dynaset, {trimmed});
    if (row.eof())
        return Step::Codes;
    PendingRow pending(m_pending, row);
    // The number is known at this point, so a result other than Book ends the press and does not
    // fall through to the code and order searches.
    return PrepareArtikel(m_db, m_g, row, trimmed, m_till) == PrepareResult::Book ? Step::Book : Step::End;
}

ArticleEntry::Step ArticleEntry::codes(const QString &trimmed)
{
    // Press codes and template codes are tried only at exactly 13 characters; any other length
    // goes straight to the order search.
    if (trimmed.size() != 13)
        return Step::OrderSearch;
    ArtikelRecordType &a = m_g.ArtikelRecord;
    // Must run after the record has been filled, because reading a template brings its own prices
    // and the price from the code has to replace them.
    const auto fillCode = [&](vtr::Currency price) {
        a.EKPreis = a.VKPreis = a.VKPreis2 = a.VKPreis3 = price;
        a.SNNummer.clear();
        a.Buchungs_Menge = BuchungsMengeOf(m_till.quantityText());
    };
    // Tested before the templates, so a template with a matching prefix cannot claim a press code.
    if (IsPressCode(trimmed)) {
        const vtr::Currency price = PressCodePrice(trimmed);
        a.Nummer = trimmed;
        a.Name = QStringLiteral("Zeitschrift");
        a.WarenGruppe = QStringLiteral("Zeitungen / Zeitschriften");
        SetPieceWithoutStock(a);
        // The prefix decides the tax: 414 gives VollerSteuerSatz, any other press code
        // HalberSteuerSatz.
        a.SteuerSatz = vtr::Currency::fromDouble(trimmed.startsWith(QLatin1String("414")) ? m_g.VollerSteuerSatz
                                                                                            : m_g.HalberSteuerSatz);
        fillCode(price);
        return Step::Book;
    }

    vtr::db::Recordset templates = m_db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer LIKE '@@*'"),
                                                      vtr::db::RecordsetType::Snapshot);
    for (; !templates.eof(); templates.moveNext()) {
        const QString nummer = templates.text(QStringLiteral("Nummer"));
        // A template numbered "@@21" claims the codes that begin with "21". The first match ends
        // the search and the query sets no order, so overlapping templates such as "@@2" and
        // "@@21" leave the choice to the database.
        QString templateText = nummer;
        templateText.remove(QStringLiteral("@@"));
        if (!trimmed.startsWith(templateText, Qt::CaseSensitive))
            continue;
        const vtr::Currency price = PriceCodePrice(trimmed);
        // The template as the one article reader reads it, into a record
        // of its own: nothing of the article booked before stays in it.
        a = ArtikelRecordType{};
        ReadArtikelRecord(templates, a);
        fillCode(price);
        if (a.VolumenAngabe) {
            // A scale's label carries the price of what it weighed: the
            // weight is told back from the template's price per unit, so
            // the receipt shows weight and price per unit as for the pad.
            const vtr::Currency perBase = templates.currency(QStringLiteral("VKPreis"));
            // perBase comes from the row because fillCode has already overwritten a.VKPreis with
            // the label's price. With 12.00 per base quantity 1, a label of 3.00 stands for a
            // weight of 0.25.
            const std::optional<double> weight = vtr::VolumeForPiecePrice(
                price, vtr::RoundPrinted(perBase, m_g.DecimalStellen), a.Menge,
                vtr::VolumePieceDecimals(m_g.DecimalStellen, vtr::AmountDecimals(m_g.DecimalStellen, m_g.RoundDecimal)));
            // The base quantity must be saved before the weight replaces it in Menge. Without a
            // weight the template's quantity stays, and the line keeps the label's price.
            if (weight) {
                a.PreisInfoMenge = a.Menge;
                a.PreisInfoPreis = perBase;
                a.Menge = *weight;
            }
        }
        return Step::Book;
    }
    return Step::OrderSearch;
}

ArticleEntry::Step ArticleEntry::orderSearch(const QString &trimmed)
{
    if (!m_g.EnabledOrderSearch || m_orderSearchDone)
        return Step::NotFound;
    m_orderSearchDone = true;
    vtr::db::Recordset rows = m_db.openRecordset(OrderSearchSql, vtr::db::RecordsetType::Snapshot, {trimmed});
    const int count = rows.recordCount();
    if (count == 0)
        return Step::NotFound;
    if (count == 1) {
        // Enter reads the input line again for each step, so replacing its text is what passes the
        // result on: order number "A-77" becomes article "1001" and is looked up as such.
        m_till.setInputText(rows.text(QStringLiteral("ArtikelNummer")));
        return Step::Lookup;
    }
    // Closed first, so this recordset does not stay open while the user chooses.
    rows.close();
    m_till.setInputText(RunArtikelLieferantenDialog(m_till.owner(), trimmed));
    m_till.doEvents();
    // The line is read back after doEvents instead of relying on the dialog's result. If it is
    // empty there is nothing to look up, and the quantity is cleared so that it does not apply to
    // the next article.
    if (m_till.inputText().isEmpty()) {
        m_till.setQuantityText(QString());
        return Step::End;
    }
    return Step::Lookup;
}

ArticleEntry::Step ArticleEntry::notFound(const QString &trimmed)
{
    if (m_g.DisabledAskForNewArtikel) {
        // The signal given to the constructor is optional; without one the standard sounds are
        // used.
        NotFoundSignal standard;
        (m_signal ? *m_signal : standard).sound(m_g.IsSoundCardAktiv, m_till);
        m_till.emptyBoth();
        return Step::End;
    }
    const vtr::ui::Answer answer =
        vtr::ui::msgBox(QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden. Möchten Sie "
                                       "diesen jetzt anlegen?"),
                        vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1, m_till.owner());
    if (answer != vtr::ui::Answer::Yes) {
        m_till.emptyBoth();
        return Step::End;
    }
    // Checked before the defaults are filled in and the dialog opens, so a user without the right
    // does not enter an article in vain.
    if (!m_g.SitzungRecord.R_Artikel) {
        vtr::ui::msgBox(QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen"),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, m_till.owner());
        m_till.emptyBoth();
        return Step::End;
    }

    ArtikelRecordType &a = m_g.ArtikelRecord;
    ArtikelRecordDefaults(a, m_g.VollerSteuerSatz);
    a.Nummer = trimmed;
    a.SNNummer.clear();
    RunArtikelDetailDialog(m_till.owner());
    if (a.OK != 1) {
        m_till.emptyBoth();
        return Step::End;
    }
    // Nothing is booked straight from the dialog's record: the chain returns to the lookup, where
    // a stored row passes through PrepareArtikel like any other article.
    WriteArtikelRow(m_db, a, std::nullopt);
    return Step::Lookup;
}

void ArticleEntry::book()
{
    // The article as the steps prepared it, booked by value.
    const ArtikelRecordType a = m_g.ArtikelRecord;
    m_till.InsertBestellung(a);
    // Number and quantity come from the copy, so they are those of the article just booked even if
    // the shared record has changed since. While VerbundAktiv is true, no linked articles are
    // added.
    if (!m_till.VerbundAktiv())
        m_till.BookVerbundArtikel(a.Nummer, a.Buchungs_Menge);
}
