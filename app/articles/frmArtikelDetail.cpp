/*
 * Edits one article held in the global ArtikelRecord, together with its supplier links, and hands
 * the result back through that same record. The constructor builds the controls and the price
 * pairs, then Form_Load fills them; the pairs must exist first. While the user works, leaving a
 * price or the tax rate recalculates the other side of a gross and net pair. Supplier changes stay
 * in the list until cmdOK_Click checks every field and copies all of it into the record. The
 * record's OK field tells the caller whether the values are to be used, and this code writes
 * nothing to the database itself.
 */
#include "app/articles/frmArtikelDetail.h"
#include "app/kit/DialogControls.h"
#include "app/core/ArticleNumbers.h"
#include "app/articles/ArtikelStore.h"

#include "app/articles/frmArtikelLieferant.h"
#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/NumberKeys.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

using vtr::ui::twips;

namespace {

// On column 0 of a supplier row: "ID" followed by the supplier number, which identifies the row
// where the name shown might not be unique.
constexpr int KeyRole = Qt::UserRole;
// On the price column of a row read from ArtikelLieferanten: the price as
// stored, kept until the row is changed, so that a confirmation writes back
// exactly what was read rather than the rounded text of the list.
constexpr int StoredPriceRole = Qt::UserRole + 1;

// The index is the label's number. The layout and the relabelling in Form_Load refer to labels by
// it, so entries must not be reordered.
const char *const Labels[20] = {
    "Artikel-Nr / EAN", "Warengruppe",     "Artikelname",      "Menge / Einheit",  "Steuersatz",
    "%",                "EK Preis Brutto", "VK Preis Brutto 1", "Soll Bestand",    "Ist Bestand",
    "Langtext",         "Lieferanten",     "Freifeld",         "VK Preis Netto 1", "EK Preis Netto",
    "Zusatz 1 / 2",     "VK Preis Netto 2", "VK Preis Brutto 2", "VK Preis Netto 3", "VK Preis Brutto 3"};

// Empty when the text is not a number, which lets callers tell bad input from a real zero.
std::optional<double> number(const QString &text)
{
    return vtr::text::parseGermanNumber(text);
}

// Same rule as number(), with the result converted to the fixed-point currency type.
std::optional<vtr::Currency> amount(const QString &text)
{
    const std::optional<double> v = number(text);
    if (!v)
        return std::nullopt;
    return vtr::Currency::fromDouble(*v);
}

QString fmt(double value, const QString &format)
{
    return vtr::text::vbFormat(QVariant(value), format);
}

} // namespace

// Creates all controls, lays them out, sets tab order and input filters, and loads the record
// last.
frmArtikelDetail::frmArtikelDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArtikelDetail"));
    auto *layout = AddDialogHeader(
        this, QStringLiteral("Artikeldaten..."),
        QStringLiteral("Legen Sie hier die Standarddaten für den Artikel fest. Sie können mehrere Lieferanten incl. "
                       "Bestellnummer und EK Preis hinterlegen, sowie einen als Standardliefernat festlegen und "
                       "verschiedene Optionen für das Kassenverhalten auswählen."),
        &wizPane);

    for (int i = 0; i < 20; ++i) {
        auto *l = new QLabel(QString::fromUtf8(Labels[i]), this);
        l->setObjectName(QStringLiteral("lblBezeichnung_%1").arg(i));
        lblBezeichnung << l;
    }
    txtArtikelNummer = makeField(this, "txtArtikelNummer", 30);
    cboWarenGruppe = makeEditableList(this, "cboWarenGruppe");
    txtArtikelName = makeField(this, "txtArtikelName", 100);
    txtZusatz1 = makeField(this, "txtZusatz1", 20);
    txtZusatz2 = makeField(this, "txtZusatz2", 20);
    cmdLiefertermin = new QToolButton(this);
    cmdLiefertermin->setObjectName(QStringLiteral("cmdLiefertermin"));
    cmdLiefertermin->setToolTip(QStringLiteral("Datum einfügen"));
    cmdLiefertermin->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Stays hidden unless Form_Load finds the setting that uses the second extra field for a
    // delivery date.
    cmdLiefertermin->hide();
    txtMenge = makeField(this, "txtMenge");
    cboEinheit = makeEditableList(this, "cboEinheit");
    txtFreiFeld = makeField(this, "txtFreiFeld", 50);
    cmdDate = new QToolButton(this);
    cmdDate->setObjectName(QStringLiteral("cmdDate"));
    cmdDate->setToolTip(QStringLiteral("Datum einfügen"));
    cmdDate->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cboSteuerSatz = makeEditableList(this, "cboSteuerSatz");
    txtEKPreis = makeField(this, "txtEKPreis", 0, true);
    txtEKPreisNetto = makeField(this, "txtEKPreisNetto", 0, true);
    txtVKPreis = makeField(this, "txtVKPreis", 0, true);
    txtVKPreisNetto = makeField(this, "txtVKPreisNetto", 0, true);
    txtVKPreis2 = makeField(this, "txtVKPreis2", 0, true);
    txtVKPreisNetto2 = makeField(this, "txtVKPreisNetto2", 0, true);
    txtVKPreis3 = makeField(this, "txtVKPreis3", 0, true);
    txtVKPreisNetto3 = makeField(this, "txtVKPreisNetto3", 0, true);
    txtSollBestand = makeField(this, "txtSollBestand");
    txtIstBestand = makeField(this, "txtIstBestand");
    txtLangText = new QPlainTextEdit(this);
    txtLangText->setObjectName(QStringLiteral("txtLangText"));
    txtLangText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of inserting a tab character into the text.
    txtLangText->setTabChangesFocus(true);
    chkAktiv = makeBox(this, "chkAktiv", "Artikel auf der Kasse aktivieren");
    chkLagerAktiv = makeBox(this, "chkLagerAktiv", "Lagerhaltung aktivieren");
    chkRabatt = makeBox(this, "chkRabatt", "Artikel kann rabattiert werden");
    chkPreisAngabe = makeBox(this, "chkPreisAngabe", "Preisangabe auf der Kasse erforderlich");
    chkVolumenAngabe = makeBox(this, "chkVolumenAngabe", "Gewichts / Volumeneingabe erforderlich");
    chkSNAngabe = makeBox(this, "chkSNAngabe", "Serien- Vertragsnummer Angabe erforderlich");
    lvwLieferant = new QTreeWidget(this);
    lvwLieferant->setObjectName(QStringLiteral("lvwLieferant"));
    lvwLieferant->setRootIsDecorated(false);
    lvwLieferant->setAllColumnsShowFocus(true);
    lvwLieferant->setHeaderLabels({QStringLiteral("Lieferant"), QStringLiteral("Bestell-Nr."), QStringLiteral("EK Preis")});
    lvwLieferant->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    cmdNewLieferant = makeButton(this, "cmdNewLieferant", "Hinzufügen");
    cmdEditLieferant = makeButton(this, "cmdEditLieferant", "Bearbeiten");
    cmdDeleteLieferant = makeButton(this, "cmdDeleteLieferant", "Löschen");
    cmdDefaultLieferant = makeButton(this, "cmdDefaultLieferant", "EK Preis übernehmen");
    cmdOK = makeButton(this, "cmdOK", "&Speichern");
    cmdCancel = makeButton(this, "cmdCancel", "A&bbrechen");

    // Layout: master data left, prices and stock middle, flags and suppliers right.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    body->setSpacing(twips(240));
    auto *left = new QGridLayout;
    int row = 0;
    // Places one labelled line and advances the shared row counter. A single control spans three
    // columns; of two, the second spans two; three take one column each.
    auto put = [&](QGridLayout *g, int label, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
        g->addWidget(lblBezeichnung[label], row, 0);
        if (!b) {
            g->addWidget(a, row, 1, 1, 3);
        } else {
            g->addWidget(a, row, 1);
            g->addWidget(b, row, 2, 1, c ? 1 : 2);
            if (c)
                g->addWidget(c, row, 3);
        }
        ++row;
    };
    put(left, 0, txtArtikelNummer);
    put(left, 1, cboWarenGruppe);
    put(left, 2, txtArtikelName);
    put(left, 15, txtZusatz1, txtZusatz2, cmdLiefertermin);
    put(left, 3, txtMenge, cboEinheit);
    put(left, 12, txtFreiFeld, cmdDate);
    // Laid out by hand because the percent sign, label 5, follows the box on the same line; the
    // row counter therefore advances only with the second label.
    left->addWidget(lblBezeichnung[4], row, 0);
    left->addWidget(cboSteuerSatz, row, 1);
    left->addWidget(lblBezeichnung[5], row++, 2);
    left->addWidget(lblBezeichnung[10], row++, 0);
    left->addWidget(txtLangText, row++, 0, 1, 4);
    left->setColumnStretch(1, 1);
    left->setColumnStretch(2, 1);
    body->addLayout(left, 3);

    auto *mid = new QGridLayout;
    // The counter is shared with the left grid and starts again for the middle one.
    row = 0;
    // Label number and field in display order, gross and net of each price next to each other.
    const std::pair<int, QLineEdit *> prices[] = {{6, txtEKPreis},     {14, txtEKPreisNetto}, {7, txtVKPreis},
                                                  {13, txtVKPreisNetto}, {17, txtVKPreis2},   {16, txtVKPreisNetto2},
                                                  {19, txtVKPreis3},   {18, txtVKPreisNetto3}, {8, txtSollBestand},
                                                  {9, txtIstBestand}};
    for (const auto &[label, f] : prices) {
        mid->addWidget(lblBezeichnung[label], row, 0);
        mid->addWidget(f, row++, 1);
    }
    // The empty row after the last field takes the spare height and keeps the fields together at
    // the top.
    mid->setRowStretch(row, 1);
    body->addLayout(mid, 2);

    auto *right = new QVBoxLayout;
    for (QCheckBox *c : {chkAktiv, chkLagerAktiv, chkRabatt, chkPreisAngabe, chkVolumenAngabe, chkSNAngabe})
        right->addWidget(c);
    right->addWidget(lblBezeichnung[11]);
    right->addWidget(lvwLieferant, 1);
    auto *liefButtons = new QHBoxLayout;
    for (QPushButton *b : {cmdNewLieferant, cmdEditLieferant, cmdDeleteLieferant, cmdDefaultLieferant})
        liefButtons->addWidget(b);
    right->addLayout(liefButtons);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);

    AddDialogFoot(layout, {cmdOK, cmdCancel});
    resize(twips(15000), twips(7800));

    // Tab order as the controls are listed.
    QWidget *order[] = {txtArtikelNummer, cboWarenGruppe,  txtArtikelName,    txtZusatz1,       txtZusatz2,
                        txtMenge,         cboEinheit,      txtFreiFeld,       cboSteuerSatz,    txtEKPreis,
                        txtEKPreisNetto,  txtVKPreis,      txtVKPreisNetto,   txtVKPreis2,      txtVKPreisNetto2,
                        txtVKPreis3,      txtVKPreisNetto3, txtSollBestand,   txtIstBestand,    txtLangText,
                        chkAktiv,         chkLagerAktiv,   chkRabatt,         chkPreisAngabe,   chkVolumenAngabe,
                        chkSNAngabe,      lvwLieferant,    cmdNewLieferant,   cmdEditLieferant, cmdDeleteLieferant,
                        cmdDefaultLieferant, cmdOK,        cmdCancel};
    // Links each control to its predecessor, so a control added to the array in the right place
    // needs no other change. The two date buttons are not part of the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    const GlobalData &g = G();
    // Each pair has the gross field, the net field, whether net is the side typed in, and the
    // number format. The format is a pointer into the global data, not a copy. The order EK, VK,
    // VK 2, VK 3 is relied on by fillPrices, and the three sales prices share one setting and one
    // format.
    m_pairs = {{txtEKPreis, txtEKPreisNetto, g.EKPreisNettoAngabe, &g.EKPreisFormat},
               {txtVKPreis, txtVKPreisNetto, g.VKPreisNettoAngabe, &g.VKPreisFormat},
               {txtVKPreis2, txtVKPreisNetto2, g.VKPreisNettoAngabe, &g.VKPreisFormat},
               {txtVKPreis3, txtVKPreisNetto3, g.VKPreisNettoAngabe, &g.VKPreisFormat}};
    auto *priceKeys = new NumberKeyFilter(true, this);
    auto *countKeys = new NumberKeyFilter(false, this);
    for (const PricePair &p : m_pairs) {
        p.gross->installEventFilter(priceKeys);
        p.net->installEventFilter(priceKeys);
        // Qt calls the filter installed last first, so the dialog sees an event before the key
        // filter does. It passes events on, so the key filter still gets them.
        p.gross->installEventFilter(this);
        p.net->installEventFilter(this);
    }
    // An editable combo hands its key and focus events to its line edit
    // directly, so the combo itself is watched.
    for (QWidget *w : {static_cast<QWidget *>(cboSteuerSatz), static_cast<QWidget *>(txtMenge),
                       static_cast<QWidget *>(txtSollBestand), static_cast<QWidget *>(txtIstBestand)})
        w->installEventFilter(countKeys);
    // The number fields take what is typed in place of what they show; the
    // number, name and lists select their whole text on entering as well.
    for (QWidget *w : {static_cast<QWidget *>(cboSteuerSatz), static_cast<QWidget *>(txtMenge),
                       static_cast<QWidget *>(txtSollBestand), static_cast<QWidget *>(txtIstBestand)})
        MakeAmountField(w, AmountKeys::Any); // keys filtered above
    for (const PricePair &p : m_pairs) {
        MakeAmountField(p.gross, AmountKeys::Any);
        MakeAmountField(p.net, AmountKeys::Any);
    }
    for (QWidget *w : {static_cast<QWidget *>(txtArtikelNummer), static_cast<QWidget *>(txtArtikelName),
                       static_cast<QWidget *>(cboWarenGruppe), static_cast<QWidget *>(cboEinheit)})
        SelectAllOnFocus(w);
    // The dialog watches the tax rate for losing the focus and the long text for gaining it.
    for (QWidget *w : {static_cast<QWidget *>(cboSteuerSatz), static_cast<QWidget *>(txtLangText)})
        w->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdNewLieferant, &QPushButton::clicked, this, [this] { cmdNewLieferant_Click(); });
    connect(cmdEditLieferant, &QPushButton::clicked, this, [this] { cmdEditLieferant_Click(); });
    connect(cmdDeleteLieferant, &QPushButton::clicked, this, [this] { cmdDeleteLieferant_Click(); });
    connect(cmdDefaultLieferant, &QPushButton::clicked, this, [this] { cmdDefaultLieferant_Click(); });
    connect(cmdDate, &QToolButton::clicked, this, [this] { cmdDate_Click(); });
    connect(cmdLiefertermin, &QToolButton::clicked, this, [this] { cmdLiefertermin_Click(); });
    // Picking a rate from the list recalculates at once, without waiting for the focus to leave.
    // The signal does not fire for text set by code, so applySteuerSatz can rewrite the box
    // without calling itself.
    connect(cboSteuerSatz, &QComboBox::activated, this, [this] { applySteuerSatz(); });

    // Must come last: it uses the controls, the price pairs and the labels created above.
    Form_Load();
}

frmArtikelDetail::~frmArtikelDetail() = default;

void frmArtikelDetail::Form_Load()
{
    const GlobalData &g = G();
    // A reference to the live global record, not a copy, so the number written further down is
    // visible through it too.
    const ArtikelRecordType &a = g.ArtikelRecord;
    if (g.PrintSpecialBon) {
        lblBezeichnung[15]->setText(QStringLiteral("Gr. / Liefertermin"));
        txtZusatz2->setMaximumWidth(twips(900));
        cmdLiefertermin->show();
    }
    // Changes wording only; the fields and calculations behind these labels stay the same.
    if (g.Torvik) {
        lblBezeichnung[7]->setText(QStringLiteral("Gebotspr. Brutto"));
        lblBezeichnung[13]->setText(QStringLiteral("Gebotspr. Netto"));
        lvwLieferant->headerItem()->setText(0, QStringLiteral("Verkäufer"));
        lvwLieferant->headerItem()->setText(1, QStringLiteral("Verkäufer Nr"));
    }
    for (const PricePair &p : m_pairs) {
        // Exactly one side of each pair can be typed in; the other is only shown and follows by
        // calculation.
        p.gross->setEnabled(!p.netEntry);
        p.net->setEnabled(p.netEntry);
    }
    // The three lists of values in use, each with its type-ahead.
    vtr::db::Database &db = *G().Datenbank;
    // The queries are wrapped in functions so that each runs inside the try block of the loop. A
    // failing query leaves its own box without entries while the other boxes are still filled.
    const struct {
        QComboBox *box;
        std::function<QStringList()> values;
    } lists[] = {
        {cboSteuerSatz,
         [&db] {
             QStringList rates;
             // Formatted like the rate in the edit field, so that list entries and typed values
             // look alike.
             for (const double rate : ArtikelSteuerSaetze(db))
                 rates << fmt(rate, QStringLiteral("0.0"));
             return rates;
         }},
        {cboWarenGruppe,
         [&db] {
             QStringList groups = ArtikelWarenGruppen(db);
             // Blank groups are not offered, as cmdOK_Click would refuse them anyway.
             groups.removeIf([](const QString &g) { return g.trimmed().isEmpty(); });
             return groups;
         }},
        {cboEinheit, [&db] { return ArtikelEinheiten(db); }},
    };
    for (const auto &l : lists) {
        auto *intelli = new CIntelliCombo(this);
        intelli->setCombo(l.box);
        intelli->setEnabled(true);
        m_intelli << intelli;
        try {
            l.box->addItems(l.values());
        } catch (const std::exception &) {
            // A failed step of the load is skipped.
        }
    }
    QString nummer = a.Nummer;
    if (a.New) {
        setWindowTitle(QStringLiteral("Neuer Artikel..."));
        // A number already in the record is kept; only a blank one is replaced by a proposal. If
        // there is no proposal or the query fails, the field stays blank and the user has to enter
        // a number.
        if (nummer.trimmed().isEmpty()) {
            try {
                if (const std::optional<qint64> next = ProposeArticleNumber(*G().Datenbank))
                    nummer = QString::number(*next);
            } catch (const std::exception &) {
            }
            G().ArtikelRecord.Nummer = nummer;
        }
    } else {
        setWindowTitle(a.Name);
    }
    // Taken after the proposal and before any editing. For an existing article, cmdOK_Click passes
    // it to the duplicate check so that the article does not collide with its own number.
    m_nummerAtLoad = G().ArtikelRecord.Nummer;
    txtArtikelNummer->setText(nummer);
    txtArtikelName->setText(a.Name);
    txtFreiFeld->setText(a.FreiFeld);
    // Set as text rather than by index, so a value missing from the list is still shown unchanged.
    cboWarenGruppe->setEditText(a.WarenGruppe);
    cboEinheit->setEditText(a.Einheit);
    txtLangText->setPlainText(a.LangText);
    txtZusatz1->setText(a.Zusatz1);
    txtZusatz2->setText(a.Zusatz2);
    cboSteuerSatz->setEditText(fmt(a.SteuerSatz.toDouble(), QStringLiteral("0.0")));
    // Calculates from the rate in the record, not from the text of the rate box.
    fillPrices();
    txtMenge->setText(vtr::text::vbFormat(QVariant(a.Menge)));
    txtSollBestand->setText(vtr::text::vbFormat(QVariant(a.SollBestand)));
    txtIstBestand->setText(vtr::text::vbFormat(QVariant(a.IstBestand)));
    chkAktiv->setChecked(a.Aktiv);
    chkLagerAktiv->setChecked(a.LagerAktiv);
    chkRabatt->setChecked(a.Rabatt);
    chkPreisAngabe->setChecked(a.PreisAngabe);
    chkVolumenAngabe->setChecked(a.VolumenAngabe);
    chkSNAngabe->setChecked(a.SNAngabe);
    LoadArtikelLieferanten();
    txtArtikelNummer->setFocus();
    txtArtikelNummer->selectAll();
}

// The record holds gross prices, and the net side is derived by dividing by the tax factor. At 19
// percent the factor is 1.19, so 11.90 gross shows as 10.00 net. The values array has to follow
// the order of m_pairs.
void frmArtikelDetail::fillPrices()
{
    const ArtikelRecordType &a = G().ArtikelRecord;
    const double f = a.SteuerSatz.toDouble() / 100.0 + 1.0;
    const vtr::Currency values[] = {a.EKPreis, a.VKPreis, a.VKPreis2, a.VKPreis3};
    for (int i = 0; i < 4; ++i) {
        const PricePair &p = m_pairs[i];
        p.gross->setText(vtr::text::vbFormat(values[i], *p.format));
        p.net->setText(fmt(values[i].toDouble() / f, *p.format));
    }
}

// ---------------------------------------------------------------------------
// Suppliers

void frmArtikelDetail::LoadArtikelLieferanten()
{
    lvwLieferant->clear();
    try {
        const GlobalData &g = G();
        // Links are looked up by the article number in the record, so a new article gets whatever
        // is stored under its proposed number, normally nothing.
        const std::vector<ArtikelLieferantEintrag> links = ArtikelLieferantenVon(*g.Datenbank, g.ArtikelRecord.Nummer);
        const double f = 1.0 + g.ArtikelRecord.SteuerSatz.toDouble() / 100.0;
        for (const ArtikelLieferantEintrag &link : links) {
            auto *item = new QTreeWidgetItem(lvwLieferant);
            item->setData(0, KeyRole, QStringLiteral("ID") + link.LieferantID);
            item->setText(0, link.Name_1);
            item->setText(1, link.BestellNummer);
            const vtr::Currency price = link.EKPreis;
            // Stored supplier prices are gross. With net entry the list shows them divided by the
            // tax factor, for instance 11.90 as 10.00 at 19 percent; otherwise unchanged.
            item->setText(2, g.EKPreisNettoAngabe ? fmt(price.toDouble() / f, g.EKPreisFormat)
                                                  : vtr::text::vbFormat(price, g.EKPreisFormat));
            // The raw integer avoids any rounding through the display format. A valid value here
            // marks the row's price as unchanged since loading.
            item->setData(2, StoredPriceRole, QVariant::fromValue(price.raw()));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Placed after the catch block, so the buttons also fit the list after a failed or partial
    // load.
    UpdateLieferantButtons();
}

// Edit, delete and price takeover need a row, while adding is possible at any time. It also makes
// the first row current, so the selection returns to the top after every change to the list.
void frmArtikelDetail::UpdateLieferantButtons()
{
    const bool any = lvwLieferant->topLevelItemCount() > 0;
    cmdDefaultLieferant->setEnabled(any);
    cmdEditLieferant->setEnabled(any);
    cmdDeleteLieferant->setEnabled(any);
    cmdNewLieferant->setEnabled(true);
    if (any)
        lvwLieferant->setCurrentItem(lvwLieferant->topLevelItem(0));
}

void frmArtikelDetail::cmdNewLieferant_Click()
{
    try {
        // The global link record carries data in both directions: it is reset here, the dialog
        // edits it, and OK reports the outcome. Clearing the fields keeps values of an earlier
        // call from appearing as defaults.
        ArtikelLieferantRecordType &r = G().ArtikelLieferantRecord;
        r.New = true;
        r.OK = 0;
        r.EKPreis = vtr::Currency();
        r.BestellNummer.clear();
        r.LieferantID = 0;
        r.Lieferant.clear();
        ShowArtikelLieferant(this);
        // Still 0 means the dialog was not confirmed; the list stays untouched.
        if (r.OK == 0)
            return;
        // Built in the same form as in LoadArtikelLieferanten, since the search below compares
        // whole keys. A supplier can appear in the list once only.
        const QString key = QStringLiteral("ID") + QString::number(r.LieferantID);
        for (int i = 0; i < lvwLieferant->topLevelItemCount(); ++i)
            if (lvwLieferant->topLevelItem(i)->data(0, KeyRole).toString() == key) {
                ShowNotice(this, QStringLiteral("Dieser Lieferant wurde bereits zugeordnet."));
                return;
            }
        auto *item = new QTreeWidgetItem(lvwLieferant);
        item->setData(0, KeyRole, key);
        item->setText(0, r.Lieferant);
        item->setText(1, r.BestellNummer);
        // No stored price is attached to a new row, so on saving its price is worked out from this
        // text.
        item->setText(2, vtr::text::vbFormat(r.EKPreis, G().EKPreisFormat));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        UpdateLieferantButtons();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelDetail::cmdEditLieferant_Click()
{
    QTreeWidgetItem *item = lvwLieferant->currentItem();
    if (!item)
        return;
    try {
        ArtikelLieferantRecordType &r = G().ArtikelLieferantRecord;
        r.New = false;
        r.OK = 0;
        // The starting price is the one displayed, rounded and possibly net, so the user edits
        // exactly what the list shows. It is kept for comparison after the dialog closes.
        const vtr::Currency shown = amount(item->text(2)).value_or(vtr::Currency());
        r.EKPreis = shown;
        r.BestellNummer = item->text(1);
        r.LieferantID = GetKeyID(item->data(0, KeyRole).toString(), 2);
        r.Lieferant = item->text(0);
        ShowArtikelLieferant(this);
        if (r.OK == 0)
            return;
        // Only the order number and the price are taken back; the row keeps its supplier key and
        // name.
        item->setText(1, r.BestellNummer);
        // A price given back as it was shown keeps the stored one.
        if (r.EKPreis != shown) {
            // An invalid value withdraws the stored price, and cmdOK_Click then uses the new text.
            // Without this step the old price would be saved despite the change on screen.
            item->setData(2, StoredPriceRole, QVariant());
            item->setText(2, vtr::text::vbFormat(r.EKPreis, G().EKPreisFormat));
        }
        UpdateLieferantButtons();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelDetail::cmdDeleteLieferant_Click()
{
    // Removes the row from the list only; it takes effect when the confirmed list is handed back
    // with the record. Deleting the item also detaches it from the tree.
    if (QTreeWidgetItem *item = lvwLieferant->currentItem())
        delete item;
    UpdateLieferantButtons();
}

void frmArtikelDetail::cmdDefaultLieferant_Click()
{
    QTreeWidgetItem *item = lvwLieferant->currentItem();
    if (!item)
        return;
    txtEKPreisNetto->setText(item->text(2));
    // Setting the text by code does not move the focus, so the recalculation of the other side has
    // to be called explicitly.
    leavePrice(txtEKPreisNetto);
}

void frmArtikelDetail::cmdDate_Click()
{
    // Replaces the whole content of the field, not just the part at the caret.
    txtFreiFeld->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

void frmArtikelDetail::cmdLiefertermin_Click()
{
    const QDate today = QDate::currentDate();
    // Month without a leading zero followed by the two-digit year: March 2025 gives 325, November
    // 2025 gives 1125.
    txtZusatz2->setText(QString::number(today.month()) + today.toString(QStringLiteral("yy")));
}

// ---------------------------------------------------------------------------
// Price fields

const frmArtikelDetail::PricePair *frmArtikelDetail::pairOf(const QLineEdit *field) const
{
    // The result points into m_pairs, which is not changed after construction. Null means the
    // field is no price field, and callers use it as that test.
    for (const PricePair &p : m_pairs)
        if (p.gross == field || p.net == field)
            return &p;
    return nullptr;
}

// Makes the given field the leading one of its pair: the other side is recalculated and the field
// itself is reformatted. Returns false only if the input was refused; a field outside the pairs
// passes as true.
bool frmArtikelDetail::leavePrice(QLineEdit *field)
{
    const PricePair *p = pairOf(field);
    if (!p)
        return true;
    const std::optional<vtr::Currency> a = amount(field->text());
    const std::optional<double> r = number(cboSteuerSatz->currentText());
    // Both the price and the current tax rate are needed, so either being unreadable stops the
    // calculation before a field is changed.
    if (!a || !r) {
        refuse(QStringLiteral("Sie müssen ein gültigen Preis eingeben."), field);
        return false;
    }
    const double f = *r / 100.0 + 1.0;
    QLineEdit *other = field == p->gross ? p->net : p->gross;
    // Gross to net divides and net to gross multiplies. At 19 percent, 23.80 gross gives 20.00
    // net, and 20.00 net gives 23.80 gross.
    other->setText(fmt(field == p->gross ? a->toDouble() / f : a->toDouble() * f, *p->format));
    field->setText(vtr::text::vbFormat(*a, *p->format));
    return true;
}

// Normalises the rate and recalculates all four pairs. The side that is typed in stays fixed, and
// only the calculated side follows the new rate.
bool frmArtikelDetail::applySteuerSatz()
{
    const std::optional<double> r = number(cboSteuerSatz->currentText());
    if (!r) {
        refuse(QStringLiteral("Sie müssen ein gültigen Steuersatz eingeben."), cboSteuerSatz);
        return false;
    }
    // Writing the rate back rounds it to one decimal, and the factor is then read from the box:
    // 7.04 becomes 7.0 and a factor of 1.07. The prices thus match the rate on screen.
    cboSteuerSatz->setEditText(fmt(*r, QStringLiteral("0.0")));
    // The rate as shown is the one used.
    const double f = number(cboSteuerSatz->currentText()).value_or(*r) / 100.0 + 1.0;
    for (const PricePair &p : m_pairs) {
        // The entry side is chosen by setting, not by the last field edited, so repeated rate
        // changes do not add up rounding errors in the typed price.
        QLineEdit *entry = p.netEntry ? p.net : p.gross;
        QLineEdit *computed = p.netEntry ? p.gross : p.net;
        const std::optional<vtr::Currency> a = amount(entry->text());
        if (!a) {
            refuse(QStringLiteral("Sie müssen ein gültigen Steuersatz eingeben."), cboSteuerSatz);
            return false;
        }
        computed->setText(fmt(p.netEntry ? a->toDouble() * f : a->toDouble() / f, *p.format));
    }
    return true;
}

// Shows the notice and puts the focus on the field to correct. Both steps can take the focus from
// another checked field; m_leaving keeps eventFilter from checking that one meanwhile and raising
// a second notice on top of the first.
void frmArtikelDetail::refuse(const QString &text, QWidget *focus)
{
    m_leaving = true;
    ShowNotice(this, text);
    focus->setFocus();
    m_leaving = false;
}

bool frmArtikelDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtLangText) {
            QString text = txtLangText->toPlainText();
            // Only the local copy is shortened, to find the caret position behind the last
            // character that is not a space. The text in the field keeps its trailing spaces.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            QTextCursor cursor = txtLangText->textCursor();
            cursor.setPosition(text.size());
            txtLangText->setTextCursor(cursor);
        }
    } else if (event->type() == QEvent::FocusOut && !m_leaving) {
        // Switching to another window or opening a popup, such as the list of the rate box, does
        // not count as leaving the field. The user can look something up with half-typed input and
        // is not interrupted by a notice.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The return value is not needed here, because a refused input has already brought the
        // focus back through refuse().
        if (auto *line = qobject_cast<QLineEdit *>(watched); line && pairOf(line))
            leavePrice(line);
        else if (watched == cboSteuerSatz)
            applySteuerSatz();
    }
    // The focus events are only observed; they still reach the control, which needs them for its
    // own drawing and caret.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Confirm and cancel

void frmArtikelDetail::cmdOK_Click()
{
    ArtikelRecordType &a = G().ArtikelRecord;
    // Confirmed by the access key, the field being typed in is not left:
    // its price or rate takes effect first, as when the focus leaves it.
    if (QWidget *focus = focusWidget()) {
        auto *line = qobject_cast<QLineEdit *>(focus);
        // In an editable combo the focus may be reported for the box or for the line edit inside
        // it, so both are accepted.
        const bool rate = focus == cboSteuerSatz || focus->parentWidget() == cboSteuerSatz;
        if ((line && pairOf(line) && !leavePrice(line)) || (rate && !applySteuerSatz())) {
            a.OK = 0;
            return;
        }
    }
    try {
        const QString nummer = txtArtikelNummer->text().trimmed();
        if (nummer.isEmpty()) {
            a.OK = 0;
            refuse(QStringLiteral("Sie müssen eine gültige Artikelnummer eingeben."), txtArtikelNummer);
            return;
        }
        // A new article may not use any existing number. An existing one may keep the number it
        // was loaded with, but not take that of another article.
        const bool taken = ArtikelNummerVergeben(*G().Datenbank, nummer,
                                                 a.New ? std::nullopt : std::optional<QString>(m_nummerAtLoad));
        // All conditions are evaluated first, then the first one that applies is reported, so the
        // order of the entries is the order in which the user sees the complaints.
        const struct {
            bool refused;
            const char *text;
            QWidget *focus;
        } checks[] = {
            {taken, "Diese Artikelnummer wird bereits von einem anderen Artikel verwendet.", txtArtikelNummer},
            {cboWarenGruppe->currentText().trimmed().isEmpty(),
             "Sie müssen eine gültige Warengruppe für diesen Artikel eingeben.", cboWarenGruppe},
            {txtArtikelName->text().trimmed().isEmpty(), "Sie müssen ein gültigen Name für diesen Artikel eingeben.",
             txtArtikelName},
            {cboEinheit->currentText().trimmed().isEmpty(), "Sie müssen ein gültige Einheit für diesen Artikel eingeben.",
             cboEinheit},
        };
        for (const auto &c : checks)
            if (c.refused) {
                a.OK = 0;
                refuse(QString::fromUtf8(c.text), c.focus);
                return;
            }
        // From here on the global record is overwritten step by step. A later refusal leaves it
        // partly updated, so callers must go by OK and not by the fields.
        a.Nummer = nummer;
        // Group and unit come from freely editable boxes and are cut to 50 and 20 characters after
        // trimming.
        a.WarenGruppe = cboWarenGruppe->currentText().trimmed().left(50);
        a.Name = txtArtikelName->text().trimmed();
        a.Einheit = cboEinheit->currentText().trimmed().left(20);
        a.LangText = txtLangText->toPlainText().trimmed();
        a.FreiFeld = txtFreiFeld->text().trimmed();
        a.Zusatz1 = txtZusatz1->text().trimmed();
        a.Zusatz2 = txtZusatz2->text().trimmed();

        // Read again because the rate may have been changed without its check having passed; it
        // must be stored before the supplier prices below are converted with it.
        const std::optional<double> rate = number(cboSteuerSatz->currentText());
        if (!rate) {
            a.OK = 0;
            refuse(QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Artikel eingeben."), cboSteuerSatz);
            return;
        }
        a.SteuerSatz = vtr::Currency::fromDouble(*rate);
        const QString vk = QStringLiteral("Sie müssen ein gültigen VK Preis für diesen Artikel eingeben.");
        // Only the gross fields are saved, since the record holds gross prices. With net entry
        // they contain the calculated amounts: 10.00 net at 19 percent is stored as 11.90.
        const struct {
            QLineEdit *field;
            vtr::Currency *target;
            QString text;
        } prices[] = {{txtEKPreis, &a.EKPreis, QStringLiteral("Sie müssen ein gültigen EK Preis für diesen Artikel eingeben.")},
                      {txtVKPreis, &a.VKPreis, vk},
                      {txtVKPreis2, &a.VKPreis2, vk},
                      {txtVKPreis3, &a.VKPreis3, vk}};
        for (const auto &p : prices) {
            const std::optional<vtr::Currency> v = amount(p.field->text());
            if (!v) {
                a.OK = 0;
                refuse(p.text, p.field);
                return;
            }
            *p.target = *v;
        }
        // Quantities and stock levels are plain doubles, hence a table separate from the currency
        // amounts; the refusal works the same way.
        const struct {
            QLineEdit *field;
            double *target;
            const char *text;
        } numbers[] = {
            {txtMenge, &a.Menge, "Sie müssen eine gültige Menge für diesen Artikel eingeben."},
            {txtSollBestand, &a.SollBestand, "Sie müssen einen gültigen Soll Bestand für diesen Artikel eingeben."},
            {txtIstBestand, &a.IstBestand, "Sie müssen einen gültigen Ist Bestand für diesen Artikel eingeben."},
        };
        for (const auto &n : numbers) {
            const std::optional<double> v = number(n.field->text());
            if (!v) {
                a.OK = 0;
                refuse(QString::fromUtf8(n.text), n.field);
                return;
            }
            *n.target = *v;
        }
        a.Aktiv = chkAktiv->isChecked();
        a.Rabatt = chkRabatt->isChecked();
        a.PreisAngabe = chkPreisAngabe->isChecked();
        a.VolumenAngabe = chkVolumenAngabe->isChecked();
        a.SNAngabe = chkSNAngabe->isChecked();
        a.LagerAktiv = chkLagerAktiv->isChecked();

        // The supplier rows go back with the record; the caller's writer
        // stores them together with the article row.
        const double f = 1.0 + a.SteuerSatz.toDouble() / 100.0;
        // Built from the list in display order. It replaces the record's previous links as a
        // whole, so rows removed from the list are gone from the result.
        std::vector<ArtikelLieferantZeile> lieferanten;
        for (int i = 0; i < lvwLieferant->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvwLieferant->topLevelItem(i);
            ArtikelLieferantZeile l;
            l.LieferantID = GetKeyID(item->data(0, KeyRole).toString(), 2);
            l.BestellNummer = item->text(1);
            const QVariant stored = item->data(2, StoredPriceRole);
            // An unchanged row returns the exact amount it was read with, even if the tax rate was
            // altered in the meantime. Converting its rounded net text back could shift the stored
            // price slightly at each save.
            if (stored.isValid()) {
                l.EKPreis = vtr::Currency::fromRaw(stored.toLongLong());
            } else {
                const vtr::Currency price = amount(item->text(2)).value_or(vtr::Currency());
                // New or changed rows carry only the text. With net entry it is turned back into
                // gross using the rate just saved: 10.00 becomes 11.90 at 19 percent. Unreadable
                // text counts as zero.
                l.EKPreis = G().EKPreisNettoAngabe ? vtr::Currency::fromDouble(price.toDouble() * f) : price;
            }
            lieferanten.push_back(l);
        }
        a.Lieferanten = std::move(lieferanten);
        // Set only after every check and conversion has succeeded, directly before closing.
        a.OK = 1;
        accept();
    } catch (const std::exception &e) {
        // Any exception, for instance from the duplicate query, keeps the dialog open and marks
        // the record as not confirmed.
        a.OK = 0;
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelDetail::cmdCancel_Click()
{
    // The record is marked before the dialog closes, so the caller finds the refusal when it
    // regains control.
    G().ArtikelRecord.OK = 0;
    reject();
}

// The caller has to fill the global ArtikelRecord, including New, beforehand, because the
// constructor already loads from it. The outcome is read from the record's OK afterwards.
void ShowArtikelDetail(QWidget *owner)
{
    frmArtikelDetail dialog(owner);
    vtr::ui::runModal(dialog);
}
