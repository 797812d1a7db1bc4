/*
 * Builds the dialog for buying goods in and carries its input from the fields to the database and
 * a printed receipt. The constructor makes and wires the widgets, then Form_Load fills the lists
 * and proposes an article number. Each accepted article moves from the fields into lvwArtikel,
 * which stays in memory until cmdOK_Click saves it together with the seller. m_selectedLieferantID
 * ties the address fields to a stored seller, with 0 for none chosen. Both input checks name a
 * faulty field, and widgetOf turns that into the widget that gets the focus.
 */
#include "app/articles/frmWarenAnkauf.h"
#include "app/contacts/Auswahllisten.h"
#include "app/kit/DialogControls.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

using vtr::ui::twips;

// Form_Load has to come after all widgets, marks and signals are in place. The two references are
// kept for the receipt in cmdOK_Click, so the printer and the property list must outlive the
// window.
frmWarenAnkauf::frmWarenAnkauf(vtr::print::PrintSurface &mainPrinter, vtr::proplist::PropertyList &mainProperty,
                               QWidget *parent)
    : QDialog(parent), m_printer(mainPrinter), m_property(mainProperty)
{
    setObjectName(QStringLiteral("frmWarenAnkauf"));
    setWindowTitle(QStringLiteral("Warenankauf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = AddDialogHeader(
        this, QStringLiteral("Lieferanten && Artikeldaten..."),
        QStringLiteral("Wählen Sie einen Lieferanten aus oder geben Sie die Daten ein. Anschließend legen Sie die "
                       "Artikeldaten für den Warenankauf fest. Diese werden nach dem Speichern automatisch übernommen "
                       "und ein entsprechender Beleg wird generiert."),
        &wizPane);
    // The title is a label caption: its doubled ampersand reads as one.
    if (auto *title = wizPane->findChild<QLabel *>(QStringLiteral("lblHeaderTitle")))
        title->setText(wizPane->HeaderTitle().replace(QStringLiteral("&&"), QStringLiteral("&")));

    // The label array; its indices are fixed, 15 and 23 change by setting.
    m_labels.assign(24, nullptr);
    // Files each caption under its index twice, as the control index on the widget and as the slot
    // in m_labels. The vector is not grown here, so an index must lie between 0 and 23.
    auto label = [this](int index, const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("lblBezeichnung"));
        vtr::controls::setControlIndex(l, index);
        m_labels[static_cast<size_t>(index)] = l;
        return l;
    };

    // --- seller panel
    auto *seller = new QGridLayout;
    seller->setContentsMargins(twips(240), twips(120), twips(240), twips(60));
    cboLieferant = new QComboBox(this);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    cmdNewLieferant = makeButton(this, "cmdNewLieferant", QStringLiteral("Neuer Lieferant"));
    // Creates the address widgets inherited from AddressFields, so it has to come before the width
    // limits and the grid lines that use txtBLZ, cboAnrede and the others.
    makeAddressFields(this, {.numberLength = 20, .bank = true});
    txtBLZ->setMaximumWidth(twips(1500));
    txtTelefon->setMaximumWidth(twips(2000));
    seller->addWidget(label(0, "Lieferanten"), 0, 0);
    seller->addWidget(cboLieferant, 0, 1, 1, 4);
    seller->addWidget(cmdNewLieferant, 0, 5);
    seller->addWidget(label(1, "Anrede"), 1, 0);
    seller->addWidget(cboAnrede, 1, 1, 1, 2);
    seller->addWidget(label(23, "Kunden Nr."), 1, 3);
    seller->addWidget(txtKundenNummer, 1, 4, 1, 2);
    seller->addWidget(label(2, "Name 1"), 2, 0);
    seller->addWidget(txtName_1, 2, 1, 1, 2);
    seller->addWidget(label(7, "Land"), 2, 3);
    seller->addWidget(cboLand, 2, 4, 1, 2);
    seller->addWidget(label(3, "Name 2"), 3, 0);
    seller->addWidget(txtName_2, 3, 1, 1, 2);
    seller->addWidget(label(8, "Telefon / Telefax"), 3, 3);
    seller->addWidget(txtTelefon, 3, 4);
    seller->addWidget(txtTelefax, 3, 5);
    seller->addWidget(label(4, "Strasse"), 4, 0);
    seller->addWidget(txtStrasse, 4, 1, 1, 2);
    seller->addWidget(label(9, "Bank"), 4, 3);
    seller->addWidget(txtBank, 4, 4, 1, 2);
    seller->addWidget(label(5, "PLZ / Ort"), 5, 0);
    seller->addWidget(txtPLZ, 5, 1);
    seller->addWidget(txtOrt, 5, 2);
    seller->addWidget(label(10, "BLZ / Konto"), 5, 3);
    seller->addWidget(txtBLZ, 5, 4);
    seller->addWidget(txtKonto, 5, 5);
    seller->setColumnStretch(2, 1);
    seller->setColumnStretch(5, 1);
    layout->addLayout(seller);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // --- article panel
    auto *article = new QGridLayout;
    article->setContentsMargins(twips(240), twips(60), twips(240), twips(60));
    txtArtikelNummer = makeField(this, "txtArtikelNummer", 30);
    txtArtikelName = makeField(this, "txtArtikelName", 100);
    txtZusatz1 = makeField(this, "txtZusatz1", 20);
    txtZusatz2 = makeField(this, "txtZusatz2", 20);
    const QIcon datum = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    cmdLiefertermin = makeButton(this, "cmdLiefertermin", QString());
    cmdDate = makeButton(this, "cmdDate", QString());
    for (QPushButton *b : {cmdLiefertermin, cmdDate}) {
        b->setIcon(datum);
        b->setToolTip(QStringLiteral("Datum einfügen"));
        b->setFixedWidth(twips(330));
    }
    cmdLiefertermin->setVisible(false);
    txtMenge = makeField(this, "txtMenge", 0, true);
    cboEinheit = makeEditableList(this, "cboEinheit");
    txtFreiFeld = makeField(this, "txtFreiFeld");
    txtLangText = new QPlainTextEdit(this);
    txtLangText->setObjectName(QStringLiteral("txtLangText"));
    txtLangText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLangText->setTabChangesFocus(true);
    txtLangText->setFixedHeight(twips(1100));
    cboWarenGruppe = makeEditableList(this, "cboWarenGruppe");
    cboSteuerSatz = makeEditableList(this, "cboSteuerSatz");
    txtEKPreis = makeField(this, "txtEKPreis", 0, true);
    txtVKPreis = makeField(this, "txtVKPreis", 0, true);
    txtAnzahl = makeField(this, "txtAnzahl", 0, true);
    txtSNNummer = makeField(this, "txtSNNummer");
    chkAktiv = makeBox(this, "chkAktiv", "Artikel auf der Kasse aktivieren");
    chkRabatt = makeBox(this, "chkRabatt", "Artikel kann rabattiert werden");
    chkPreisAngabe = makeBox(this, "chkPreisAngabe", "Preisangabe auf der Kasse erforderlich");
    chkVolumenAngabe = makeBox(this, "chkVolumenAngabe", "Gewichts / Volumeneingabe erforderlich");
    chkSNAngabe = makeBox(this, "chkSNAngabe", "Serien- Vertragsnummer Angabe erforderlich");
    chkLagerHaltung = makeBox(this, "chkLagerHaltung", "Lagerhaltung aktivieren");
    chkAktiv->setChecked(true);
    chkRabatt->setChecked(true);
    cmdOKNew = makeButton(this, "cmdOKNew", QStringLiteral("Artikel hinzufügen..."));

    auto *left = new QGridLayout;
    left->addWidget(label(11, "Artikel-Nr / EAN"), 0, 0);
    left->addWidget(txtArtikelNummer, 0, 1, 1, 3);
    left->addWidget(label(12, "Artikelname"), 1, 0);
    left->addWidget(txtArtikelName, 1, 1, 1, 3);
    left->addWidget(label(15, "Zusatz 1 / 2"), 2, 0);
    left->addWidget(txtZusatz1, 2, 1);
    auto *zusatz2 = new QHBoxLayout;
    zusatz2->setSpacing(2);
    zusatz2->addWidget(txtZusatz2);
    zusatz2->addWidget(cmdLiefertermin);
    left->addLayout(zusatz2, 2, 2, 1, 2);
    left->addWidget(label(13, "Menge / Einheit"), 3, 0);
    left->addWidget(txtMenge, 3, 1);
    left->addWidget(cboEinheit, 3, 2, 1, 2);
    left->addWidget(label(14, "Freifeld"), 4, 0);
    auto *frei = new QHBoxLayout;
    frei->setSpacing(2);
    frei->addWidget(txtFreiFeld);
    frei->addWidget(cmdDate);
    left->addLayout(frei, 4, 1, 1, 3);
    left->addWidget(label(16, "Langtext"), 5, 0, Qt::AlignTop);
    left->addWidget(txtLangText, 5, 1, 1, 3);
    left->setColumnStretch(1, 1);
    left->setColumnStretch(2, 1);

    auto *right = new QGridLayout;
    right->addWidget(label(17, "Warengruppe"), 0, 0);
    right->addWidget(cboWarenGruppe, 0, 1, 1, 3);
    right->addWidget(label(18, "Steuersatz"), 1, 0);
    right->addWidget(cboSteuerSatz, 1, 1);
    right->addWidget(label(19, "%"), 1, 2);
    right->addWidget(label(20, "EK Preis Brutto"), 2, 0);
    right->addWidget(txtEKPreis, 2, 1);
    right->addWidget(label(21, "VK Preis Brutto"), 2, 2);
    right->addWidget(txtVKPreis, 2, 3);
    right->addWidget(label(22, "Anzahl"), 3, 0);
    right->addWidget(txtAnzahl, 3, 1);
    right->addWidget(label(6, "Seriennummer"), 4, 0);
    right->addWidget(txtSNNummer, 4, 1, 1, 3);
    int row = 5;
    for (QCheckBox *c : {chkAktiv, chkRabatt, chkPreisAngabe, chkVolumenAngabe, chkSNAngabe, chkLagerHaltung})
        right->addWidget(c, row++, 1, 1, 3);
    right->addWidget(cmdOKNew, row, 1, 1, 3, Qt::AlignRight);
    right->setColumnStretch(1, 1);
    right->setColumnStretch(3, 1);

    article->addLayout(left, 0, 0);
    article->addLayout(right, 0, 1);
    article->setColumnStretch(0, 1);
    article->setColumnStretch(1, 1);
    layout->addLayout(article);

    cmdOK = makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    AddDialogFoot(layout, {cmdOK, cmdCancel});

    // The order differs from the grid: txtKundenNummer follows the whole left column of the
    // seller, and txtLangText follows the fields of the right column. The same array decides below
    // which widgets get the event filter, so a new input belongs in here.
    QWidget *order[] = {cboLieferant, cmdNewLieferant, cboAnrede, txtName_1, txtName_2, txtStrasse, txtPLZ, txtOrt,
                        txtKundenNummer, cboLand, txtTelefon, txtTelefax, txtBank, txtBLZ, txtKonto,
                        txtArtikelNummer, txtArtikelName, txtZusatz1, txtZusatz2, cmdLiefertermin, txtMenge,
                        cboEinheit, txtFreiFeld, cmdDate, cboWarenGruppe, cboSteuerSatz, txtEKPreis, txtVKPreis,
                        txtAnzahl, txtSNNummer, txtLangText, chkAktiv, chkRabatt, chkPreisAngabe, chkVolumenAngabe,
                        chkSNAngabe, chkLagerHaltung, cmdOKNew, cmdOK, cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The amount and quantity fields, and the other fields that select their
    // whole text on focus (after the click that gave it, too); the window's
    // filter leaves their selection alone.
    for (QLineEdit *f : {txtMenge, txtEKPreis, txtVKPreis})
        MakeAmountField(f, AmountKeys::Signed);
    MakeAmountField(txtAnzahl, AmountKeys::Any); // letters are refused by the check
    MakeAmountField(cboSteuerSatz, AmountKeys::Any); // a rate from the list or typed
    cboSteuerSatz->setProperty("vtrSelectOnFocus", true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtArtikelNummer, txtArtikelName, txtZusatz1, txtZusatz2, txtFreiFeld, txtSNNummer, cboEinheit,
             cboWarenGruppe, txtName_1, txtName_2, txtStrasse, txtPLZ, txtOrt, txtTelefon, txtTelefax,
             cboAnrede}) {
        SelectAllOnFocus(w);
        // This mark is what eventFilter looks at. A field that selects its text but lacks the mark
        // would fall into the filter's second branch and lose the selection again.
        w->setProperty("vtrSelectOnFocus", true);
    }
    for (QLineEdit *f : {txtMenge, txtEKPreis, txtVKPreis, txtAnzahl})
        f->setProperty("vtrSelectOnFocus", true);
    for (QWidget *w : order)
        w->installEventFilter(this);

    // activated is sent for a choice by the user and not for setCurrentIndex from code.
    // FillSellerCombo and cmdNewLieferant_Click can therefore put the index to -1 without starting
    // a load.
    connect(cboLieferant, &QComboBox::activated, this, [this](int) { cboLieferant_Click(); });
    connect(cmdNewLieferant, &QPushButton::clicked, this, [this] { cmdNewLieferant_Click(); });
    connect(cmdOKNew, &QPushButton::clicked, this, [this] { cmdOKNew_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs before the size is fixed, because it can change two captions, fix the width of
    // txtZusatz2 and show cmdLiefertermin, which all count in sizeHint.
    Form_Load();

    setFixedSize(sizeHint().expandedTo(QSize(twips(10800), 0)));
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

frmWarenAnkauf::~frmWarenAnkauf() = default;

// Gives null for an index outside the array. Form_Load uses the results for 15 and 23 without a
// test, so the constructor has to go on making those two labels.
QLabel *frmWarenAnkauf::lblBezeichnung(int index) const
{
    return index >= 0 && index < static_cast<int>(m_labels.size()) ? m_labels[static_cast<size_t>(index)] : nullptr;
}

// One try block covers all steps: a list that fails to load is reported, the remaining steps are
// skipped, and the window still opens with what was filled so far.
void frmWarenAnkauf::Form_Load()
{
    try {
        if (G().PrintSpecialBon) {
            lblBezeichnung(15)->setText(QStringLiteral("Gr. / Liefertermin"));
            txtZusatz2->setFixedWidth(twips(1395));
            cmdLiefertermin->setVisible(true);
        }
        if (G().Torvik)
            lblBezeichnung(23)->setText(QStringLiteral("Verkäufer Nr"));

        struct Liste {
            QComboBox *box;
            QVariantList (*values)(vtr::db::Database &);
            bool rate;
        };
        const Liste listen[] = {
            {cboSteuerSatz, WarenAnkaufSteuerSaetze, true}, {cboWarenGruppe, WarenAnkaufWarenGruppen, false},
            {cboEinheit, WarenAnkaufEinheiten, false},       {cboAnrede, LieferantenAnreden, false},
            {cboLand, LieferantenLaender, false},
        };
        for (const Liste &l : listen) {
            auto intelli = std::make_unique<CIntelliCombo>(this);
            intelli->setCombo(l.box);
            intelli->setEnabled(true);
            m_intelli.push_back(std::move(intelli));
            AddChoices(l.box, l.values(*G().Datenbank), l.rate ? QStringLiteral("0.0") : QString());
            // Leaves the box without a choice, so a list the user never touches is read as an
            // empty text when the article or the seller is collected.
            l.box->setCurrentIndex(-1);
            l.box->setEditText(QString());
        }
        FillSellerCombo();
        proposeNumber();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Clearing first lets this run again, as cboLieferant_Click does when a seller has vanished. It
// reports its own errors, so a failure here does not keep Form_Load from proposing a number. The
// address fields and m_selectedLieferantID stay as they are.
void frmWarenAnkauf::FillSellerCombo()
{
    try {
        cboLieferant->clear();
        const QIcon kontakt = style()->standardIcon(QStyle::SP_FileIcon);
        for (const WarenAnkaufVerkaeuferEintrag &e : WarenAnkaufVerkaeuferListe(*G().Datenbank)) {
            cboLieferant->addItem(kontakt, e.Text, e.Key);
            cboLieferant->setItemData(cboLieferant->count() - 1, QStringLiteral("Kontakt"), Qt::UserRole + 1);
        }
        cboLieferant->setCurrentIndex(-1);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Loads the picked seller into the address fields. Later edits there do not touch the stored id,
// so the save gets that id along with the edited texts.
void frmWarenAnkauf::cboLieferant_Click()
{
    try {
        if (cboLieferant->currentIndex() < 0)
            return;
        // The 3 is the length of the prefix ID_, so the key ID_42 stands for seller 42.
        const qint32 id = GetKeyID(cboLieferant->currentData().toString(), 3);
        const std::optional<WarenAnkaufVerkaeufer> v = LadeWarenAnkaufVerkaeufer(*G().Datenbank, id);
        if (!v) {
            vtr::ui::msgBox(QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. Das System "
                                           "aktualisiert jetzt Ihre Ansicht."),
                            vtr::ui::Buttons::OK, vtr::ui::Icon::Information, KasseAppTitle(), 1, this);
            FillSellerCombo();
            return;
        }
        // Set after the record has been found and not before: otherwise a seller that no longer
        // exists would leave its id behind with the address of the earlier choice.
        m_selectedLieferantID = id;
        loadAddress(*v); // the number cut to the field's 20 characters
        txtArtikelNummer->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Turns the upper half back to a seller not yet stored. Emptying the fields alone would not do:
// without the id 0, the save would stay tied to the seller picked before. The article fields and
// the queue are not touched.
void frmWarenAnkauf::cmdNewLieferant_Click()
{
    m_selectedLieferantID = 0;
    cboAnrede->setEditText(QString());
    for (QLineEdit *f : {txtName_1, txtName_2, txtStrasse, txtPLZ, txtOrt, txtTelefon, txtTelefax})
        f->clear();
    cboLieferant->setCurrentIndex(-1);
    cboLand->setEditText(QStringLiteral("Deutschland"));
    for (QLineEdit *f : {txtBank, txtBLZ, txtKonto, txtKundenNummer})
        f->clear();
    cboAnrede->setFocus();
}

// Passes the queue as well as the database, since queued articles are not stored yet and the
// database alone cannot know their numbers. Without a proposal the field is emptied. Errors pass
// on to the callers, which catch them.
void frmWarenAnkauf::proposeNumber()
{
    const std::optional<qint64> n = WarenAnkaufNummerVorschlag(*G().Datenbank, lvwArtikel);
    txtArtikelNummer->setText(n ? QString::number(*n) : QString());
}

// Gives null for None, so callers test the result. A new WarenAnkaufFeld value needs its case
// here; until then the message would appear but the focus would stay where it is.
QWidget *frmWarenAnkauf::widgetOf(WarenAnkaufFeld feld) const
{
    using F = WarenAnkaufFeld;
    switch (feld) {
    case F::ArtikelNummer: return txtArtikelNummer;
    case F::WarenGruppe: return cboWarenGruppe;
    case F::ArtikelName: return txtArtikelName;
    case F::Einheit: return cboEinheit;
    case F::Menge: return txtMenge;
    case F::Anzahl: return txtAnzahl;
    case F::SteuerSatz: return cboSteuerSatz;
    case F::EKPreis: return txtEKPreis;
    case F::VKPreis: return txtVKPreis;
    case F::Anrede: return cboAnrede;
    case F::Name_1: return txtName_1;
    case F::Strasse: return txtStrasse;
    case F::PLZ: return txtPLZ;
    case F::Ort: return txtOrt;
    case F::None: break;
    }
    return nullptr;
}

// Checks the article fields and queues the result; nothing is written to the database here.
// Quantities, prices and the rate go in as typed text. On a fault the method ends before the
// append, and the input stays in place for correction.
void frmWarenAnkauf::cmdOKNew_Click()
{
    try {
        WarenAnkaufArtikel a;
        a.ArtikelNummer = txtArtikelNummer->text();
        a.ArtikelName = txtArtikelName->text();
        a.Zusatz1 = txtZusatz1->text();
        a.Zusatz2 = txtZusatz2->text();
        a.Menge = txtMenge->text();
        a.Einheit = cboEinheit->currentText();
        a.FreiFeld = txtFreiFeld->text();
        a.LangText = txtLangText->toPlainText();
        a.WarenGruppe = cboWarenGruppe->currentText();
        a.SteuerSatz = cboSteuerSatz->currentText();
        a.EK = txtEKPreis->text();
        a.VK = txtVKPreis->text();
        a.Anzahl = txtAnzahl->text();
        a.SN = txtSNNummer->text();
        a.Aktiv = chkAktiv->isChecked();
        a.Rabatt = chkRabatt->isChecked();
        a.PreisAngabe = chkPreisAngabe->isChecked();
        a.VolumenAngabe = chkVolumenAngabe->isChecked();
        a.SNAngabe = chkSNAngabe->isChecked();
        a.LagerHaltung = chkLagerHaltung->isChecked();
        if (const auto fehler = PruefeWarenAnkaufArtikel(*G().Datenbank, a, lvwArtikel)) {
            ShowNotice(this, fehler->Meldung);
            if (QWidget *w = widgetOf(fehler->Feld))
                w->setFocus();
            return;
        }
        lvwArtikel.append(WarenAnkaufZeileVon(a));
        ShowNotice(this, QStringLiteral("Dieser Artikel wurde der Warenankaufsliste hinzugefügt. Sie können jetzt "
                                        "weitere Artikel eingeben. Sobald Sie auf Speichern klicken, werden alle Daten in die Datenbank geschrieben."));
        // The append comes first, so the proposal is asked for with the new row already in the
        // queue. resetArticle does not touch txtArtikelNummer, so the new number survives it.
        proposeNumber();
        resetArticle();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Leaves out the article number, which comes from proposeNumber, and the goods group and tax rate,
// which carry over, so several articles of one group can be entered in a row.
void frmWarenAnkauf::resetArticle()
{
    for (QLineEdit *f : {txtArtikelName, txtZusatz1, txtZusatz2, txtFreiFeld, txtSNNummer})
        f->clear();
    txtLangText->clear();
    txtMenge->setText(QStringLiteral("1"));
    cboEinheit->setEditText(QStringLiteral("Stück"));
    // No price is proposed: every article is bought at its own, and 0 is
    // refused anyway.
    txtEKPreis->clear();
    txtVKPreis->clear();
    txtAnzahl->setText(QStringLiteral("1"));
    chkAktiv->setChecked(true);
    chkRabatt->setChecked(true);
    for (QCheckBox *c : {chkPreisAngabe, chkVolumenAngabe, chkSNAngabe, chkLagerHaltung})
        c->setChecked(false);
}

WarenAnkaufVerkaeufer frmWarenAnkauf::seller() const
{
    WarenAnkaufVerkaeufer v;
    storeAddress(v, AddressTexts::AsTyped); // the save trims what it stores
    return v;
}

// Works in three stages: check, save, finish. Until the save has succeeded, a refusal or a caught
// error returns with the window open and the queue not cleared, so the user can correct and try
// again. Afterwards a second save would take the same queue again, so the method goes on to empty
// it and close.
void frmWarenAnkauf::cmdOK_Click()
{
    const WarenAnkaufVerkaeufer v = seller();
    if (const auto fehler = PruefeWarenAnkaufSpeichern(v, lvwArtikel)) {
        ShowNotice(this, fehler->Meldung);
        if (QWidget *w = widgetOf(fehler->Feld))
            w->setFocus();
        return;
    }
    try {
        const WarenAnkaufGespeichert g =
            SpeichereWarenAnkauf(*G().Datenbank, v, m_selectedLieferantID, lvwArtikel, G().ArtikelRecord,
                                 QDate::currentDate());
        // A filled VorhandeneNummer means the save was refused over an article number already in
        // use. The seller id is not updated then, so the next attempt starts from the same one.
        if (!g.VorhandeneNummer.isEmpty()) {
            ShowNotice(this, QStringLiteral("Diese Artikelnummer wird bereits von einem anderen Artikel verwendet.\r\n\r\n")
                 + g.VorhandeneNummer);
            return;
        }
        m_selectedLieferantID = g.LieferantID; // only once the rows are committed
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        return;
    }
    // Everything is stored: from here on the window closes whatever happens.
    const vtr::ui::Answer answer = vtr::ui::msgBox(
        QStringLiteral("Ihre Arikel wurden ordnungsgemäß angelegt. Möchten Sie jetzt einen Warenankaufsbeleg für Ihre "
                       "Unterlagen drucken?"),
        vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, QStringLiteral("Warenankauf..."), 1, this);
    if (answer == vtr::ui::Answer::Yes) {
        try {
            // The receipt gets the id returned by the save, which matters for a seller who had
            // none before, and a pointer to the queue, which must therefore stay filled until
            // printing is over. The separate try block lets the steps below run even when printing
            // fails.
            PrintWarenankaufsbeleg(this, m_printer, m_property, {v, m_selectedLieferantID, &lvwArtikel});
        } catch (const std::exception &e) {
            ShowErrorMessage(this, e, objectName());
        }
    }
    lvwArtikel.clear();
    ResetWarenAnkaufArtikelRecord(G().ArtikelRecord, G().VollerSteuerSatz);
    accept();
}

// Marked fields are left alone on gaining focus, other text fields gain it without a selection,
// and the two price fields are rewritten in the price format on losing it. The empty branch
// matters: it keeps marked fields out of the next one. A combo box without a line edit takes the
// normal way.
bool frmWarenAnkauf::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && event->type() == QEvent::FocusIn && w->property("vtrSelectOnFocus").toBool()) {
        // Selected by SelectAllOnFocus as the focus arrives.
    } else if (w && event->type() == QEvent::FocusIn) {
        // The other fields keep the caret as it was: no selection on Tab either.
        QLineEdit *edit = qobject_cast<QLineEdit *>(w);
        if (auto *c = qobject_cast<QComboBox *>(w))
            edit = c->lineEdit();
        if (edit) {
            // QLineEdit selects its text while handling focus gained by Tab, so the event is
            // delivered first and the selection removed afterwards. Returning true keeps Qt from
            // delivering the same event a second time. The cast is needed because event is
            // protected in QWidget and public in QObject.
            static_cast<QObject *>(w)->event(event);
            edit->deselect();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtEKPreis || watched == txtVKPreis)) {
        auto *f = static_cast<QLineEdit *>(watched);
        // Text that cannot be read as a German number stays as typed, for the check in
        // cmdOKNew_Click to judge. Otherwise the value is written in the price format: with a
        // pattern of two decimals, 12,5 becomes 12,50.
        if (const std::optional<double> v = vtr::text::parseGermanNumber(f->text()))
            f->setText(vtr::text::vbFormat(vtr::Currency::fromDouble(*v), G().VKPreisFormat));
    }
    return QDialog::eventFilter(watched, event);
}

// The window is a local object, so its queue and seller id end with this call and the next
// purchase starts empty.
void RunWarenAnkauf(QWidget *owner, vtr::print::PrintSurface &mainPrinter, vtr::proplist::PropertyList &mainProperty)
{
    frmWarenAnkauf w(mainPrinter, mainProperty, owner);
    vtr::ui::runModal(w);
}
