/*
 * Books received goods one article at a time. Enter in the number field runs FindArtikel, which
 * reads the article through m_store, fills the form and unlocks the inputs. cmdOK_Click then books
 * the quantity together with the prices whose text was changed, reads the article back, adds it to
 * the list and offers labels and serial numbers. m_found is the gate between the two steps: a
 * complete lookup sets it and a booking clears it. The rows collected in the list are also the
 * source of the printout offered on closing.
 */
#include "app/articles/frmArtikelWarenEingang.h"
#include "app/kit/DialogControls.h"
#include "app/articles/ArtikelBestand.h"

#include "app/articles/ArtikelPrintContainer.h"
#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/LieferDateiImport.h"
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "platform/base/AppError.h"
#include "components/wizard/WizardPane.h"
#include "components/wizard/sevText.h"
#include "platform/print/PrintSurface.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using vtr::ui::twips;

namespace {
const QString NotFound = QStringLiteral("Der von Ihnen gesuchte Artikel konnte nicht gefunden werden.");

// Every answer other than No counts as agreement.
bool ask(QWidget *owner, const QString &text, const QString &title, vtr::ui::Icon icon)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, icon, title, 1, owner) != vtr::ui::Answer::No;
}

QLineEdit *readOnly(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// A typed quantity with the decimal comma; none when it is no number or
// more than a label count (a Long) can hold, as an EAN scanned into the
// field would be.
std::optional<double> quantity(const QString &text)
{
    // The dot is refused rather than read as a decimal point, so "1.000" cannot turn into 1; "2,5"
    // gives 2.5. Empty text gives no quantity either.
    QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double q = t.toDouble(&ok);
    if (!ok || !std::isfinite(q) || std::nearbyint(q) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return q;
}

// The article window's single instance, loaded first when it is not.
frmArtikel &artikelWindow()
{
    // The new window is not kept here: the return below relies on its constructor making it the
    // one that Instance() delivers.
    if (!frmArtikel::Instance())
        new frmArtikel;
    return *frmArtikel::Instance();
}

QString number(double value)
{
    return vtr::text::vbFormat(QVariant(value));
}
} // namespace

frmArtikelWarenEingang::frmArtikelWarenEingang(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelWarenEingang", QStringLiteral("Wareneingang"), wizPane,
        QStringLiteral("Wareneingang erfassen..."),
        QStringLiteral("Scannen Sie den gewünschten Artikel oder geben Sie eine Artikelnummer ein und bestätigen "
                       "Sie mit Enter. Der gesuchte Artikel wird angezeigt. Geben Sie nun die Menge ein, welche Sie "
                       "buchen möchten..."));
    // The order is fixed by position: label 0 belongs to the number field and is renamed by
    // chkLieferant_Click, label 1 to the row of inputs, and labels 2 to 7 pair with the read-only
    // fields in shown[] below.
    const char *captions[] = {"Artikel-Nr. / EAN Code", "EK Preis / VK Preis / Menge", "Artikelname",
                              "Menge / Einheit", "EK Preis", "VK Preis", "Soll Bestand", "Ist Bestand"};
    for (const char *c : captions) {
        auto *label = new QLabel(QString::fromUtf8(c), this);
        // The list size before the append serves as the index, giving names from lblBezeichnung_0
        // to lblBezeichnung_7.
        label->setObjectName(QStringLiteral("lblBezeichnung_%1").arg(lblBezeichnung.size()));
        lblBezeichnung << label;
    }
    txtArtikelNummer = new QLineEdit(this);
    txtArtikelNummer->setObjectName(QStringLiteral("txtArtikelNummer"));
    chkLieferant = new QCheckBox(QStringLiteral("erfassen nach Lieferant und Bestell-Nummer"), this);
    chkLieferant->setObjectName(QStringLiteral("chkLieferant"));
    cboLieferant = new QComboBox(this);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    cboLieferant->setVisible(false);
    txtArtikelName = readOnly(this, "txtArtikelName");
    txtEinheit = readOnly(this, "txtEinheit");
    txtEKPreis = readOnly(this, "txtEKPreis");
    txtVKPreis = readOnly(this, "txtVKPreis");
    txtSollBestand = readOnly(this, "txtSollBestand");
    txtIstBestand = readOnly(this, "txtIstBestand");
    txtNewEKPreis = new sevText(this);
    txtNewEKPreis->setObjectName(QStringLiteral("txtNewEKPreis"));
    txtNewVKPreis = new sevText(this);
    txtNewVKPreis->setObjectName(QStringLiteral("txtNewVKPreis"));
    for (sevText *box : {txtNewEKPreis, txtNewVKPreis}) {
        // A setting of 0 or fewer decimals falls back to 2 for these boxes.
        box->setNumberMode(G().DecimalStellen > 0 ? G().DecimalStellen : 2, false, false);
        box->setMaxLength(12);
        box->setFixedSize(twips(1400), twips(525));
    }
    txtMenge = new QLineEdit(this);
    txtMenge->setObjectName(QStringLiteral("txtMenge"));
    txtMenge->setAlignment(Qt::AlignRight);
    txtMenge->setFixedWidth(twips(1200));
    sspArtBild = new QLabel(this);
    sspArtBild->setObjectName(QStringLiteral("sspArtBild"));
    sspArtBild->setAlignment(Qt::AlignCenter);
    sspArtBild->setFixedSize(twips(2400), twips(2400));
    sspArtBild->setFrameShape(QFrame::Box);
    sspArtBild->setToolTip(QStringLiteral("  Artikelbild..."));

    auto *grid = new QGridLayout;
    grid->addWidget(lblBezeichnung[0], 0, 0);
    grid->addWidget(txtArtikelNummer, 0, 1);
    grid->addWidget(cboLieferant, 0, 2);
    grid->addWidget(chkLieferant, 1, 1, 1, 2);
    grid->addWidget(lblBezeichnung[1], 2, 0);
    auto *inputs = new QHBoxLayout;
    inputs->addWidget(txtNewEKPreis);
    inputs->addWidget(txtNewVKPreis);
    inputs->addWidget(txtMenge);
    inputs->addStretch();
    grid->addLayout(inputs, 2, 1, 1, 2);
    QLineEdit *shown[] = {txtArtikelName, txtEinheit, txtEKPreis, txtVKPreis, txtSollBestand, txtIstBestand};
    // Field i takes label i + 2 and grid row 3 + i: txtArtikelName gets label 2 in row 3,
    // txtIstBestand label 7 in row 8.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(lblBezeichnung[i + 2], 3 + i, 0);
        grid->addWidget(shown[i], 3 + i, 1, 1, 2);
    }
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(sspArtBild, 0, Qt::AlignTop);
    layout->addLayout(top);

    lvwDetail = new QTreeWidget(this);
    lvwDetail->setObjectName(QStringLiteral("lvwDetail"));
    lvwDetail->setRootIsDecorated(false);
    lvwDetail->setHeaderLabels({QStringLiteral("AritkelNr"), QStringLiteral("BestellNr"), QStringLiteral("Name"),
                                QStringLiteral("EKPreis"), QStringLiteral("VKPreis"), QStringLiteral("Soll"),
                                QStringLiteral("Ist")});
    // The seven columns must keep the order of the cells that cmdOK_Click appends, since
    // PrintWareneingangsliste copies them by position under its own headings.
    const int widths[] = {1800, 1500, 2800, 1000, 1000, 800, 800};
    for (int i = 0; i < 7; ++i)
        lvwDetail->setColumnWidth(i, twips(widths[i]));
    layout->addWidget(lvwDetail, 1);

    cmdOK = artikelside::makeButton(this, "cmdOK", QStringLiteral("&Buchen"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Schließen"));
    cmdCSV = artikelside::makeButton(this, "cmdCSV", QStringLiteral("Aus CSV einlesen"));
    artikelside::addFooter(layout, {cmdCSV}, {cmdOK, cmdCancel});
    resize(twips(10200), twips(9000));

    txtArtikelNummer->installEventFilter(this);
    SelectAllOnFocus(txtArtikelNummer);
    filterMengeKeys(txtMenge, [this] { cmdOK_Click(); });
    MakeAmountField(txtMenge, AmountKeys::Any); // keys filtered above
    // The price boxes take only numbers themselves.
    for (sevText *box : {txtNewEKPreis, txtNewVKPreis})
        MakeAmountField(box->lineEdit(), AmountKeys::Any);
    // clicked, unlike toggled, is not emitted by setChecked, so the handler can take the tick back
    // without calling itself again.
    connect(chkLieferant, &QCheckBox::clicked, this, [this] { chkLieferant_Click(); });
    // textChanged also fires when the program sets the text. clearArticle and FindArtikel
    // therefore reset both flags after they have filled the boxes, which leaves the flags to mark
    // later edits.
    connect(txtNewEKPreis->lineEdit(), &QLineEdit::textChanged, this, [this] { m_ekChanged = true; });
    connect(txtNewVKPreis->lineEdit(), &QLineEdit::textChanged, this, [this] { m_vkChanged = true; });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdCSV, &QPushButton::clicked, this, [this] { LieferDateiEinlesen(this); });
    // Loading comes last because clearArticle touches nearly every control created above.
    Form_Load();
}

// A store that fails to open is reported, but the dialog stays up and the suppliers are still
// loaded.
void frmArtikelWarenEingang::Form_Load()
{
    clearArticle();
    try {
        m_store.open(*G().Datenbank);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    LoadLieferanten();
}

void frmArtikelWarenEingang::LoadLieferanten()
{
    cboLieferant->clear();
    try {
        // Each entry carries its supplier number as a key, for example "ID_12", which FindArtikel
        // turns back into the number with GetKeyID.
        for (const LieferantEintrag &l : AlleLieferanten(*G().Datenbank))
            cboLieferant->addItem(l.Anrede + QLatin1Char(' ') + l.Name_1, QStringLiteral("ID_") + l.LieferantID);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    if (cboLieferant->count() > 0)
        cboLieferant->setCurrentIndex(0);
}

// The tick is refused while there are no suppliers, because a lookup by order number takes its
// supplier from the combo box.
void frmArtikelWarenEingang::chkLieferant_Click()
{
    if (chkLieferant->isChecked() && cboLieferant->count() == 0) {
        ShowNotice(this, QStringLiteral("Diese Aktion ist nicht möglich, da noch keine Lieferanten "
                                        "angelegt wurden."));
        chkLieferant->setChecked(false);
    }
    // The state is read again here since the check above may just have removed the tick; combo box
    // and caption then follow the final state.
    const bool on = chkLieferant->isChecked();
    cboLieferant->setVisible(on);
    lblBezeichnung[0]->setText(on ? QStringLiteral("Bestell Nummer") : QStringLiteral("Artikel-Nr / EAN Code"));
}

bool frmArtikelWarenEingang::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtArtikelNummer) {
        if (!enter)
            return false;
        // Enter is consumed once the lookup has run. Passed on, it would reach the dialog, where
        // Qt lets it press the default button.
        FindArtikel(txtArtikelNummer->text().trimmed());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Empties the article part of the form and locks the inputs until a lookup succeeds. It leaves
// m_found, m_current, the typed number and the list alone, so callers handle those themselves.
void frmArtikelWarenEingang::clearArticle()
{
    sspArtBild->clear();
    for (QLineEdit *e : {txtArtikelName, txtEinheit, txtEKPreis, txtVKPreis, txtSollBestand, txtIstBestand, txtMenge})
        e->clear();
    txtNewEKPreis->setText(QString());
    txtNewVKPreis->setText(QString());
    for (QWidget *w : {static_cast<QWidget *>(txtNewEKPreis), static_cast<QWidget *>(txtNewVKPreis),
                       static_cast<QWidget *>(txtMenge), static_cast<QWidget *>(cmdOK)})
        w->setEnabled(false);
    // This has to follow the setText calls above, which can raise the flags through textChanged.
    m_ekChanged = m_vkChanged = false;
}

// Everything from the previous article is dropped before the search, and m_found is set only after
// all fields are filled. A miss or an exception on the way therefore leaves nothing that
// cmdOK_Click would book.
void frmArtikelWarenEingang::FindArtikel(const QString &S)
{
    m_ekChanged = m_vkChanged = false;
    clearArticle();
    m_found = false;
    m_bySupplier = false;
    try {
        const bool bySupplier = chkLieferant->isChecked();
        vtr::Currency linkPreis;
        if (bySupplier) {
            const int L = GetKeyID(cboLieferant->currentData().toString(), 3);
            // In supplier mode S is the supplier's order number, and the link translates it into
            // the article number used below. An unknown order number returns before m_current is
            // assigned, so the earlier number stays there.
            const std::optional<WarenEingangStore::Link> link = m_store.findLink(L, S);
            if (!link) {
                ShowNotice(this, NotFound);
                txtArtikelNummer->clear();
                return;
            }
            m_current = link->ArtikelNummer;
            linkPreis = link->EKPreis;
        } else {
            m_current = S;
        }
        std::optional<WarenEingangArtikel> found = m_store.findArtikel(m_current);
        if (!found) {
            ShowNotice(this, NotFound);
            txtArtikelNummer->clear();
            return;
        }
        m_shown = std::move(*found);
        const WarenEingangArtikel &w = m_shown;
        const ArtikelRecordType &a = w.Artikel;
        const QString &fmt = G().VKPreisFormat;
        txtArtikelName->setText(a.Name);
        txtEinheit->setText(w.Menge + QLatin1Char(' ') + a.Einheit);
        // The factor between net and gross: a tax rate of 19 gives 1.19. Purchase prices are
        // stored gross, so with net entry a stored 11.90 is shown as 11.90 / 1.19 = 10.00.
        // cmdOK_Click multiplies by the same factor on the way back.
        const double f = w.SteuerSatz / 100.0 + 1.0;
        vtr::Currency ek = a.EKPreis;
        if (G().EKPreisNettoAngabe)
            ek = ek / f;
        txtEKPreis->setText(vtr::text::vbFormat(ek, fmt));
        txtVKPreis->setText(vtr::text::vbFormat(a.VKPreis, fmt));
        txtSollBestand->setText(w.SollBestand);
        txtIstBestand->setText(w.IstBestand);
        txtMenge->setText(w.Menge);
        // The new prices start out as the current ones, so the user edits only what differs.
        txtNewVKPreis->setText(txtVKPreis->text());
        // The supplier's price as the field takes it: net, like the article's
        // own, when purchase prices are entered net (the link holds it gross).
        if (!bySupplier)
            txtNewEKPreis->setText(txtEKPreis->text());
        else if (G().EKPreisNettoAngabe)
            txtNewEKPreis->setText(vtr::text::vbFormat(linkPreis / f, fmt));
        else
            txtNewEKPreis->setText(vtr::text::vbFormat(linkPreis));
        const QString bild = ArtikelBildPfad(a.Nummer);
        if (QFile::exists(bild))
            sspArtBild->setPixmap(QPixmap(bild).scaled(sspArtBild->size(), Qt::KeepAspectRatio));
        else
            sspArtBild->setText(QStringLiteral("Kein Artikelbild verfügbar"));
        m_found = true;
        m_bySupplier = bySupplier;
        // Prefilling the price boxes has raised the flags. Without this reset an untouched price
        // would be booked as a new one, in net mode after a needless round trip through rounding.
        m_ekChanged = m_vkChanged = false;
        for (QWidget *w : {static_cast<QWidget *>(txtNewEKPreis), static_cast<QWidget *>(txtNewVKPreis),
                           static_cast<QWidget *>(txtMenge), static_cast<QWidget *>(cmdOK)})
            w->setEnabled(true);
        txtNewEKPreis->SetFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// The early returns before the booking leave the form as it is for correction. Once the booking is
// attempted, the method runs through to the end, where the number field is made ready for the next
// article.
void frmArtikelWarenEingang::cmdOK_Click()
{
    if (!m_found)
        return;
    try {
        const std::optional<double> Q = quantity(txtMenge->text());
        if (!Q) {
            ShowNotice(this, QStringLiteral("Bitte geben Sie eine gültige Menge ein."));
            txtMenge->setFocus();
            return;
        }
        const QString qText = number(*Q);
        // Exactly 1000 is booked without a question; anything above asks first. A No clears the
        // quantity but keeps the article and the typed prices.
        if (*Q > 1000 &&
            !ask(this, QStringLiteral("Sind Sie sicher, dass Sie den Artikel ") + qText +
                           QStringLiteral(" dazu buchen möchten?"),
                 SystemMessageTitle, vtr::ui::Icon::Question)) {
            txtMenge->clear();
            return;
        }
        // An emptied price field is refused rather than stored as 0.
        const std::optional<double> ek = txtNewEKPreis->Value();
        const std::optional<double> vk = txtNewVKPreis->Value();
        for (auto [changed, value, box] : {std::tuple{m_ekChanged, ek, txtNewEKPreis},
                                           std::tuple{m_vkChanged, vk, txtNewVKPreis}}) {
            // Only a changed price is checked: an empty or negative one is refused, 0 is accepted.
            if (changed && (!value || *value < 0)) {
                ShowNotice(this, QStringLiteral("Bitte geben Sie einen gültigen Preis ein."));
                box->SetFocus();
                return;
            }
        }
        // The booking uses the number of the article shown. m_current would not do, as it holds
        // the typed text after a plain lookup and can be set from outside.
        const QString nummer = m_shown.Artikel.Nummer;
        const double steuer = m_shown.SteuerSatz;
        vtr::db::Database &db = *G().Datenbank;
        {
            // The inner block ends the wait cursor before the questions below appear.
            artikelside::WaitCursor wait;
            // A purchase price typed net is stored gross, in the article and
            // in the supplier's link alike.
            vtr::Currency ekStored = vtr::Currency::fromDouble(ek.value_or(0));
            // With net entry and 19 percent tax, a typed 10.00 becomes 11.90. The 0 used for an
            // empty box goes no further, since ekStored is taken over only when the price was
            // changed.
            if (G().EKPreisNettoAngabe)
                ekStored = ekStored * (1.0 + steuer / 100.0);
            // Both prices start unset and are filled only when their flag is raised, which keeps
            // an untouched price out of the booking.
            WarenEingangBuchung b{nummer, *Q, std::nullopt, std::nullopt};
            if (m_ekChanged)
                b.EKPreis = ekStored;
            // The check above has already refused a changed but empty price, so vk holds a value
            // here.
            if (m_vkChanged)
                b.VKPreis = vtr::Currency::fromDouble(*vk);
            m_store.book(db, b, m_bySupplier);
        }
        m_ekChanged = m_vkChanged = false;
        const QString bestellNr = m_bySupplier ? txtArtikelNummer->text() : QString();
        // Cleared directly after the booking, so another click cannot book the same receipt twice,
        // even if reading the article back fails.
        m_found = false;
        // The article is read again so that the list shows prices and stock as stored after the
        // booking, not the values from the lookup.
        const std::optional<WarenEingangArtikel> stored = WarenEingangStore::read(db, nummer);
        if (!stored)
            throw vtr::AppError(3021, objectName(), QStringLiteral("Kein aktueller Datensatz."));
        const ArtikelRecordType &a = stored->Artikel;
        // The purchase price goes into the list as stored, that is gross, even when the fields
        // above show it net.
        artikelside::appendRow(lvwDetail,
                               {a.Nummer, bestellNr, a.Name, vtr::text::vbFormat(a.EKPreis, QStringLiteral("###0.00")),
                                vtr::text::vbFormat(a.VKPreis, QStringLiteral("###0.00")), stored->SollBestand,
                                stored->IstBestand},
                               {3, 4, 5, 6});
        // The questions below still need the article's data; they take it from the local copy in
        // stored, which clearing the form does not touch.
        clearArticle();
        // Labels are whole pieces, so the quantity is rounded: 2.6 gives 3 labels. quantity() has
        // already limited the value to what an int can hold.
        if (ask(this, QStringLiteral("Möchten Sie jetzt ") + qText +
                          QStringLiteral(" Warenetiketten in den Druckcontainer laden?"),
                QStringLiteral("Druckcontainer..."), vtr::ui::Icon::Information))
            InsertArtikelToPrintContainer(artikelWindow(), static_cast<int>(std::nearbyint(*Q)), a.Nummer,
                                          a.WarenGruppe, a.Name, a.Zusatz1, a.Zusatz2, a.FreiFeld,
                                          stored->Menge + QLatin1Char(' ') + a.Einheit, a.VKPreis, a.VKPreis2,
                                          a.VKPreis3, a.LangText, false, QString());
        if (a.SNAngabe &&
            ask(this, QStringLiteral("Möchten Sie jetzt die Seriennummern für den Artikel '") + a.Name +
                          QStringLiteral("' erfassen?"),
                QStringLiteral("Seriennummern erfassen..."), vtr::ui::Icon::Question)) {
            // The serial-number dialog gets a function rather than a fixed text, so it sees the
            // value m_current has at the moment it asks.
            setWarenEingangArtikelNummer([this] { return m_current; });
            G().SNAusWarenEingang = true;
            // The destructor withdraws the flag and the callback when the block is left, also by
            // an exception. The callback captures this dialog and must not outlive it.
            struct Reset {
                ~Reset()
                {
                    G().SNAusWarenEingang = false;
                    setWarenEingangArtikelNummer({});
                }
            } reset;
            ShowArtikelSerienNummer(this);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Reached after a booking and after a caught error alike.
    vtr::ui::doEvents();
    txtArtikelNummer->clear();
    txtArtikelNummer->setFocus();
}

// The printout is offered only when something was booked. The dialog closes in either case, also
// when printing was cancelled or failed.
void frmArtikelWarenEingang::cmdCancel_Click()
{
    if (lvwDetail->topLevelItemCount() > 0 &&
        ask(this, QStringLiteral("Möchten Sie jetzt eine Übersicht über alle erfassten Wareneingänge drucken?"),
            QStringLiteral("Protokoll drucken..."), vtr::ui::Icon::Question)) {
        PrintWareneingangsliste();
        vtr::ui::doEvents();
    }
    accept();
}

void frmArtikelWarenEingang::PrintWareneingangsliste()
{
    // Printing borrows the printer of the article window, which artikelWindow() creates first if
    // there is none.
    vtr::print::PrintSurface &p = artikelWindow().mainPrinter;
    try {
        if (!p.printDialog(2))
            return;
        vtr::print::printDocument(p, [&] {
            StartListDocument(p, QStringLiteral("Wareneingangsliste"));
            p.setFontSize(12);
            p.setFontBold(true);
            p.setFontUnderline(true);
            p.paragraph(QStringLiteral("Wareneingangsliste ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                        QStringLiteral("\r\n\r\n"));
            p.setFontUnderline(false);
            p.setFontSize(10);
            p.setFontBold(false);
            const auto format = [&p] {
                // The name column takes what the six fixed columns leave over: 2200 + 1500 + 1400
                // + 1400 + 800 + 800 = 8100. A printable width of 10000 thus gives it 1900.
                const int w = static_cast<int>(p.pageWidth() - p.marginLeft() - p.marginRight() - 8100);
                return QStringLiteral("<2200|<1500|<%1|>1400|>1400|>800|>800;").arg(w);
            };
            // Each line is a table of its own, so heading and data rows can differ in border and
            // font; they line up because all use the same column format.
            const auto row = [&p](int border, const QString &f, const QString &body) {
                p.startTable();
                p.setTableBorder(border);
                p.addTable(f, QString(), body);
                p.endTable();
            };
            p.setFontBold(true);
            row(7, format(), QStringLiteral("Artikel-Nr.|Bestell-Nr.|Aritkelname|EKPreis|VKPreis|Soll|Ist"));
            p.setFontBold(false);
            for (int i = 0; i < lvwDetail->topLevelItemCount(); ++i) {
                QStringList cells;
                // The bar separates the cells in the body just as it separates the columns in the
                // format, so each row has to supply all seven cells, empty ones included.
                for (int c = 0; c < 7; ++c)
                    cells << lvwDetail->topLevelItem(i)->text(c);
                row(5, format(), cells.join(QLatin1Char('|')));
            }
        });
    } catch (...) {
        // a failed list print drops its document and ends silently
    }
}

// The stored function builds a new dialog for each call, so every opening starts with an empty
// list of receipts. It has to be registered before the tool is used.
void RegisterArtikelWarenEingang()
{
    setArtikelDialog(QStringLiteral("FileWarenEingang"), [](frmArtikel &owner) {
        frmArtikelWarenEingang dialog(&owner);
        vtr::ui::runModal(dialog);
    });
}
